#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "base/log.h"
#include "content/r2_media.h"
#include "content/r2_types.h"
#include "engine/http_client.h"

namespace spider::content {

// A frame-driven task of the content system, stepped by its loop. An engine routine can
// await one (IsDone).
class R2_Routine : public std::enable_shared_from_this<R2_Routine> {
 public:
  virtual ~R2_Routine() = default;
  bool ended = false;
  bool started = false;
  // In the list but refused by canStartRoutine(); StepAll() tries again on each pass.
  bool willStart = false;

  virtual bool keepWaiting() const { return !ended; }
  virtual bool canStartRoutine() { return true; }
  virtual void OnStartStep() {}
  virtual void End();
  virtual void OnFrameStep() {}
  virtual std::string ToString() const { return "R2_Routine"; }

  void StartRoutine();
  void EndRoutine();
  bool IsDone() const { return ended; }

  static std::vector<std::shared_ptr<R2_Routine>>& routines();
  // Step 5 of the loop: starts waiting routines, steps the running ones.
  static void StepAll(uint64_t pass);
  // Forgets every routine and transfer count (the content system going away).
  static void ResetAll();
};

// The transfer counters, one pair per kind of counted transfer.
struct R2_LoaderCounter {
  int M = 5;
  int N = 0;
  static R2_LoaderCounter& For(std::type_index kind);
  static void ResetAll();
};

// A counted transfer producing T; T1 is the concrete kind (at most Loader_M of a kind run).
template <class T, class T1>
class R2_LoaderT : public R2_Routine {
 public:
  std::string error;
  T dataT{};
  R2_Event<> onStart;
  R2_Event<float> onProgress;
  R2_Event<const T&> onComplete;
  R2_Event<const std::string&> onError;
  R2_Event<> onEnd;
  bool hasReturnCounter = false;

  // Keyed by the concrete kind, so downloads decoded as different types have separate counts and
  // limits.
  static R2_LoaderCounter& Counter() { return R2_LoaderCounter::For(typeid(T1)); }
  static int Loader_M() { return Counter().M; }
  static int Loader_N() { return Counter().N; }

  T1& SetOnProgress(const typename R2_Event<float>::Handle& cb) { onProgress.Set(cb); return Self(); }
  T1& SetOnComplete(const typename R2_Event<const T&>::Handle& cb) { onComplete.Set(cb); return Self(); }
  T1& SetOnError(const typename R2_Event<const std::string&>::Handle& cb) { onError.Set(cb); return Self(); }
  bool isDone() const { return ended; }
  bool isError() const { return !error.empty(); }

  // Works once per start: R2_WWW gives the slot back before EndRoutine() and End() asks again, yet
  // N drops by one. Without counted_, a routine that never took a slot would push N too low.
  void ReturnCounter() {
    if (hasReturnCounter || !counted_) return;
    hasReturnCounter = true;
    --Counter().N;
  }
  // An unlimited routine ignores M but still counts in N: with M and N at 5 it starts and makes N
  // 6, and limited ones then wait until N is back below 5.
  bool canStartRoutine() override { return !limited_ || Counter().N < Counter().M; }
  void OnStartStep() override {
    counted_ = true;
    hasReturnCounter = false;
    ++Counter().N;
    onStart.Invoke();
  }
  void End() override {
    // The slot is free before listeners run, so a transfer started by one of them can use it.
    ReturnCounter();
    if (error.empty()) onComplete.Invoke(dataT);
    else onError.Invoke(error);
    onEnd.Invoke();
  }

 protected:
  T1& Self() { return static_cast<T1&>(*this); }
  bool limited_ = true;  // the package routines start without a slot limit
  bool counted_ = false;
};

// How long and how large one download may be. Past a limit the download ends in error, and
// the request goes on as it does for a missing file (a packaged copy, the built-in theme).
struct R2_DownloadLimits {
  double connectSeconds = 10;
  double stallSeconds = 10;  // no byte received for this long
  double totalSeconds = 0;   // the whole transfer; 0 for none
  uint64_t maxBytes = 32ull << 20;

  // Manifests are a few hundred bytes: a large answer is not one.
  static constexpr R2_DownloadLimits Manifest() { return {3, 3, 3, 256ull << 10}; }
  // The largest package, a background, is about 4.3 MB.
  static constexpr R2_DownloadLimits Package() { return {10, 10, 300, 32ull << 20}; }

  engine::HttpRequest Request(std::string address) const {
    engine::HttpRequest request;
    request.url = std::move(address);
    request.connectTimeoutSeconds = connectSeconds;
    request.stallSeconds = stallSeconds;
    request.timeoutSeconds = totalSeconds;
    request.maxBytes = maxBytes;
    return request;
  }
};

// A counted download of one address, decoded as T.
template <class T>
class R2_WWW : public R2_LoaderT<T, R2_WWW<T>> {
  using Base = R2_LoaderT<T, R2_WWW<T>>;

 public:
  std::string url;
  float timeout = 0;  // the whole transfer, seconds on the content clock; 0 for none
  R2_DownloadLimits limits;  // the transfer's own connect, stall and size limits
  std::shared_ptr<engine::HttpTransfer> www;

  static std::shared_ptr<R2_WWW> Make(std::string address, bool startRoutine = true) {
    auto w = std::make_shared<R2_WWW>();
    w->url = std::move(address);
    if (startRoutine) w->StartRoutine();
    return w;
  }
  std::string ToString() const override { return "R2_WWW " + url; }

  void OnStartStep() override {
    auto* http = R2_Services::Current().http;
    if (!www && http) {
      engine::HttpRequest request = limits.Request(url);
      request.timeoutSeconds = 0;  // our own time-out below
      www = http->Send(std::move(request));
    }
    startTime_ = R2_Clock::Now();
    Base::OnStartStep();
  }
  void OnFrameStep() override {
    if (!www) {
      Base::error = "No HTTP client";
      Base::EndRoutine();
      return;
    }
    if (!www->IsDone()) {
      Base::onProgress.Invoke(www->Progress());
      if (timeout > 0 && R2_Clock::Now() - startTime_ >= timeout) {
        Base::error = "time-out (" + url + ")";
        if (auto* http = R2_Services::Current().http) http->Cancel(www);
      } else {
        return;
      }
    }
    Base::ReturnCounter();
    Base::EndRoutine();
  }
  void End() override {
    if (Base::error.empty() && www) {
      if (www->Status() != engine::HttpStatus::Done) {
        Base::error = www->Error() + " (" + url + ")";
      } else if (www->ResponseCode() < 200 || www->ResponseCode() >= 300) {
        Base::error = "HTTP " + std::to_string(www->ResponseCode()) + " (" + url + ")";
      } else {
        std::string why;
        R2_Object value = R2_DecodeBytes(R2_TypeOf<T>(), R2_Bytes(www->Body().begin(), www->Body().end()), &why);
        if (const T* typed = std::any_cast<T>(&value)) Base::dataT = *typed;
        else Base::error = "Unsupport loading files of type <" + R2_TypeOf<T>().name + ">";
      }
    }
    if (!Base::error.empty()) LogWarning("content: cannot load {}", Base::error);
    Base::End();
    www.reset();
  }

 private:
  double startTime_ = 0;
};

// Reads a whole file, 2 MiB a frame.
class R2_ReadAllBytesAsync : public R2_LoaderT<R2_Bytes, R2_ReadAllBytesAsync> {
 public:
  static constexpr size_t kSlice = 2097152;
  static std::shared_ptr<R2_ReadAllBytesAsync> Make(std::string path,
                                                    std::function<void(const R2_Bytes&)> onDone = nullptr);
  // Closes the file of a read dropped before End(), as when ResetAll() clears the list.
  ~R2_ReadAllBytesAsync() override;
  std::string path;
  float progress = 0;
  std::string ToString() const override { return "R2_ReadAllBytesAsync " + path; }
  void OnStartStep() override;
  void OnFrameStep() override;
  void End() override;

 private:
  std::FILE* file_ = nullptr;
  size_t read_ = 0;
};

// Ends after a number of frames (at least one).
class R2_WaitNFrame : public R2_Routine {
 public:
  static std::shared_ptr<R2_WaitNFrame> Make(int nFrame, std::function<void()> onComplete);
  int counts = 1;
  std::function<void()> onComplete;
  void OnFrameStep() override;
  void End() override;
};

// Waits for an engine operation with IsDone() and Progress().
template <class Op>
class R2_AsyncOperation : public R2_Routine {
 public:
  std::shared_ptr<Op> operation;
  std::function<void(const std::shared_ptr<Op>&)> onComplete;
  std::function<void(float)> onProgress;
  static std::shared_ptr<R2_AsyncOperation> Make(std::shared_ptr<Op> op, std::function<void(const std::shared_ptr<Op>&)> done) {
    auto r = std::make_shared<R2_AsyncOperation>();
    if (!op) {
      LogWarning("R2R_AsyncOperation : AsyncOperation should not be null!");
      return r;
    }
    r->operation = std::move(op);
    r->onComplete = std::move(done);
    r->StartRoutine();
    return r;
  }
  void OnFrameStep() override {
    if (operation->IsDone()) {
      // Ended first, so onComplete sees IsDone() as true. The copy of the list in StepAll() keeps
      // this object alive after its removal.
      EndRoutine();
      if (onComplete) onComplete(operation);
    } else if (onProgress) {
      onProgress(operation->Progress());
    }
  }
  void End() override {}
};

// A small cache: strong references to the most recently used entries, weak ones for all.
class R2_Cache {
 public:
  R2_Cache(std::string id, int size) : id_(std::move(id)), size_(size) {}
  void Add(const std::string& key, std::shared_ptr<void> obj, std::type_index type = typeid(void));
  std::shared_ptr<void> operator[](const std::string& key);
  template <class T>
  std::shared_ptr<T> Get(const std::string& key) {
    auto obj = (*this)[key];
    const auto t = types_.find(key);
    // The type must be exactly the one given to Add(): a base class does not match, and an entry
    // added with the default void type matches no object type.
    if (!obj || t == types_.end() || t->second != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(obj);
  }
  void Prioritize(const std::shared_ptr<void>& obj);
  size_t StrongCount() const { return list_.size(); }
  const std::string& Id() const { return id_; }

 private:
  std::string id_;
  // Upper bound for list_; at zero or below, the cache holds weak references only.
  int size_;
  std::vector<std::shared_ptr<void>> list_;
  std::map<std::string, std::weak_ptr<void>> dict_;
  std::map<std::string, std::type_index> types_;
};

}  // namespace spider::content
