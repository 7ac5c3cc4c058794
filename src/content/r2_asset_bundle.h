#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content_package.h"
#include "content/lzma_codec.h"
#include "content/r2_loader.h"
#include "content/r2_routine.h"

namespace spider::content {

struct R2_Platform {
  // "Linux" here: without a name for this platform every package address would break.
  static const std::string& PlatformName();
};

// Scrambling: XOR of the first bytes with the key ("\" and "/" in it read as "-").
void R2_Crypt(std::vector<uint8_t>& bytes, std::string key);

// One content package: packaged copy, local cache or server, in that order.
class R2_AssetBundle : public R2_LoaderT<std::shared_ptr<ContentPackage>, R2_AssetBundle> {
 public:
  enum Mode : int32_t {
    UNC = 1, LZ4 = 2, LZMA = 3, UNC_ENCRYPT = 9, LZ4_ENCRYPT = 10, LZMA_ENCRYPT = 11,
    UNC_RECOMPRESS = 17, LZ4_RECOMPRESS = 18, LZMA_RECOMPRESS = 19,
    UNC_ENCRYPT_RECOMPRESS = 25, LZ4_ENCRYPT_RECOMPRESS = 26, LZMA_ENCRYPT_RECOMPRESS = 27,
  };
  static inline Mode mode = UNC_ENCRYPT_RECOMPRESS;
  static inline int64_t total = 0;
  static inline R2_DownloadLimits downloadLimits = R2_DownloadLimits::Package();

  static std::string ServerFolder(int32_t m);
  static std::string ServerExtension(int32_t m);
  static std::string CacheExtension(int32_t m);
  static bool NeedsCrypt(int32_t m) { return m & 8; }
  static bool NeedsRecompress(int32_t m) { return m & 16; }

  static std::string CachePath();
  static bool HasCache(const Hash128& hash);
  static std::string GetBundleCachePath(const Hash128& hash);
  static std::string GetBundleURL(const std::string& basePath, const std::string& id, const std::string& suffix);

  R2_AssetBundle(std::string name, Hash128 hash, std::string basePath);
  std::string bundleName;
  std::string bundleURL;
  // The hex hash without folder or extension, used for the packaged entry and the address query.
  std::string bundleCacheFileName;
  Hash128 hash;
  // Follows the current read or download and becomes 1 once the package is open.
  float progress = 0;

  std::string ToString() const override { return "R2_AssetBundle " + bundleName; }
  void OnStartStep() override;
  void OnFrameStep() override;

  // While the package comes from the server: the bytes so far and in all (0 while the
  // server has not said); both stay at their last values once the transfer ends.
  bool Downloading() const;
  uint64_t BytesReceived() const { return received_; }
  uint64_t BytesTotal() const { return total_; }
  // Stops a download (or the unpacking after it): the routine ends in error, nothing of the
  // transfer is kept, and the manifest forgets the package so that a later request starts
  // again. A package read from the machine is not stopped: it ends within a few frames.
  void Cancel();

 private:
  enum class Source { Packaged, Cache, Server };
  void TryPackaged();
  void TryCache();
  void Download();
  void GoOn(std::vector<uint8_t> bytes, Source source);
  void Fail(const std::string& message);
  std::shared_ptr<R2_Routine> step_;  // the read or download under way
  std::weak_ptr<R2_WWW<R2_Bytes>> www_;
  uint64_t received_ = 0;
  uint64_t total_ = 0;
  bool decompressPending_ = false;
  std::unique_ptr<LzmaCodec::Decoder> decompress_;
};

// The manifest of a group: every package's hash and dependencies.
class R2_AssetBundleManifest : public R2_LoaderT<std::shared_ptr<PackageManifest>, R2_AssetBundleManifest> {
 public:
  static std::map<std::string, std::shared_ptr<R2_AssetBundleManifest>>& manifestDict();
  static inline int64_t total = 0;
  static inline R2_DownloadLimits downloadLimits = R2_DownloadLimits::Manifest();

  static std::shared_ptr<R2_AssetBundleManifest> Get(const std::string& basePath, const std::string& group, bool autoNew);
  // Gives the empty group a registry key of its own, while ManifestName gives it the platform
  // name.
  static std::string RegistryKey(const std::string& group) { return group.empty() ? "$r3_ab_ng" : group; }
  static std::string ManifestName(const std::string& group) { return group.empty() ? R2_Platform::PlatformName() : group; }
  static void ResetAll();

  R2_AssetBundleManifest(std::string basePath, std::string group);
  std::string basePath;
  std::string bundleGroup;
  std::string url;
  // Holds the packages started through this manifest and so keeps them loaded; a failed one is
  // removed.
  std::map<std::string, std::shared_ptr<R2_AssetBundle>> bundleDict;

  std::shared_ptr<R2_AssetBundle> LoadBundle(const std::string& name);
  std::shared_ptr<R2_AssetBundle> GetBundle(const std::string& name);
  std::vector<std::shared_ptr<R2_AssetBundle>> LoadDependencies(const std::string& name);
  std::optional<Hash128> GetHash128(const std::string& name) const;
  void CleanOldCacheFiles();

  std::string ToString() const override { return "R2_AssetBundleManifest " + RegistryKey(bundleGroup); }
  void OnStartStep() override;
  void OnFrameStep() override;

 private:
  void UsePackagedCopy();
  void GoOn(std::vector<uint8_t> bytes);
  void Fail(const std::string& message);
  // Set in OnStartStep, before the download that writes to it begins.
  std::string cacheFile_;
  std::shared_ptr<R2_Routine> step_;
  bool decompressPending_ = false;
  std::unique_ptr<LzmaCodec::Decoder> decompress_;
};

// Serves "[group:]package[|asset[|subAsset]]" from a content package.
class R2_AssetBundleLoader : public R2_Loader {
 public:
  std::string bundleGroup, bundleName, assetName, subAssetName;
  std::string LoaderName() const override { return "AssetBundle"; }
  R2_Loader& Init(std::shared_ptr<R2_Asset> a, const std::string& basePath) override;
  engine::Routine Load(std::shared_ptr<R2_Loader> keep) override;
  // Splits an id into its four parts; false when the package name is empty.
  static bool ParseId(const std::string& id, std::string* group, std::string* bundle, std::string* asset, std::string* sub);
};

}  // namespace spider::content
