/*
 * Maps an asset location to the base path that goes in front of an asset id. R2_CustomURL returns
 * its fields exactly as set, while R2_URLConfig normalizes its own once, on the first GetBasePath
 * call.
 */
#include "content/r2_url_config.h"

#include "base/log.h"
#include "engine/data_folders.h"

namespace spider::content {

std::string R2_CustomURL::GetBasePath(R2_AssetLocation loc) {
  switch (loc) {
    case Resources: return "";
    case PackagedFiles: return packagedFilesPath;
    case Web: return webPath;
    case AssetBundle: return assetBundlePath;
    case Local: return localPath;
    default:
      LogWarning("Getting BasePath at unsupported location : {}", ToString(loc));
      return "";
  }
}

std::string R2_URLConfig::ValidateURL(std::string url) {
  for (char& c : url) {
    if (c == '\\') c = '/';
  }
  const auto first = url.find_first_not_of(' ');
  const auto last = url.find_last_not_of(' ');
  url = first == std::string::npos ? "" : url.substr(first, last - first + 1);
  // Blank input becomes "/", and " a\b " becomes "a/b/".
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

std::string R2_URLConfig::GetBasePath(R2_AssetLocation loc) {
  // This block must run only once: localPath is rewritten with the private folder in front, and a
  // second pass would prefix it again. Paths assigned after the first call are used as they are.
  if (!validated) {
    validated = true;
    localPath = ValidateURL(engine::DataFolders::PrivateDataFolder().string() + "/" + localPath);
    // An empty path stays empty, since ValidateURL would turn it into "/" and the checks for an
    // unset path below would no longer match.
    if (!assetBundlePath.empty()) assetBundlePath = ValidateURL(assetBundlePath);
    if (!webPath.empty()) webPath = ValidateURL(webPath);
  }
  switch (loc) {
    case PackagedFiles: return ValidateURL(engine::DataFolders::PackagedDataFolder().string());
    case Web:
      if (webPath.empty() && !loggedDefaultWebPath) {
        loggedDefaultWebPath = true;
        Log("content: no web address set; relative web addresses cannot be loaded");
      }
      return webPath;
    case AssetBundle:
      if (assetBundlePath.empty() && !loggedDefaultBundlePath) {
        loggedDefaultBundlePath = true;
        Log("content: no content server set; theme packages come from the packaged copies");
      }
      return assetBundlePath;
    case Resources: return "";
    case Local: return localPath;
    default:
      LogWarning("Getting BasePath at unsupported location : {}", ToString(loc));
      return "";
  }
}

}  // namespace spider::content
