/*
 * Runs the content system's routines from one shared list. StartRoutine() puts a routine in the
 * list and starts it, or leaves it waiting when it may not start yet; StepAll() then retries the
 * waiting ones and steps the started ones until EndRoutine() takes them out and calls End(). File
 * reading, frame waiting and the per-kind transfer counters build on that cycle. The cache is
 * separate and keeps its recency order in a plain vector.
 */
#include "content/r2_routine.h"

#include <algorithm>
#include <filesystem>

#include "base/log.h"
namespace spider::content {

std::vector<std::shared_ptr<R2_Routine>>& R2_Routine::routines() {
  static std::vector<std::shared_ptr<R2_Routine>> list;
  return list;
}

void R2_Routine::StartRoutine() {
  if (started) {
    LogWarning("Something wrong! Routine has already started!");
    return;
  }
  if (ended) {
    LogWarning("Something wrong! Routine has been ended!");
    return;
  }
  // A waiting routine is already in the list when StepAll() calls this again, so only the first
  // call adds it.
  if (!willStart) {
    auto& list = routines();
    auto self = shared_from_this();
    if (std::find(list.begin(), list.end(), self) != list.end()) Log("Something wrong! routines contains me already!");
    else list.push_back(self);
  }
  if (canStartRoutine()) {
    // Set before OnStartStep(), which may end the routine at once, as a missing file does;
    // EndRoutine() refuses a routine that has not started.
    started = true;
    willStart = false;
    OnStartStep();
  } else {
    willStart = true;
  }
}

void R2_Routine::EndRoutine() {
  if (!started) {
    LogWarning("Something wrong! Routine not yet started!");
    return;
  }
  if (ended) {
    LogWarning("Something wrong! Routine has been ended!");
    return;
  }
  auto self = shared_from_this();  // the list may hold the last reference
  std::erase(routines(), self);
  ended = true;
  End();
}

void R2_Routine::End() {
  if (!ended) Log("Should not call End() directly, call EndRoutine() instead!");
}

void R2_Routine::StepAll(uint64_t pass) {
  // Steps start and end routines, which changes the list, so the loop walks a copy. The copy also
  // keeps a routine alive until the pass is over; one added during the pass is first stepped in
  // the next.
  const auto copy = routines();
  for (const auto& r : copy) {
    if (r->ended) {
      const auto& list = routines();
      const bool contains = std::find(list.begin(), list.end(), r) != list.end();
      LogWarning("{} Something wrong ! {}: contains={}", pass, r->ToString(), contains);
    } else if (r->willStart) {
      r->StartRoutine();
    } else if (r->started) {
      r->OnFrameStep();
    }
  }
}

void R2_Routine::ResetAll() {
  routines().clear();
  R2_LoaderCounter::ResetAll();
}

namespace {
std::map<std::type_index, R2_LoaderCounter>& Counters() {
  static std::map<std::type_index, R2_LoaderCounter> counters;
  return counters;
}
}  // namespace

R2_LoaderCounter& R2_LoaderCounter::For(std::type_index kind) { return Counters()[kind]; }

void R2_LoaderCounter::ResetAll() {
  // Zeroed in place: the limits M stay, and references handed out by For() remain valid.
  for (auto& [kind, counter] : Counters()) counter.N = 0;
}

// ---- R2_ReadAllBytesAsync ----

std::shared_ptr<R2_ReadAllBytesAsync> R2_ReadAllBytesAsync::Make(std::string path, std::function<void(const R2_Bytes&)> onDone) {
  auto r = std::make_shared<R2_ReadAllBytesAsync>();
  r->path = std::move(path);
  if (onDone) r->onComplete.Add(std::move(onDone));
  if (r->path.empty()) {
    LogWarning("Path should not be null or empty!");
    return r;
  }
  r->StartRoutine();
  return r;
}

R2_ReadAllBytesAsync::~R2_ReadAllBytesAsync() {
  if (file_) std::fclose(file_);
}

void R2_ReadAllBytesAsync::OnStartStep() {
  std::error_code ec;
  const bool isFile = std::filesystem::is_regular_file(path, ec);
  file_ = isFile ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!file_) {
    error = "File not exist: " + path;
    hasReturnCounter = true;  // never took a slot
    EndRoutine();
    return;
  }
  const auto size = std::filesystem::file_size(path, ec);
  dataT.resize(ec ? 0 : static_cast<size_t>(size));
  R2_LoaderT::OnStartStep();
}

void R2_ReadAllBytesAsync::OnFrameStep() {
  if (read_ < dataT.size()) {
    // A 5 MiB file is read in steps of 2, 2 and 1 MiB, with progress 0.4, 0.8 and 1; a fourth step
    // ends the routine.
    const size_t n = std::min(kSlice, dataT.size() - read_);
    const size_t got = std::fread(dataT.data() + read_, 1, n, file_);
    if (got != n) {
      error = "Read error: " + path;
      dataT.clear();
      EndRoutine();
      return;
    }
    read_ += got;
    progress = static_cast<float>(read_) / static_cast<float>(dataT.size());
    onProgress.Invoke(progress);
    return;
  }
  EndRoutine();
}

void R2_ReadAllBytesAsync::End() {
  // Closed before the base raises its events, so listeners find the file released; the null keeps
  // the destructor from closing it twice.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  R2_LoaderT::End();
  // The buffer goes once the listeners have run, so a listener that needs the bytes later must
  // copy them.
  dataT = {};
}

// ---- R2_WaitNFrame ----

std::shared_ptr<R2_WaitNFrame> R2_WaitNFrame::Make(int nFrame, std::function<void()> done) {
  auto r = std::make_shared<R2_WaitNFrame>();
  r->counts = std::max(nFrame, 1);
  r->onComplete = std::move(done);
  r->StartRoutine();
  return r;
}

void R2_WaitNFrame::OnFrameStep() {
  // With counts at 3, two steps lower it to 1 and the third ends the wait.
  if (counts <= 1) EndRoutine();
  else --counts;
}

void R2_WaitNFrame::End() {
  if (onComplete) onComplete();
}

// ---- R2_Cache ----

void R2_Cache::Add(const std::string& key, std::shared_ptr<void> obj, std::type_index type) {
  if (key.empty() || dict_.count(key)) return;
  dict_[key] = obj;
  types_.insert_or_assign(key, type);
  Prioritize(obj);
}

std::shared_ptr<void> R2_Cache::operator[](const std::string& key) {
  if (key.empty()) {
    LogWarning("key should not be null or empty");
    return nullptr;
  }
  const auto it = dict_.find(key);
  if (it == dict_.end()) return nullptr;
  auto obj = it->second.lock();
  if (!obj) {
    dict_.erase(it);
    types_.erase(key);
    return nullptr;
  }
  Prioritize(obj);
  return obj;
}

// list_ runs from least to most recently used. With size 2 and [A, B], touching A gives [B, A],
// and adding C then pushes out B, leaving [A, C].
void R2_Cache::Prioritize(const std::shared_ptr<void>& obj) {
  if (!obj || size_ <= 0) return;
  if (!list_.empty() && list_.back() == obj) return;
  const auto it = std::find(list_.begin(), list_.end(), obj);
  if (it != list_.end()) {
    list_.erase(it);
  } else if (static_cast<int>(list_.size()) >= size_) {
    list_.erase(list_.begin());
  }
  list_.push_back(obj);
}

}  // namespace spider::content
