#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/lzma_codec.h"
#include "content/r2_asset.h"
#include "content/r2_asset_updater.h"
#include "content/r2_group.h"
#include "content/r2_media.h"
#include "content/r2_routine.h"
#include "engine/http_client.h"
#include "engine/routine_runner.h"

namespace spider::engine {
class App;
}

namespace spider::content {

// Settings of the content system.
struct R2_Config {
  int32_t maxLoaders = 5;  // 0 or less: up to 10 new starts a frame, no limit
  int32_t maxRetry = 3;
  int32_t retryDelay = 1;
  int32_t timeOut = 30;
  // Bounds of the downloads of manifests and packages (and of web requests, as packages).
  R2_DownloadLimits manifestLimits = R2_DownloadLimits::Manifest();
  R2_DownloadLimits packageLimits = R2_DownloadLimits::Package();
  bool clearEditorCache = false;
  bool showGUI = false;
  std::shared_ptr<R2_URLConfig> urlConfig;  // absent: the updater's shared one
};

class Resources2;

// A configuration the host may place; applied with the updater's base paths.
struct Resource2Config {
  R2_Config Config;
  void Apply(Resources2& resources) const;
};

// The single entry of the content system: hands out typed requests and runs the per-frame
// loop that moves them through pending, queue, loading and background refresh.
class Resources2 {
 public:
  static inline bool LOG_ENABLE = false;
  static inline bool canDecompress = false;
  // The live instance, or nullptr.
  static Resources2* Api();

  // Services absent from `services` are left out (no renderer: textures fail); without an
  // HTTP client the instance makes its own and steps it in Update.
  explicit Resources2(R2_Services services = {}, std::optional<R2_Config> config = std::nullopt);
  ~Resources2();
  Resources2(const Resources2&) = delete;
  Resources2& operator=(const Resources2&) = delete;

  // A second instance destroys itself at once: it stays inert and Api() keeps the first.
  bool Destroyed() const { return destroyed_; }
  // Runs Update from the app's frame loop until this instance goes.
  void Attach(engine::App& app);
  // One pass of the loop (then the routines and the loaders' tasks).
  void Update(double dt = 0);
  engine::HttpClient& Http() { return *R2_Services::Current().http; }

  template <class T>
  std::shared_ptr<R2_AssetT<T>> Load(std::string assetId, R2_AssetLocation location) {
    if (destroyed_) return nullptr;
    std::replace(assetId.begin(), assetId.end(), '\\', '/');
    if (assetId.empty()) {
      LogWarning("id to load should not be null or empty !");
      return nullptr;
    }
    auto asset = std::make_shared<R2_AssetT<T>>();
    asset->assetId = assetId;
    asset->location = location;
    asset->Initialize();
    pending.push_back(asset);
    R2_Group::Add(asset);
    return asset;
  }
  template <class T>
  std::shared_ptr<R2_AssetT<T>> Load(std::string id, R2_AssetLocation loc, typename R2_AssetT<T>::CompleteFn onComplete,
                                     typename R2_AssetT<T>::ErrorFn onError) {
    auto asset = Load<T>(std::move(id), loc);
    if (asset) asset->Set_OnComplete(std::move(onComplete)).Set_OnError(std::move(onError));
    return asset;
  }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_Resources(std::string url) { return Load<T>(std::move(url), Resources); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_Resources(std::string id, typename R2_AssetT<T>::CompleteFn c, typename R2_AssetT<T>::ErrorFn e) { return Load<T>(std::move(id), Resources, std::move(c), std::move(e)); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_PackagedFiles(std::string url) { return Load<T>(std::move(url), PackagedFiles); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_PackagedFiles(std::string id, typename R2_AssetT<T>::CompleteFn c, typename R2_AssetT<T>::ErrorFn e) { return Load<T>(std::move(id), PackagedFiles, std::move(c), std::move(e)); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_Local(std::string url) { return Load<T>(std::move(url), Local); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_AssetBundle(std::string url) { return Load<T>(std::move(url), AssetBundle); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_AssetBundle(std::string id, typename R2_AssetT<T>::CompleteFn c, typename R2_AssetT<T>::ErrorFn e) { return Load<T>(std::move(id), AssetBundle, std::move(c), std::move(e)); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_Web(std::string url) { return Load<T>(std::move(url), Web); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_Web(std::string id, typename R2_AssetT<T>::CompleteFn c, typename R2_AssetT<T>::ErrorFn e) { return Load<T>(std::move(id), Web, std::move(c), std::move(e)); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_WebCache(std::string url) { return Load<T>(std::move(url), WebCache); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_UpdatableResources(std::string url) { return Load<T>(std::move(url), Updatable_Resources); }
  template <class T> std::shared_ptr<R2_AssetT<T>> Load_UpdatablePackagedFiles(std::string url) { return Load<T>(std::move(url), Updatable_PackagedFiles); }

  std::shared_ptr<R2_Asset> GetAsset(const std::string& globalId) const;
  template <class T>
  std::optional<T> GetLoadedData(const std::string& globalId) const {
    auto asset = GetAsset(globalId);
    if (!asset) return std::nullopt;
    if (const T* value = std::any_cast<T>(&asset->loadedData)) return *value;
    return std::nullopt;
  }
  R2_GlobalId CheckGlobalId(const R2_Asset& asset) const;

  static bool IsAbsoluteURL(const std::string& url) { return R2_IsAbsoluteURL(url); }
  void SetConfig(R2_Config r2Config, bool applyAssetUpdater);
  const R2_Config& config() const { return config_; }

  static void Crypt(std::vector<uint8_t>& bytes, const std::string& key);
  // Once a frame: false (nothing done) when this frame's decompression was used already.
  // Decodes the whole file at once; the loaders use DeCompressSlice.
  static bool DeCompress(const std::string& src, const std::string& output);
  // One slice of a decompression a frame, over as many frames as the file needs (the frame
  // budget holds for any size); true once `output` is written, or deleted on failure. `job`
  // carries the work between frames.
  static bool DeCompressSlice(std::unique_ptr<LzmaCodec::Decoder>& job, const std::string& src, const std::string& output);
  static bool Compress(const std::string& src, const std::string& output);

  std::string getDebugListString() const;
  void DebugList() const;

  std::vector<std::shared_ptr<R2_Asset>> pending;
  std::vector<std::shared_ptr<R2_Asset>> queue;
  std::vector<std::shared_ptr<R2_AssetUpdater>> loadingList;
  std::vector<std::shared_ptr<R2_AssetUpdater>> updateList;
  std::map<std::string, std::shared_ptr<R2_Asset>> map;
  std::map<std::string, std::vector<std::shared_ptr<R2_Asset>>> loadingGlobalIds;
  R2_Cache loadedCache{"R2.Cache", 100};

 private:
  void ApplyDownloadLimits();
  void MovePendingToQueue();
  void StartLoader(R2_AssetUpdater& updater);
  static void HandOver(const std::shared_ptr<R2_Asset>& source, const std::shared_ptr<R2_Asset>& copy);

  bool destroyed_ = false;
  R2_Config config_;
  R2_Services previousServices_;
  std::unique_ptr<engine::HttpClient> ownHttp_;
  engine::RoutineRunner runner_;
  uint64_t pass_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::content
