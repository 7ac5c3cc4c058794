#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace spider::engine {

// Work that would stall a frame (decoding a large picture) runs on a few worker threads;
// what it produced comes back to the frame loop through the post function (App::Post), so
// the game itself is only ever touched on the main thread.
class BackgroundJobs {
 public:
  using PostFn = std::function<void(std::function<void()>)>;
  // Work runs on a worker and returns what to do with its result on the frame loop. It must
  // not throw (as on the main thread, an escaping exception ends the program).
  using Work = std::function<std::function<void()>()>;

  explicit BackgroundJobs(PostFn post, int threads = 2);
  // Drops the jobs not started and waits for the running ones.
  ~BackgroundJobs();
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  // Threads start on the first job, so a program that never needs one pays nothing.
  void Run(Work work);
  // As the destructor; later jobs are dropped.
  void Stop();

 private:
  void Serve();

  PostFn post_;
  size_t threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace spider::engine
