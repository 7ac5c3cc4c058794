// The frame-loop cost of the analytics pipeline: recording one event (the local log and the
// outbox, appended on disk) and a frame's Update while a collector is configured but
// nothing is due.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/http_client.h"
#include "services/tracking_log.h"

namespace {

std::filesystem::path Folder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string("spider-bench-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

void BM_RecordEvent(benchmark::State& state) {
  const auto dir = Folder("record");
  spider::engine::HttpClient http;
  spider::services::TrackingLog::Options o;
  o.folder = dir;
  o.collectorUrl = state.range(0) ? "http://127.0.0.1:9" : "";
  o.startSeconds = 0;
  spider::services::TrackingLog log(&http, o, {2027, 1, 1, 12, 0, 0});
  log.Update(0.016);
  log.Update(0.016);
  const spider::EventParams params{{"time", "12"}, {"theme", "0"}, {"suit", "1"}, {"mode", "random"},
                                   {"unrestricted_deal", "on"}, {"winrate", "-1"}};
  for (auto _ : state) log.LogEvent("gameplay_start", params);
  state.SetLabel(state.range(0) ? "log and outbox" : "log only");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordEvent)->Arg(0)->Arg(1);

void BM_IdleFrame(benchmark::State& state) {
  const auto dir = Folder("idle");
  spider::engine::HttpClient http;
  spider::services::TrackingLog::Options o;
  o.folder = dir;
  o.collectorUrl = "http://127.0.0.1:9";
  spider::services::TrackingLog log(&http, o, {2027, 1, 1, 12, 0, 0});
  for (int i = 0; i < 100; ++i) log.Update(0.016);
  for (auto _ : state) log.Update(0.016);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleFrame);

}  // namespace

BENCHMARK_MAIN();
