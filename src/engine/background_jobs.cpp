/*
 * Feeds a first-in, first-out queue to a small pool of worker threads. Run queues work under
 * mutex_ and wakes one Serve loop, which runs the job unlocked and hands its result to post_.
 */
#include "engine/background_jobs.h"

#include <algorithm>

namespace spider::engine {

BackgroundJobs::BackgroundJobs(PostFn post, int threads)
    : post_(std::move(post)), threadCount_(static_cast<size_t>(std::max(1, threads))) {}

BackgroundJobs::~BackgroundJobs() { Stop(); }

void BackgroundJobs::Run(Work work) {
  if (!work) return;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
    // A thread for each job up to the limit: two jobs queued together run side by side.
    if (threads_.size() < threadCount_) threads_.emplace_back([this] { Serve(); });
  }
  wake_.notify_one();
}

void BackgroundJobs::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    threads.swap(threads_);
  }
  wake_.notify_all();
  // Joined without the lock, since a worker needs mutex_ to see stopping_. A second Stop, such as
  // the destructor's, finds an empty list.
  for (std::thread& t : threads) t.join();
}

void BackgroundJobs::Serve() {
  for (;;) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    std::function<void()> done = work();
    if (done && post_) post_(std::move(done));
  }
}

}  // namespace spider::engine
