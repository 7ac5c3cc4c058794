#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/r2_asset.h"
#include "content/r2_routine.h"
#include "engine/routine.h"

namespace spider::content {

// The base of the request loaders: one serves one request from one place.
class R2_Loader : public std::enable_shared_from_this<R2_Loader> {
 public:
  virtual ~R2_Loader() = default;
  std::shared_ptr<R2_Asset> asset;
  std::function<void(const R2_Object&)> onComplete;
  std::function<void(bool critical, const std::string&)> onError;

  virtual std::string LoaderName() const { return "Base"; }
  virtual R2_Loader& Init(std::shared_ptr<R2_Asset> a, const std::string& basePath);
  // Stepped once a frame by the content system; keep holds the loader while it runs.
  virtual engine::Routine Load(std::shared_ptr<R2_Loader> keep);

  void TriggerComplete(const R2_Object& data);
  void TriggerError(bool critical, const std::string& message);
  void TriggerProgress(int64_t byteLoaded, int64_t byteTotal);
  bool finished() const { return finished_; }

 private:
  bool finished_ = false;
};

bool R2_IsAbsoluteURL(const std::string& url);

class R2_WebLoader : public R2_Loader {
 public:
  // Transfers in flight, shared by requests for one address (or one version hash).
  static R2_Cache& loading();
  static inline R2_DownloadLimits downloadLimits = R2_DownloadLimits::Package();
  std::string LoaderName() const override { return "Web"; }
  R2_Loader& Init(std::shared_ptr<R2_Asset> a, const std::string& basePath) override;
  engine::Routine Load(std::shared_ptr<R2_Loader> keep) override;
  // Downloads with a version hash are kept here, by hash.
  static std::string HashCachePath(const Hash128& hash);

 private:
  void CompleteWith(R2_Bytes bytes);
};

class R2_FileIOLoader : public R2_Loader {
 public:
  std::string LoaderName() const override { return "FileIO"; }
  engine::Routine Load(std::shared_ptr<R2_Loader> keep) override;
  // base path + id, with "http://" and "https://" kept as folders "http/" and "https/".
  static std::string LocalPath(const std::string& assetId, const std::string& basePath);
};

class R2_ResourcesLoader : public R2_Loader {
 public:
  std::string LoaderName() const override { return "Resources"; }
  engine::Routine Load(std::shared_ptr<R2_Loader> keep) override;
  // The url without its extension: "ui/logo.png" is looked up as "ui/logo".
  static std::string ResourceName(const std::string& url);
};

}  // namespace spider::content
