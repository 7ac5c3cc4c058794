#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/http_client.h"

namespace spider::services::test {

// A temp folder of its own and an HTTP client stepped as the frame loop would.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() /
             ("spider-services-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    http.noProxy = true;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Frames of `dt` seconds of game time until done() or the frames run out; the real wait
  // between frames only lets the transfers move.
  bool Pump(const std::function<void(double)>& frame, const std::function<bool()>& done, int frames = 4000,
            double dt = 0.25) {
    for (int i = 0; i < frames; ++i) {
      http.Step();
      frame(dt);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::filesystem::path folder;
  engine::HttpClient http;
};

}  // namespace spider::services::test
