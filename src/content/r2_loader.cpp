/*
 * Three loaders each turn one R2_Asset request into a decoded value: over HTTP, from a file on
 * disk, or from the packaged resource archive. Init fixes the address and the log entry, and for
 * the web also starts or joins a transfer, so it must run before Load. Each of the three Load
 * coroutines ends in TriggerComplete or TriggerError, and finished_ lets just the first of those
 * calls through. Web requests share running transfers through loading(), and downloads with a hash
 * are also kept as files under webcache.
 */
#include "content/r2_loader.h"

#include <filesystem>

#include "base/log.h"
#include "content/resource_archive.h"
#include "engine/audio.h"
#include "engine/data_folders.h"
#include "engine/http_client.h"
#include "engine/texture.h"

namespace spider::content {

using engine::NextFrame;

namespace {
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // expanded again. The pattern must not be empty, because an empty one matches at every position.
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}
}  // namespace

bool R2_IsAbsoluteURL(const std::string& url) {
  return StartsWith(url, "file://") || StartsWith(url, "http://") || StartsWith(url, "https://") || StartsWith(url, "jar:");
}

R2_Loader& R2_Loader::Init(std::shared_ptr<R2_Asset> a, const std::string& basePath) {
  asset = std::move(a);
  asset->basePath = basePath;
  // The two parts are joined with no separator, so a folder base has to end in a slash: "data/" +
  // "ui/a.png" gives "data/ui/a.png".
  asset->url = R2_IsAbsoluteURL(asset->assetId) ? asset->assetId : basePath + asset->assetId;
  if (asset->log) {
    asset->log->Start(LoaderName(), asset->url);
    const std::string name = LoaderName();
    // A FileIO load counts as local when it has no base path or its location has bit 32 set:
    // WebCache is 36 and 36 & 32 = 32, while PackagedFiles is 2 and 2 & 32 = 0.
    asset->log->location = name == "Web" ? R2_LogLocation::Web
                           : name == "Resources" ? R2_LogLocation::Resources
                           : name == "AssetBundle" ? R2_LogLocation::AssetBundle
                           : name == "FileIO" ? (basePath.empty() || (asset->location & Local) ? R2_LogLocation::Local : R2_LogLocation::PackagedFiles)
                                              : R2_LogLocation::None;
  }
  return *this;
}

engine::Routine R2_Loader::Load(std::shared_ptr<R2_Loader> keep) {
  (void)keep;
  co_await NextFrame{};
}

void R2_Loader::TriggerComplete(const R2_Object& data) {
  if (finished_) return;
  // Set before the callback runs, so a second trigger from inside onComplete returns at once.
  finished_ = true;
  if (asset && asset->log) {
    asset->log->Finish(true, "");
    asset->log.reset();
  }
  if (onComplete) onComplete(data);
}

void R2_Loader::TriggerError(bool critical, const std::string& message) {
  if (finished_) return;
  finished_ = true;
  if (asset && asset->log) {
    asset->log->Finish(false, message);
    asset->log.reset();
  }
  if (onError) onError(critical, message);
}

void R2_Loader::TriggerProgress(int64_t byteLoaded, int64_t byteTotal) {
  const double now = R2_Clock::Now();
  // Reports less than 20 ms after the last one are dropped: after one at 1.000 s, a call at 1.015
  // s returns and one at 1.025 s passes. A negative lastProgressTime skips the test.
  if (asset->lastProgressTime >= 0 && now - asset->lastProgressTime < 0.02) return;
  asset->wSelfLoaded = static_cast<int32_t>(std::min<int64_t>(byteLoaded, INT32_MAX));
  asset->wSelfTotal = static_cast<int32_t>(std::min<int64_t>(byteTotal, INT32_MAX));
  asset->TriggerOnProgress(true, 0);
}

// ---- web ----

R2_Cache& R2_WebLoader::loading() {
  static R2_Cache cache("", 0);
  return cache;
}

std::string R2_WebLoader::HashCachePath(const Hash128& hash) {
  return (engine::DataFolders::PrivateDataFolder() / "webcache" / hash.ToHex()).string();
}

R2_Loader& R2_WebLoader::Init(std::shared_ptr<R2_Asset> a, const std::string& basePath) {
  R2_Loader::Init(std::move(a), basePath);
  // A versioned download already in the cache is not fetched again.
  if (asset->hash128 && engine::DataFolders::Exists(HashCachePath(*asset->hash128))) return *this;
  const std::string key = asset->hash128 ? asset->hash128->ToHex() : asset->url;
  auto transfer = loading().Get<engine::HttpTransfer>(key);
  // A running transfer is joined, but a finished one still found under the key is replaced, so a
  // new request does not inherit an old result or failure.
  if (!transfer || transfer->IsDone()) {
    if (auto* http = R2_Services::Current().http) {
      transfer = http->Send(downloadLimits.Request(asset->url));
      loading().Add(key, transfer, typeid(engine::HttpTransfer));
    }
  }
  asset->www = transfer;
  return *this;
}

engine::Routine R2_WebLoader::Load(std::shared_ptr<R2_Loader> keep) {
  (void)keep;
  if (asset->hash128 && !asset->www) {
    if (auto cached = engine::DataFolders::ReadFile(HashCachePath(*asset->hash128))) {
      CompleteWith(std::move(*cached));
      co_return;
    }
  }
  auto www = asset->www;
  if (!www) {
    TriggerError(false, "No HTTP client\n" + asset->url);
    co_return;
  }
  while (!www->IsDone()) {
    const float fraction = www->Progress();
    // The total is estimated from the share received: 300,000 bytes at 0.25 gives 1,200,000. Zero
    // is skipped because it would be the divisor.
    if (fraction > 0) TriggerProgress(static_cast<int64_t>(www->BytesReceived()), static_cast<int64_t>(www->BytesReceived() / fraction));
    co_await NextFrame{};
  }
  if (www->Status() != engine::HttpStatus::Done) {
    TriggerError(false, www->Error().empty() ? "Transfer failed" : www->Error());
    co_return;
  }
  if (www->ResponseCode() < 200 || www->ResponseCode() >= 300) {
    TriggerError(false, "HTTP " + std::to_string(www->ResponseCode()) + "\n" + asset->url);
    co_return;
  }
  const R2_Type& t = asset->typeT;
  // Checked before the body is copied or written to the cache, so a refused type leaves no file
  // behind.
  if (!(t.Is<std::string>() || t.Is<R2_Bytes>() || t.Is<std::shared_ptr<engine::Texture>>() || t.Is<engine::Sprite>() ||
        t.Is<std::shared_ptr<engine::SoundClip>>() || t.Is<std::shared_ptr<ContentPackage>>() || t.Is<R2_Object>())) {
    TriggerError(false, "Unsupported load type <" + t.name + "> \n" + asset->url);
    co_return;
  }
  // Copied rather than moved, since other requests may hold the same transfer and still need its
  // body.
  R2_Bytes body(www->Body().begin(), www->Body().end());
  if (asset->hash128) {
    const std::string cacheFile = HashCachePath(*asset->hash128);
    if (!engine::DataFolders::WriteFile(cacheFile, body.data(), body.size())) LogWarning("Could not keep {}", cacheFile);
  }
  CompleteWith(std::move(body));
}

void R2_WebLoader::CompleteWith(R2_Bytes bytes) {
  std::string why;
  R2_Object value = R2_DecodeBytes(asset->typeT, std::move(bytes), &why);
  if (!value.has_value()) {
    TriggerError(false, why + "\n" + asset->url);
    return;
  }
  TriggerComplete(value);
}

// ---- local files ----

std::string R2_FileIOLoader::LocalPath(const std::string& assetId, const std::string& basePath) {
  if (StartsWith(assetId, "file://")) return assetId.substr(7);
  std::string path = basePath + assetId;
  ReplaceAll(path, "http://", "http/");
  ReplaceAll(path, "https://", "https/");
  return path;
}

engine::Routine R2_FileIOLoader::Load(std::shared_ptr<R2_Loader> keep) {
  (void)keep;
  const std::string path = LocalPath(asset->assetId, asset->basePath);
  asset->url = path;
  if (asset->log) asset->log->url = path;
  std::error_code ec;
  // With an error code passed in, a file system failure gives false instead of an exception, so a
  // missing path, a folder and a failed lookup all end here.
  if (!std::filesystem::is_regular_file(path, ec)) {
    TriggerError(false, " File not found !\n" + path + "\n" + asset->ToString());
    co_return;
  }
  asset->lastModification = engine::DataFolders::LastWriteTime(path).value_or(0);
  const R2_Type& t = asset->typeT;
  const bool supported = t.Is<std::string>() || t.Is<R2_Bytes>() || t.Is<std::shared_ptr<engine::Texture>>() ||
                         t.Is<engine::Sprite>() || t.Is<std::shared_ptr<engine::SoundClip>>() ||
                         t.Is<std::shared_ptr<ContentPackage>>() || t.Is<R2_Object>();
  if (!supported) {
    TriggerError(true, "Unsupported load type <" + t.name + "> \n" + path + "\n" + asset->ToString());
    co_return;
  }
  auto bytes = engine::DataFolders::ReadFile(path);
  if (!bytes) {
    TriggerError(false, " File not found !\n" + path + "\n" + asset->ToString());
    co_return;
  }
  std::string why;
  R2_Object value = R2_DecodeBytes(t, std::move(*bytes), &why);
  if (!value.has_value()) {
    if (t.Is<std::shared_ptr<ContentPackage>>()) TriggerError(true, "File <" + path + "> exist but is not an AssetBundle!\n" + asset->ToString());
    else TriggerError(true, why + "\n" + path);
    co_return;
  }
  TriggerComplete(value);
}

// ---- packaged resources ----

std::string R2_ResourcesLoader::ResourceName(const std::string& url) {
  // A dot before the last slash belongs to a folder name, so "ui.v2/logo" is kept whole, while
  // "ui/logo.v2.png" loses just ".png".
  const auto slash = url.rfind('/');
  const auto dot = url.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return url;
  return url.substr(0, dot);
}

engine::Routine R2_ResourcesLoader::Load(std::shared_ptr<R2_Loader> keep) {
  (void)keep;
  const std::string name = ResourceName(asset->url);
  const auto& archive = R2_Services::Current().resources;
  const PackageEntry* entry = archive ? archive->Find(name) : nullptr;
  TriggerProgress(10240, 10240);
  if (!entry) {
    TriggerError(true, "Resource <" + name + "> does not exist or not of requested type <" + asset->typeT.name + ">");
    co_return;
  }
  const R2_Type& t = asset->typeT;
  R2_Object value;
  // Text and bytes take the entry's raw data whatever its kind; for other types an empty value
  // means the kind did not fit.
  if (t.Is<std::string>()) value = std::string(entry->data.begin(), entry->data.end());
  else if (t.Is<R2_Bytes>()) value = entry->data;
  else value = R2_DecodeEntry(*entry, t);
  if (!value.has_value()) {
    // A resource of another kind: fail it so the caller is not left waiting.
    LogWarning("Unsupported file type <{}>", name);
    TriggerError(true, "Unsupported file type <" + name + "> for type <" + t.name + ">");
    co_return;
  }
  TriggerComplete(value);
}

}  // namespace spider::content
