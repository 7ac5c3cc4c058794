# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
# Unity builds compile a target's sources sixteen to a file: the heavy headers (JSON, CLI,
# GoogleTest) are parsed once per batch, which halves a clean build. UNITY=OFF builds file by
# file (quicker rebuilds of one file, and it shows a missing include).
UNITY ?= ON
# Line tables only: backtraces and sanitizer reports name files and lines, at two thirds of the
# compile time of full debug information (DEBUG_INFO=-g for that).
DEBUG_INFO ?= -g1
BUILD_FLAGS = -DCMAKE_UNITY_BUILD=$(UNITY) -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
	"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=$(DEBUG_INFO)"

.PHONY: deps configure build run install test test-fast test-asan bench soak fuzz deals clean content-server server

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_FLAGS) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Starts the game's window.
run: build
	@$(BUILD)/src/app/spider

# Installs the game under PREFIX (bin/, share/spider/, the desktop's folders under share/);
# `sudo make install` for the default (after `make build`), or PREFIX=$HOME/.local without root.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: build test-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900
	@$(MAKE) --no-print-directory sheet

# The screens the tests saved, side by side in one picture.
sheet:
	@$(BUILD)/tools/contact-sheet/contact-sheet $(BUILD)/contact-sheet.png $(BUILD)/shell-frames $(BUILD)/presentation-frames $(BUILD)/cinematic-frames

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# The layers, the composition root, their tools and tests under AddressSanitizer and
# UndefinedBehaviorSanitizer. The theme archive comes from the normal build when it has one.
SANITIZED_LAYERS ?= core;deals;engine;profile;content;presentation;cinematic;shell;services;app
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug $(BUILD_FLAGS) -DSPIDER_SANITIZE=ON -DSPIDER_RULES_ONLY=OFF \
		"-DSPIDER_ONLY_LAYERS=$(SANITIZED_LAYERS)" "-DSPIDER_THEMES_FROM=$(abspath $(BUILD))" > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

# The server's load bench runs SERVER_BENCH_SECONDS of steady load a backend (60 for the
# figures in the README).
SERVER_BENCH_SECONDS ?= 5
bench: build
	@for b in $(BUILD)/bench/*/bench-*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2 || exit 1; done
	@$(BUILD)/bench/server/server-load --seconds $(SERVER_BENCH_SECONDS)

# Long runs: thousands of seeded games, thousands of kills during saves and recoveries,
# and the fuzz targets.
soak: build
	@$(BUILD)/tests/core/core_soak --games=50000
	@$(BUILD)/tests/profile/profile_crash_test --rounds=5000

fuzz: build
	@$(BUILD)/tests/fuzz/fuzz_engine --iterations=2000000 --seed=$$(date +%s)
	@$(BUILD)/tests/content/fuzz_content --iterations=20000000 --seed=$$(date +%s)
	@$(BUILD)/tests/profile/fuzz_saves --iterations=2000000 --seed=$$(date +%s)

# Serves the theme packages on 127.0.0.1 with nginx (installed on first use), so that theme
# downloads can be tried by hand; Ctrl-C stops it.
CONTENT_PORT ?= 8089
NGINX ?= /usr/sbin/nginx
content-server: configure
	@cmake --build $(BUILD) -j $(JOBS) --target spider-themes-generate
	@if [ ! -x $(NGINX) ]; then echo "Installing nginx"; \
		if [ "$$(id -u)" -ne 0 ]; then sudo=sudo; fi; \
		DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -q --no-install-recommends nginx; fi
	@mkdir -p $(BUILD)/nginx/tmp
	@sed 's/@PORT@/$(CONTENT_PORT)/' content/server/nginx.conf > $(BUILD)/nginx/nginx.conf
	@echo "Content server: http://127.0.0.1:$(CONTENT_PORT)/ (the game's content-package base path)"
	@$(NGINX) -p $(abspath $(BUILD))/ -c nginx/nginx.conf

# The game's server on 127.0.0.1 with a SQLite database in the build folder; Ctrl-C stops it.
SERVER_PORT ?= 8090
SERVER_DB ?= $(BUILD)/server/spider.db
server: configure
	@cmake --build $(BUILD) -j $(JOBS) --target spider-server
	@echo "Game server: http://127.0.0.1:$(SERVER_PORT) (SPIDER_SERVER_URL for the game), database $(SERVER_DB)"
	@$(BUILD)/server/spider-server --host 127.0.0.1 --port $(SERVER_PORT) --db $(SERVER_DB)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
