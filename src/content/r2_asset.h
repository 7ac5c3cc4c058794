/*
 * Describes one request to load an asset and, in its typed form, how the result is delivered.
 * R2_AssetT converts the untyped result to T, stores it in dataT and in a shared cache if one is
 * given, passes it to the base steps and then calls the typed listeners. Listeners have to be set
 * before validated turns true; after that they are refused with a warning.
 */
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/log.h"
#include "content/content_package.h"
#include "content/r2_log.h"
#include "content/r2_process.h"
#include "content/r2_url_config.h"

namespace spider::engine {
// Declarations are enough for the shared_ptr members below, so this header needs no engine
// headers.
class HttpTransfer;
class Texture;
}  // namespace spider::engine

namespace spider::content {

// One asset request.
class R2_Asset : public R2_Process {
 public:
  R2_Asset();

  bool validated = false;
  std::string globalId;
  std::string localId;
  // priority() adds 1000 for a cached package: 5 cached counts as 1005, above an uncached 900 but
  // below an uncached 1100.
  int32_t rawPriority = 0;
  bool preferLocalContent = true;
  // Gets the request itself and may change it; when empty, canStart() answers true.
  std::function<bool(R2_Asset&)> validator;
  int32_t retry = 0, maxRetry = 0;
  float timeOut = 0;
  double stLoadTime = 0;
  float createTime = 0;
  R2_AssetLocation location = Unknown;
  R2_Type typeT;
  std::string assetId;
  std::shared_ptr<R2_CustomURL> customURL;
  std::optional<Hash128> hash128;
  std::shared_ptr<R2_Log> log;
  int32_t instanceIndex = 0;
  std::shared_ptr<engine::HttpTransfer> www;
  std::string basePath;
  std::string url;
  int64_t lastModification = 0;  // seconds since the epoch
  std::shared_ptr<engine::Texture> tempTex;

  // Cached content packages come first.
  int32_t priority() const { return rawPriority + (IsCached() ? 1000 : 0); }
  // Defined with the content-package routines: the package is in the local cache.
  bool IsCached() const;
  bool canStart() { return !validator || validator(*this); }
  void CreateLog(int32_t updaterId);

  std::string TypeName() const override { return "R2_Asset"; }
  std::string ToString() const override;
  void TriggerOnStart() override;
  void TriggerOnComplete(const R2_Object& loaded) override;
  void TriggerOnError(const std::string& message) override;

 private:
  // Kept in the non-template base, so requests of every T are numbered in one sequence from 0.
  static inline int32_t instanceCounter_ = 0;
};

// A typed request: the result is checked against T before the listeners see it.
template <class T>
class R2_AssetT : public R2_Asset {
 public:
  using CompleteFn = std::function<void(const T&)>;
  using ErrorFn = std::function<void(const std::string&)>;

  R2_AssetT() { typeT = R2_TypeOf<T>(); }

  R2_Event<const T&> onCompleteT;
  T dataT{};
  std::shared_ptr<std::map<std::string, R2_Object>> cacheT;

  R2_AssetT& Initialize() {
    // With logging off no record is made here, so log can stay null.
    if (R2_Log::ENABLE_LOG) CreateLog(-1);
    return *this;
  }
  R2_AssetT& Set_OnComplete(const typename R2_Event<const T&>::Handle& cb) {
    if (Refused()) return *this;
    onCompleteT.Set(cb);
    return *this;
  }
  // An empty function is ignored, since wrapping it would make a listener that throws when called.
  R2_AssetT& Set_OnComplete(CompleteFn cb) { return cb ? Set_OnComplete(R2_Event<const T&>::Make(std::move(cb))) : *this; }
  R2_AssetT& Set_OnError(const R2_Event<const std::string&>::Handle& cb) {
    if (Refused()) return *this;
    onError.Set(cb);
    return *this;
  }
  R2_AssetT& Set_OnError(ErrorFn cb) { return cb ? Set_OnError(R2_Event<const std::string&>::Make(std::move(cb))) : *this; }

  std::string TypeName() const override { return "R2_AssetT<" + typeT.name + ">"; }

  void TriggerOnComplete(const R2_Object& loaded) override {
    if (!isProgress()) {
      R2_Process::TriggerOnComplete(loaded);  // only the invalid-status warning
      return;
    }
    if (!loaded.has_value()) {
      TriggerOnError("Loaded is null (might because type mismatched)! " + typeT.name);
      return;
    }
    if constexpr (R2_IsList<T>::value) {
      using E = typename R2_IsList<T>::Element;
      LogWarning("Currently skip check array element");
      T data;
      // A generic object list is rebuilt as T from the elements that hold exactly an E: three
      // objects of which two hold E give a list of two. A result that is already a T is copied
      // whole.
      if (const auto* list = std::any_cast<R2_ObjectList>(&loaded)) {
        for (const auto& item : *list) {
          if (const E* e = std::any_cast<E>(&item)) data.push_back(*e);
        }
      } else if (const T* same = std::any_cast<T>(&loaded)) {
        data = *same;
      }
      dataT = std::move(data);
      Log("data : {} elements  {}  {}", dataT.size(), url, typeT.name);
    } else if constexpr (std::is_same_v<T, R2_Object>) {
      dataT = loaded;
    } else {
      // any_cast matches the stored type exactly: a shared_ptr to a derived class does not pass
      // for one to its base.
      const T* value = std::any_cast<T>(&loaded);
      if (!value) {
        TriggerOnError("Type missmatch! " + R2_TypeName(loaded.type()) + " is not of type " + typeT.name);
        return;
      }
      dataT = *value;
    }
    // The first result for a localId stays in the cache. It is stored before the listeners run, so
    // they can already find it there.
    if (cacheT && !cacheT->count(localId)) (*cacheT)[localId] = R2_Object(dataT);
    R2_Asset::TriggerOnComplete(R2_Object(dataT));
    // The base step settles the final status, so the typed listeners are called only if it ended
    // as complete.
    if (isComplete()) onCompleteT.Invoke(dataT);
  }

 private:
  bool Refused() const {
    if (validated) LogWarning("Loader already started, can not change configuration!");
    return validated;
  }
};

}  // namespace spider::content
