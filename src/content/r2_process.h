/*
 * Holds what a content request shares with the requests linked to it: a status, a loaded and a
 * total weight, and events for start, progress, error and completion. The status answers whether a
 * request is running, finished or failed, while progress is derived from the two weights. Children
 * are kept by shared pointers and parents by weak ones, so a request keeps its dependencies alive
 * without being owned by them in return. Virtual methods let a concrete request add its own
 * reaction to these stages.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/r2_types.h"

namespace spider::content {

// The base of every request: status, progress weights, dependencies and listeners. Made with
// std::make_shared (dependencies link processes by shared and weak pointers).
class R2_Process : public std::enable_shared_from_this<R2_Process> {
 public:
  R2_Process() = default;
  virtual ~R2_Process() = default;
  R2_Process(const R2_Process&) = delete;
  R2_Process& operator=(const R2_Process&) = delete;

  std::string error;
  R2_Object loadedData;
  int32_t wSelfLoaded = 0;
  int32_t wSelfTotal = 0;
  R2_Event<> onStart;
  R2_Event<float> onProgress;
  R2_Event<const std::string&> onError;
  R2_Event<const R2_Object&> onComplete;
  double lastProgressTime = -1.0;  // none yet
  bool locked = false;

  R2_ProcessStatus status() const { return status_; }
  void SetStatus(R2_ProcessStatus s);
  int32_t wLoaded() const { return wLoaded_; }
  int32_t wTotal() const { return wTotal_; }
  // A total of zero gives 0 and avoids the division; 3 loaded of 4 gives 0.75.
  float progress() const { return wTotal_ == 0 ? 0.0f : static_cast<float>(wLoaded_) / static_cast<float>(wTotal_); }

  const std::vector<std::weak_ptr<R2_Process>>& parents() const { return parents_; }
  const std::vector<std::pair<std::shared_ptr<R2_Process>, bool>>& children() const { return children_; }
  void AddDependency(const std::shared_ptr<R2_Process>& d, bool important);

  virtual std::string ToString() const;
  virtual std::string TypeName() const { return "R2_Process"; }
  // Enumerator form: a frame routine waits while this answers true.
  virtual bool MoveNext() { return !isDone(); }
  bool IsDone() const { return isDone(); }
  virtual void OnChildrenStatus(R2_Process& d) { (void)d; }
  virtual void BubbleDependencyStatus();
  virtual void TriggerOnStart();
  virtual void TriggerOnProgress(bool calculate, float minDelay);
  virtual void TriggerOnError(const std::string& message);
  virtual void TriggerOnComplete(const R2_Object& loaded);
  // Start and Wait4Retry count neither as progress nor as done, so this is not the opposite of
  // isDone().
  bool isProgress() const { return status_ == R2_ProcessStatus::Download || status_ == R2_ProcessStatus::Dependency; }
  bool isComplete() const { return status_ == R2_ProcessStatus::Complete; }
  bool isError() const { return status_ == R2_ProcessStatus::Error; }
  // Cancel ends a request as much as Error and Complete do; MoveNext() by default answers true
  // until one of the three is reached.
  bool isDone() const {
    return status_ == R2_ProcessStatus::Error || status_ == R2_ProcessStatus::Cancel || status_ == R2_ProcessStatus::Complete;
  }

 protected:
  int32_t wLoaded_ = 0;
  int32_t wTotal_ = 0;

 private:
  bool HasChild(const R2_Process* p) const;
  bool FindCycle(R2_Process& p);
  void RemoveLink(const std::shared_ptr<R2_Process>& d);

  R2_ProcessStatus status_ = R2_ProcessStatus::Idle;
  std::vector<std::weak_ptr<R2_Process>> parents_;
  std::vector<std::pair<std::shared_ptr<R2_Process>, bool>> children_;
};

}  // namespace spider::content
