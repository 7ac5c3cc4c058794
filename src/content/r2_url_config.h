#pragma once

#include <string>

#include "content/r2_types.h"

namespace spider::content {

// Base paths of the places; one may be attached to a single request.
class R2_CustomURL {
 public:
  virtual ~R2_CustomURL() = default;
  std::string localPath;
  std::string webPath;
  std::string assetBundlePath;
  bool useCacheManifestAssetBundle = false;
  std::string packagedFilesPath;

  virtual std::string GetBasePath(R2_AssetLocation loc);
};

// The shared base paths, settings of the application. The local path is a folder name under
// the private data folder; the web and content-package paths are server addresses.
class R2_URLConfig : public R2_CustomURL {
 public:
  bool validated = false;
  static inline bool loggedDefaultWebPath = false;
  static inline bool loggedDefaultBundlePath = false;

  std::string GetBasePath(R2_AssetLocation loc) override;
  // "\" to "/", spaces trimmed, ending with "/".
  static std::string ValidateURL(std::string url);
};

}  // namespace spider::content
