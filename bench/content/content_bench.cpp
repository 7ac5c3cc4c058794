// LZMA decode throughput, and the frames and time from request to opened package for a 4 MB
// theme package served from 127.0.0.1, cold (downloaded) and cached.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "base/log.h"
#include "content/lzma_codec.h"
#include "content/package_builder.h"
#include "content/r2_asset_bundle.h"
#include "content/resources2.h"
#include "engine/data_folders.h"

using namespace spider::content;
namespace fs = std::filesystem;

namespace {

// Compresses generated bytes once and times only their decompression, then times opening a package
// over HTTP from a server in the same process. That server is built on first use and shared by
// both package benchmarks, so files its private folder gains in one iteration are there for the
// next unless the cold case deletes them. Each iteration makes a new Resources2 and fetches the
// manifest with the clock paused. The clock then covers the request and the Update calls that
// carry it to its end.
constexpr size_t kThemeSize = 4000000;

// Theme-like data: one byte in `noisy` of every three is noise, the rest smooth runs (0: flat
// art that compresses well, 3: already-compressed pictures that barely do).
std::vector<uint8_t> ThemeBytes(size_t n, int noisy = 1) {
  std::mt19937 random(11);
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) {
    // Noise comes in blocks of 64 bytes: with noisy = 1, bytes 0 to 63 are random, 64 to 191
    // smooth, and 192 starts the next noisy block. The smooth value goes up by one every 256 bytes
    // and wraps after 65536.
    data[i] = static_cast<int>((i / 64) % 3) < noisy ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 256);
  }
  return data;
}

void BM_LzmaDecode(benchmark::State& state) {
  const auto data = ThemeBytes(kThemeSize, static_cast<int>(state.range(0)));
  const auto packed = LzmaCodec::Compress(data);
  for (auto _ : state) {
    auto out = LzmaCodec::Decompress(packed);
    benchmark::DoNotOptimize(out);
  }
  // Counts unpacked bytes, so the reported rate is that of the output, whatever the compression
  // ratio.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(data.size());
}
BENCHMARK(BM_LzmaDecode)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

struct Server {
  Server() {
    root = fs::temp_directory_path() / ("spider-bench-content-" + std::to_string(::getpid()));
    fs::create_directories(root / "private");
    ContentPackage theme;
    theme.Add({"background", PackageAssetKind::Bytes, ThemeBytes(kThemeSize - 64), ""});  // 4 MB with the header
    PackageBuilder::ServerLayout layout;
    layout.serverFolder = root / "server";
    layout.group = "themes";
    std::string error;
    PackageBuilder::BuildServer({{"bg/bg3", std::move(theme), {}}}, layout, &error);
    server.set_mount_point("/", (root / "server").string());
    // Binding comes before the thread starts, so the port is known to Url() and the socket exists
    // by the time anything connects.
    port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until stop(), hence the thread of its own.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    spider::engine::DataFolders::OverridePrivateDataFolder(root / "private");
    spider::SetLogEnabled(false);
  }
  ~Server() {
    // stop() makes the listening call return; without it the join would wait forever. The folder
    // goes last, once nothing serves from it.
    server.stop();
    thread.join();
    fs::remove_all(root);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
  fs::path root;
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

Server& TheServer() {
  static Server server;
  return server;
}

// One run of the game: the manifest is fetched first, then the package is requested.
void OpenPackage(benchmark::State& state, bool cached) {
  Server& server = TheServer();
  double frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!cached) {
      for (const auto& f : fs::directory_iterator(server.root / "private")) {
        // The themes file stays even in the cold case, so only package files have to be downloaded
        // again. The cached case lives off what earlier iterations left here, including those of
        // the cold benchmark registered before it.
        if (f.path().extension() == ".c" && f.path().stem() != "themes") fs::remove(f.path());
      }
    }
    R2_Config config;
    config.urlConfig = std::make_shared<R2_URLConfig>();
    config.urlConfig->assetBundlePath = server.Url();
    auto resources = std::make_unique<Resources2>(R2_Services{}, config);
    resources->Http().noProxy = true;
    auto manifest = R2_AssetBundleManifest::Get(server.Url(), "themes", true);
    while (!manifest->ended) {
      // Requests advance only while Update is called, so the wait has to pump it.
      resources->Update(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.ResumeTiming();
    auto request = resources->Load_AssetBundle<std::shared_ptr<ContentPackage>>("themes:bg/bg3");
    // No sleep here, unlike the manifest wait: n counts turns of a free-running loop, not 60 Hz
    // frames, though each turn reports 1/60 s to Update.
    int n = 0;
    while (!request->isDone()) {
      resources->Update(1.0 / 60);
      ++n;
    }
    if (!request->isComplete()) state.SkipWithError(request->error.c_str());
    frames += n;
    state.PauseTiming();
    // Torn down while paused, so that closing the resources does not count as opening time.
    resources.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

void BM_OpenPackageCold(benchmark::State& state) { OpenPackage(state, false); }
BENCHMARK(BM_OpenPackageCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenPackageFromCache(benchmark::State& state) { OpenPackage(state, true); }
BENCHMARK(BM_OpenPackageFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
