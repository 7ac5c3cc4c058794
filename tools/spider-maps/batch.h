#pragma once

// Runs one job a deal over worker threads and hands the results back in input order.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace spider::maps {

// work(i, worker) makes result i; emit(i, result) runs on the calling thread in order 0, 1, ...
template <typename Result>
void RunBatch(size_t count, int threads, const std::function<Result(size_t, int)>& work,
              const std::function<void(size_t, const Result&)>& emit) {
  threads = std::max(1, std::min<int>(threads, static_cast<int>(std::max<size_t>(count, 1))));
  std::vector<std::optional<Result>> results(count);
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::thread> pool;
  for (int w = 0; w < threads; ++w) {
    pool.emplace_back([&, w] {
      for (size_t i; (i = next.fetch_add(1)) < count;) {
        Result r = work(i, w);
        std::lock_guard lock(mutex);
        results[i] = std::move(r);
        ready.notify_one();
      }
    });
  }
  for (size_t i = 0; i < count; ++i) {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return results[i].has_value(); });
    Result r = std::move(*results[i]);
    results[i].reset();
    lock.unlock();
    emit(i, r);
  }
  for (auto& t : pool) t.join();
}

}  // namespace spider::maps
