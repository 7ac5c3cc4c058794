/*
 * Fetches, unpacks, unscrambles and verifies content packages, and serves assets out of them. A
 * loader coroutine waits for its group's manifest, shared through a static registry, then for the
 * package, then for its dependencies, and last picks an asset by name or type. The manifest
 * supplies a package's hash, which names its packaged copy and cache file and checks its bytes.
 * Reads and transfers report through callbacks holding weak references, while unpacking advances
 * by slices in OnFrameStep. The static mode fixes folders, extensions and steps, so it must not
 * change while files are being written and read.
 */
#include "content/r2_asset_bundle.h"

#include <filesystem>
#include <random>

#include "base/log.h"
#include "content/resource_archive.h"
#include "content/resources2.h"
#include "engine/data_folders.h"

namespace spider::content {

using engine::DataFolders;
using engine::NextFrame;
namespace fs = std::filesystem;

namespace {
// A scale for progress reports, not a size in bytes: the loader reports its share of the work as a
// share of this number.
constexpr int32_t kNominalSize = 102400;
using PackagePtr = std::shared_ptr<ContentPackage>;

bool WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
  return DataFolders::WriteFile(file, bytes.data(), bytes.size());
}
}  // namespace

// The name is both a folder in package addresses and the manifest name of the unnamed group, so
// its spelling must match the server's folders and the packaged files.
const std::string& R2_Platform::PlatformName() {
#if defined(__ANDROID__)
  static const std::string name = "Android";
#elif defined(__APPLE__)
  static const std::string name = "OSX";
#elif defined(_WIN32)
  static const std::string name = "Windows";
#elif defined(__EMSCRIPTEN__)
  static const std::string name = "WebGL";
#else
  static const std::string name = "Linux";
#endif
  return name;
}

// XOR undoes itself, so the same call scrambles and unscrambles. The key is taken by value because
// its slashes are replaced first: "ui/menu" works as "ui-menu".
void R2_Crypt(std::vector<uint8_t>& bytes, std::string key) {
  if (key.empty()) return;
  for (char& c : key) {
    if (c == '\\' || c == '/') c = '-';
  }
  // The key is not repeated, so a package named with 12 characters has only its first 12 bytes
  // changed, and a shorter input only as many as it has.
  const size_t n = std::min({bytes.size(), key.size(), size_t{1024}});
  for (size_t i = 0; i < n; ++i) bytes[i] ^= static_cast<uint8_t>(key[i]);
}

// ---- names ----

std::string R2_AssetBundle::ServerFolder(int32_t m) {
  // The low three bits choose the compression and the higher ones are flags: mode 25 is 16 + 8 +
  // 1, which gives "unc" here.
  switch (m & 7) {
    case 1: return "unc";
    case 2: return "lz4";
    case 3: return "lzma";
    default:
      LogWarning("Invalid mode : {}", m);
      return "m";
  }
}

std::string R2_AssetBundle::ServerExtension(int32_t m) {
  if (NeedsCrypt(m) && NeedsRecompress(m)) return ".z";
  if (NeedsCrypt(m)) return ".c";
  if (NeedsRecompress(m)) return ".r";
  return "";
}

// Cached files are already unpacked but still scrambled, so only the recompress bit is dropped:
// mode 25 becomes 9, and ".z" on the server becomes ".c" in the cache.
std::string R2_AssetBundle::CacheExtension(int32_t m) { return ServerExtension(m & ~16); }

std::string R2_AssetBundle::CachePath() {
  const fs::path folder = DataFolders::PrivateDataFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string path = folder.string();
  // Callers append file names directly, so the path must end in a separator.
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string R2_AssetBundle::GetBundleCachePath(const Hash128& h) { return CachePath() + h.ToHex() + CacheExtension(mode); }

bool R2_AssetBundle::HasCache(const Hash128& h) { return DataFolders::Exists(GetBundleCachePath(h)); }

// No separator is put after basePath, so it must bring its own. With mode 25 on Linux, base "B/"
// and id "ui" give "B/unc/Linux/ui.z" plus the suffix.
std::string R2_AssetBundle::GetBundleURL(const std::string& basePath, const std::string& id, const std::string& suffix) {
  return basePath + ServerFolder(mode) + "/" + R2_Platform::PlatformName() + "/" + id + ServerExtension(mode) + suffix;
}

// ---- one package ----

R2_AssetBundle::R2_AssetBundle(std::string name, Hash128 h, std::string basePath)
    : bundleName(std::move(name)), bundleCacheFileName(h.ToHex()), hash(h) {
  limited_ = false;
  // With the hash in the query, a package whose content changes also gets a new address.
  bundleURL = GetBundleURL(basePath, bundleName, "?h=" + bundleCacheFileName);
}

// The first outcome stands: once the routine has ended, a late callback can neither replace the
// error nor end it twice.
void R2_AssetBundle::Fail(const std::string& message) {
  if (ended) return;  // a transfer that was cancelled reports back after the end
  error = message;
  if (!ended) EndRoutine();
}

void R2_AssetBundle::OnStartStep() {
  R2_LoaderT::OnStartStep();
  TryPackaged();
}

void R2_AssetBundle::TryPackaged() {
  if (const auto& archive = R2_Services::Current().resources) {
    // Packaged copies are stored under the hash, not the package name, so a copy from another
    // content version is normally just not found.
    if (auto packaged = archive->ReadBytes("ab/" + bundleCacheFileName)) {
      GoOn(std::move(*packaged), Source::Packaged);
      return;
    }
  }
  TryCache();
}

void R2_AssetBundle::TryCache() {
  if (!HasCache(hash)) {
    Download();
    return;
  }
  // The callbacks hold the package weakly, so a read under way does not keep an abandoned package
  // alive.
  std::weak_ptr<R2_AssetBundle> weak = std::static_pointer_cast<R2_AssetBundle>(shared_from_this());
  auto read = R2_ReadAllBytesAsync::Make(GetBundleCachePath(hash));
  read->onProgress.Add([weak](float p) {
    if (auto self = weak.lock()) self->progress = p;
  });
  read->onComplete.Add([weak](const R2_Bytes& bytes) {
    if (auto self = weak.lock()) self->GoOn(bytes, Source::Cache);
  });
  // A read error ends the routine. Only a missing file or a hash mismatch leads on to the server.
  read->onError.Add([weak](const std::string& e) {
    if (auto self = weak.lock()) self->Fail(e);
  });
  step_ = read;
}

void R2_AssetBundle::Download() {
  std::weak_ptr<R2_AssetBundle> weak = std::static_pointer_cast<R2_AssetBundle>(shared_from_this());
  auto www = R2_WWW<R2_Bytes>::Make(bundleURL, false);
  www->limits = downloadLimits;
  www->timeout = static_cast<float>(downloadLimits.totalSeconds);
  // The progress callback is stored in the transfer itself, so a strong reference there would form
  // a cycle and the transfer would never be freed.
  std::weak_ptr<R2_WWW<R2_Bytes>> weakWww = www;
  www_ = www;
  www->onProgress.Add([weak, weakWww](float p) {
    auto self = weak.lock();
    auto transfer = weakWww.lock();
    if (!self) return;
    self->progress = p;
    if (transfer && transfer->www) {
      self->received_ = transfer->www->BytesReceived();
      self->total_ = transfer->www->BytesTotal();
    }
  });
  www->onComplete.Add([weak](const R2_Bytes& bytes) {
    auto self = weak.lock();
    if (!self || self->ended) return;  // cancelled: nothing of it reaches the cache
    self->received_ = self->total_ = bytes.size();
    // This counter is static and adds up the downloads of all packages, in bytes as transferred,
    // until ResetAll.
    total += static_cast<int64_t>(bytes.size());
    const std::string cacheFile = GetBundleCachePath(self->hash);
    if (!NeedsRecompress(mode)) {
      // The bytes are cached as they arrived, still scrambled, because GoOn unscrambles cached
      // files too. They are not verified yet; GoOn deletes the file if the hash turns out wrong.
      WriteBytes(cacheFile, bytes);
      self->GoOn(bytes, Source::Server);
      return;
    }
    // The packed bytes wait under another name, so that HasCache does not take them for the
    // unpacked package.
    if (!WriteBytes(cacheFile + ".temp", bytes)) {
      self->Fail("Could not write " + cacheFile + ".temp");
      return;
    }
    // Hands over to OnFrameStep, which unpacks the file over the following frames.
    self->decompressPending_ = true;
  });
  www->onError.Add([weak](const std::string& e) {
    if (auto self = weak.lock()) self->Fail(e);
  });
  // This strong reference holds the transfer after the function returns, since www_ and the
  // callbacks are weak.
  step_ = www;
  www->StartRoutine();
}

bool R2_AssetBundle::Downloading() const {
  if (ended) return false;
  // Unpacking still counts as downloading, although the transfer itself has ended by then.
  if (decompressPending_) return true;
  const auto transfer = www_.lock();
  return transfer && !transfer->ended;
}

void R2_AssetBundle::Cancel() {
  if (ended) return;
  if (decompressPending_) {
    decompressPending_ = false;
    decompress_.reset();
    const std::string cacheFile = GetBundleCachePath(hash);
    // Both the packed file and the partly written result go, because HasCache looks only at
    // whether a file exists and would offer the fragment to the next request.
    DataFolders::Delete(cacheFile + ".temp");
    DataFolders::Delete(cacheFile);
    Fail("cancelled");
    return;
  }
  const auto transfer = www_.lock();
  if (!transfer || transfer->ended) return;
  // The transfer ends on the client's next step; this routine ends now, so that the manifest
  // forgets it and a new request made at once starts afresh.
  if (auto* http = R2_Services::Current().http; http && transfer->www) http->Cancel(transfer->www);
  Fail("cancelled");
}

void R2_AssetBundle::OnFrameStep() {
  if (decompressPending_) {
    const std::string cacheFile = GetBundleCachePath(hash);
    // The decoder in decompress_ carries the state from one slice to the next, which spreads a
    // large package over several frames.
    if (!Resources2::DeCompressSlice(decompress_, cacheFile + ".temp", cacheFile)) return;  // next frame
    decompressPending_ = false;
    // The end of the slices does not tell success, so the result file itself is looked for.
    if (!DataFolders::Exists(cacheFile)) {
      LogWarning("----------> Something wrong: Decompressed file not found!\n{}", cacheFile);
      DataFolders::Delete(cacheFile + ".temp");
      Fail("Decompressed file not found: " + cacheFile);
      return;
    }
    DataFolders::Delete(cacheFile + ".temp");
    std::weak_ptr<R2_AssetBundle> weak = std::static_pointer_cast<R2_AssetBundle>(shared_from_this());
    auto read = R2_ReadAllBytesAsync::Make(cacheFile);
    read->onComplete.Add([weak](const R2_Bytes& bytes) {
      // Marked as Server although it is read from disk: on a mismatch GoOn then deletes the file
      // and fails, where Cache would start the download again.
      if (auto self = weak.lock()) self->GoOn(bytes, Source::Server);
    });
    read->onError.Add([weak](const std::string& e) {
      if (auto self = weak.lock()) self->Fail(e);
    });
    step_ = read;
    return;
  }
}

// The bytes come by value because unscrambling changes them in place. The order is fixed: the hash
// is that of the unscrambled content, and parsing runs only on bytes that matched it.
void R2_AssetBundle::GoOn(std::vector<uint8_t> bytes, Source source) {
  if (ended) return;
  if (bytes.empty()) {
    LogWarning("LoadFromBytes error - bytes is null or empty!");
    Fail("Content package <" + bundleName + "> is empty");
    return;
  }
  if (NeedsCrypt(mode)) R2_Crypt(bytes, bundleName);
  // A mismatch only ever moves forward, from packaged copy to cache, from cache to server and from
  // server to failure, so the retries cannot loop.
  if (Hash128::Of(bytes) != hash) {
    // A stale packaged copy or a damaged cache file gives way to the next source.
    if (source != Source::Packaged) DataFolders::Delete(GetBundleCachePath(hash));
    if (source == Source::Packaged) {
      LogWarning("Packaged copy of {} does not match its hash; trying the cache and the server", bundleName);
      TryCache();
      return;
    }
    if (source == Source::Cache) {
      LogWarning("Cached copy of {} does not match its hash; downloading it again", bundleName);
      Download();
      return;
    }
    Fail("Content package <" + bundleName + "> does not match its hash " + bundleCacheFileName);
    return;
  }
  // Parsing checks lengths only, so the package opens at once rather than a frame later.
  std::string why;
  auto package = ContentPackage::Parse(bytes, &why);
  if (!package) {
    Fail("Content package <" + bundleName + "> does not open: " + why);
    return;
  }
  progress = 1;
  // The data must be in place before EndRoutine, because waiters watch the ended flag and read
  // dataT as soon as it is set.
  dataT = std::make_shared<ContentPackage>(std::move(*package));
  EndRoutine();
}

// ---- the manifest ----

std::map<std::string, std::shared_ptr<R2_AssetBundleManifest>>& R2_AssetBundleManifest::manifestDict() {
  static std::map<std::string, std::shared_ptr<R2_AssetBundleManifest>> dict;
  return dict;
}

// This drops only the registry's references. A manifest still held elsewhere lives on, and a new
// one may be registered under the same key beside it.
void R2_AssetBundleManifest::ResetAll() {
  manifestDict().clear();
  total = 0;
  R2_AssetBundle::total = 0;
}

R2_AssetBundleManifest::R2_AssetBundleManifest(std::string base, std::string group)
    : basePath(std::move(base)), bundleGroup(std::move(group)) {
  limited_ = false;
}

// The key is the group alone, so basePath matters only to the call that creates the manifest;
// later callers share that one. With autoNew false this is a pure lookup that starts nothing.
std::shared_ptr<R2_AssetBundleManifest> R2_AssetBundleManifest::Get(const std::string& basePath, const std::string& group, bool autoNew) {
  auto& dict = manifestDict();
  const std::string key = RegistryKey(group);
  const auto it = dict.find(key);
  if (it != dict.end()) return it->second;
  if (!autoNew) return nullptr;
  auto manifest = std::make_shared<R2_AssetBundleManifest>(basePath, group);
  // Registered before it starts, so that a failure during the start finds the entry to remove.
  dict[key] = manifest;
  manifest->StartRoutine();
  return manifest;
}

void R2_AssetBundleManifest::Fail(const std::string& message) {
  LogError("ManifestError : {}\n{}", message, url);
  error = message;
  // Forgotten, so that a later request tries the server again.
  auto& dict = manifestDict();
  const auto it = dict.find(RegistryKey(bundleGroup));
  // After ResetAll the key may belong to a newer manifest, which an older one failing late must
  // not remove.
  if (it != dict.end() && it->second.get() == this) dict.erase(it);
  if (!ended) EndRoutine();
}

// The order is the reverse of a package's: the server comes first, as only it knows the newest
// hashes, and the packaged copy is the fallback.
void R2_AssetBundleManifest::OnStartStep() {
  R2_LoaderT::OnStartStep();
  static std::mt19937 random{std::random_device{}()};
  const std::string name = ManifestName(bundleGroup);
  // The random number varies the address, so that an HTTP cache on the way is unlikely to answer
  // with an old manifest. Packages need none, as their query already follows their content.
  url = R2_AssetBundle::GetBundleURL(basePath, name, "?rnd=" + std::to_string(std::uniform_int_distribution<int>(0, 99999)(random)));
  cacheFile_ = R2_AssetBundle::CachePath() + name + R2_AssetBundle::CacheExtension(R2_AssetBundle::mode);
  if (basePath.empty()) {
    // No content server: the packaged copy is the manifest.
    UsePackagedCopy();
    return;
  }
  std::weak_ptr<R2_AssetBundleManifest> weak = std::static_pointer_cast<R2_AssetBundleManifest>(shared_from_this());
  auto www = R2_WWW<R2_Bytes>::Make(url, false);
  www->limits = downloadLimits;
  www->timeout = static_cast<float>(downloadLimits.totalSeconds);
  www->onComplete.Add([weak](const R2_Bytes& bytes) {
    auto self = weak.lock();
    if (!self) return;
    total = static_cast<int64_t>(bytes.size());
    if (!R2_AssetBundle::NeedsRecompress(R2_AssetBundle::mode)) {
      WriteBytes(self->cacheFile_, bytes);
      self->GoOn(bytes);
      return;
    }
    DataFolders::Delete(self->cacheFile_);  // an old copy must not pass for the new one
    if (!WriteBytes(self->cacheFile_ + ".temp", bytes)) {
      // Without a file to unpack, the downloaded manifest cannot be used, so the packaged one
      // takes its place.
      self->UsePackagedCopy();
      return;
    }
    self->decompressPending_ = true;
  });
  www->onError.Add([weak](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    Log("content: no manifest from the server; using the packaged copy");
    self->UsePackagedCopy();
  });
  step_ = www;
  www->StartRoutine();
}

void R2_AssetBundleManifest::UsePackagedCopy() {
  const auto& archive = R2_Services::Current().resources;
  // Unlike packages, the manifest is packaged under its name, for example "ab/Linux" for the
  // unnamed group on Linux. A missing archive and a missing entry both end in Fail.
  auto packaged = archive ? archive->ReadBytes("ab/" + ManifestName(bundleGroup)) : std::nullopt;
  if (!packaged) {
    Fail("Resource <ab/" + ManifestName(bundleGroup) + "> does not exist or not of requested type <Byte[]>");
    return;
  }
  GoOn(std::move(*packaged));
}

// Unpacks a slice at a time as packages do, but a lost or unreadable result falls back to the
// packaged copy instead of failing.
void R2_AssetBundleManifest::OnFrameStep() {
  if (!decompressPending_) return;
  if (!Resources2::DeCompressSlice(decompress_, cacheFile_ + ".temp", cacheFile_)) return;
  decompressPending_ = false;
  DataFolders::Delete(cacheFile_ + ".temp");
  if (!DataFolders::Exists(cacheFile_)) {
    LogWarning("----------> Something wrong: Decompressed file not found!\n{}", cacheFile_);
    UsePackagedCopy();
    return;
  }
  std::weak_ptr<R2_AssetBundleManifest> weak = std::static_pointer_cast<R2_AssetBundleManifest>(shared_from_this());
  auto read = R2_ReadAllBytesAsync::Make(cacheFile_);
  read->onComplete.Add([weak](const R2_Bytes& bytes) {
    if (auto self = weak.lock()) self->GoOn(bytes);
  });
  read->onError.Add([weak](const std::string&) {
    if (auto self = weak.lock()) self->UsePackagedCopy();
  });
  step_ = read;
}

void R2_AssetBundleManifest::GoOn(std::vector<uint8_t> bytes) {
  if (bytes.empty()) {
    Fail("manifestBA should not be null!");
    return;
  }
  const size_t length = bytes.size();
  // The key is the manifest's name, so for the unnamed group it is the platform name.
  if (R2_AssetBundle::NeedsCrypt(R2_AssetBundle::mode)) R2_Crypt(bytes, ManifestName(bundleGroup));
  auto package = ContentPackage::Parse(bytes);
  // The manifest is itself a package with one known entry that holds JSON. A failure to parse, a
  // missing entry and bad JSON all arrive as an empty manifest at the check below.
  const PackageEntry* entry = package ? package->Find(PackageManifest::kAssetName) : nullptr;
  auto manifest = entry ? PackageManifest::FromJson(std::string(entry->data.begin(), entry->data.end())) : std::nullopt;
  if (!manifest) {
    Fail("AssetBundle Manifest should not be null! - " + url + " bytes: " + std::to_string(length));
    return;
  }
  dataT = std::make_shared<PackageManifest>(std::move(*manifest));
  EndRoutine();
  // Needs dataT, since the hashes listed there decide which cache files stay.
  CleanOldCacheFiles();
}

std::optional<Hash128> R2_AssetBundleManifest::GetHash128(const std::string& name) const {
  if (!dataT) return std::nullopt;
  return dataT->GetHash128(name);
}

std::shared_ptr<R2_AssetBundle> R2_AssetBundleManifest::GetBundle(const std::string& name) {
  if (name.empty()) {
    LogWarning("Something wrong, bundleName should not be null or empty!");
    return nullptr;
  }
  if (!dataT) {
    LogWarning("Manifest error - Can not load <{}>", name);
    return nullptr;
  }
  const auto it = bundleDict.find(name);
  return it == bundleDict.end() ? nullptr : it->second;
}

// Requests for the same name share one package, which stays in bundleDict after it has loaded, so
// the result may already have ended. Null means that there is no manifest or that it does not list
// the name; load failures come through the package's error instead.
std::shared_ptr<R2_AssetBundle> R2_AssetBundleManifest::LoadBundle(const std::string& name) {
  if (!dataT) {
    LogWarning("Manifest error, can not load <{}>", name);
    return nullptr;
  }
  if (auto existing = GetBundle(name)) return existing;
  const auto h = dataT->GetHash128(name);
  if (!h) return nullptr;
  auto bundle = std::make_shared<R2_AssetBundle>(name, *h, basePath);
  bundleDict[name] = bundle;
  std::weak_ptr<R2_AssetBundleManifest> weak = std::static_pointer_cast<R2_AssetBundleManifest>(shared_from_this());
  // The handler is stored in the package's own onError, so a strong reference would keep the
  // package alive through itself.
  std::weak_ptr<R2_AssetBundle> weakBundle = bundle;
  bundle->onError.Add([weak, weakBundle, name](const std::string& e) {
    auto self = weak.lock();
    if (!self) return;
    LogError("Bundle error:: {}:{}", name, e);
    const auto it = self->bundleDict.find(name);
    // Removes the entry only if it is still this package, so that the next request after a failure
    // starts a fresh load and a replacement already made is left alone.
    if (it != self->bundleDict.end() && it->second == weakBundle.lock()) self->bundleDict.erase(it);
  });
  bundle->StartRoutine();
  return bundle;
}

std::vector<std::shared_ptr<R2_AssetBundle>> R2_AssetBundleManifest::LoadDependencies(const std::string& name) {
  std::vector<std::shared_ptr<R2_AssetBundle>> running;
  if (!dataT) return running;
  for (const std::string& dep : dataT->GetDependencies(name)) {
    if (dep.empty() || dep == name) continue;
    auto bundle = LoadBundle(dep);
    // Returns only what the caller still has to wait for: of three dependencies with one already
    // loaded, two come back. Names without a hash in the manifest are left out.
    if (bundle && !bundle->ended) running.push_back(bundle);
  }
  return running;
}

void R2_AssetBundleManifest::CleanOldCacheFiles() {
  const std::string folder = R2_AssetBundle::CachePath();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    LogWarning("R2_AssetBundleManifest.CleanOldCacheFiles(): CachePath not exist: {}", folder);
    return;
  }
  if (!dataT) {
    LogWarning("R2_AssetBundleManifest.CleanOldCacheFiles(): dataT is null! (invalid manifest?)");
    return;
  }
  const std::string extension = R2_AssetBundle::CacheExtension(R2_AssetBundle::mode);
  std::vector<fs::path> stale;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    const fs::path& p = item.path();
    // Only files with the current mode's cache extension are considered, ".c" for mode 25, so a
    // ".temp" file being unpacked is passed over.
    if (!item.is_regular_file(ec) || p.extension() != extension) continue;
    // The name must read as a hash, which spares unrelated files in the folder; the manifest's own
    // copy is spared by its path.
    if (p.string() == cacheFile_ || !Hash128::FromHex(p.stem().string())) continue;
    stale.push_back(p);
  }
  for (const std::string& name : dataT->GetAllBundles()) {
    // Whatever the manifest still lists is taken off the list. Both sides are built from
    // CachePath(), so equal files compare as equal paths.
    if (const auto h = dataT->GetHash128(name)) std::erase(stale, fs::path(R2_AssetBundle::GetBundleCachePath(*h)));
  }
  for (const fs::path& p : stale) {
    if (Resources2::LOG_ENABLE) Log("Deleting invalid cache : {}", p.string());
    if (!DataFolders::Delete(p)) LogWarning("Could not delete the cache file {}", p.string());
  }
}

// ---- request loader ----

bool R2_AssetBundleLoader::ParseId(const std::string& id, std::string* group, std::string* bundle, std::string* asset,
                                   std::string* sub) {
  // As an example, " ui :menus|Main|Icon" gives group "ui", package "menus", asset "Main" and
  // sub-asset "Icon". Only the first colon separates the group, spaces and tabs are trimmed from
  // the group alone, and parts after the third are ignored.
  std::string rest = id;
  group->clear();
  const auto colon = id.find(':');
  if (colon != std::string::npos) {
    *group = id.substr(0, colon);
    const auto first = group->find_first_not_of(" \t");
    const auto last = group->find_last_not_of(" \t");
    *group = first == std::string::npos ? "" : group->substr(first, last - first + 1);
    rest = id.substr(colon + 1);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar; (bar = rest.find('|', start)) != std::string::npos; start = bar + 1) parts.push_back(rest.substr(start, bar - start));
  // The text after the last bar is always added, so parts[0] exists even for an empty id.
  parts.push_back(rest.substr(start));
  *bundle = parts[0];
  *asset = parts.size() > 1 ? parts[1] : "";
  *sub = parts.size() > 2 ? parts[2] : "";
  return !bundle->empty();
}

R2_Loader& R2_AssetBundleLoader::Init(std::shared_ptr<R2_Asset> a, const std::string& basePath) {
  // A bad id only gives a warning here. It leaves bundleName empty, which Load turns into the
  // error the requester sees.
  if (a && !ParseId(a->assetId, &bundleGroup, &bundleName, &assetName, &subAssetName)) {
    LogWarning("Invalid AssetBundle id, should in format [group:]bundleName[|subAssetName] <{}>", a->assetId);
  }
  R2_Loader::Init(std::move(a), basePath);
  // The package address comes from the manifest, not from base path + id.
  return *this;
}

// The coroutine frame owns its copy of keep, so the loader stays alive across every suspension
// until the routine finishes.
engine::Routine R2_AssetBundleLoader::Load(std::shared_ptr<R2_Loader> keep) {
  (void)keep;
  if (!asset) {
    LogWarning(" Asset should not be null!");
    TriggerError(true, "Asset should not be null!");
    co_return;
  }
  if (bundleName.empty()) {
    TriggerError(true, "Invalid AssetBundle id <" + asset->assetId + ">");
    co_return;
  }
  auto manifest = R2_AssetBundleManifest::Get(asset->basePath, bundleGroup, true);
  std::weak_ptr<R2_Loader> weak = weak_from_this();
  auto manifestError = manifest->onError.Add([weak](const std::string& e) {
    if (auto self = weak.lock()) {
      self->TriggerError(false, "Load Manifest error <" + e + ">\n" + self->asset->url + "\n" + self->asset->ToString());
    }
  });
  while (!manifest->ended) co_await NextFrame{};
  // The manifest is shared and usually outlives this request, so the handler is taken off again.
  // It may already have reported the error, hence the finished() check that follows.
  manifest->onError.Remove(manifestError);
  if (finished()) co_return;
  if (!manifest->dataT) {
    LogWarning("Manifest error ... {}:{}", asset->basePath, bundleGroup);
    TriggerError(false, "Load Manifest error <" + manifest->error + ">\n" + asset->url);
    co_return;
  }
  // Taken after the wait for the manifest, so that wait does not count towards the load time.
  asset->stLoadTime = R2_Clock::Now();
  auto bundle = manifest->LoadBundle(bundleName);
  if (!bundle) {
    LogWarning("{} Bundle does not exist!", asset->assetId);
    TriggerError(false, "Bundle does not exist: " + asset->assetId);
    co_return;
  }
  while (!bundle->ended) {
    // The package itself fills the first half of the bar: at progress 0.5 this reports 25600 of
    // 102400.
    TriggerProgress(static_cast<int64_t>(bundle->progress * 0.5f * kNominalSize), kNominalSize);
    co_await NextFrame{};
  }
  if (bundle->isError()) {
    LogWarning("{} Bundle Error !", asset->assetId);
    TriggerError(false, "Load Bundle error <" + bundle->error + ">\n" + asset->url + "\n" + asset->ToString());
    co_return;
  }

  asset->SetStatus(R2_ProcessStatus::Dependency);
  auto deps = manifest->LoadDependencies(bundleName);
  const size_t all = deps.size();
  while (!deps.empty()) {
    for (const auto& d : deps) {
      // Errors are looked for before the ended ones are removed, because a failed dependency has
      // ended too and would otherwise vanish unnoticed.
      if (d->isError()) {
        LogWarning("{} Bundle Error !", asset->assetId);
        TriggerError(false, d->error);
        co_return;
      }
    }
    std::erase_if(deps, [](const auto& d) { return d->ended; });
    // The loop runs only if there was something to wait for, so the divisor is not zero. With one
    // of four done, the bar stands at 0.5 + 0.125, or 64000 of 102400.
    const float done = static_cast<float>(all - deps.size()) / static_cast<float>(all);
    TriggerProgress(static_cast<int64_t>((0.5f + 0.5f * done) * kNominalSize), kNominalSize);
    if (!deps.empty()) co_await NextFrame{};
  }

  const PackagePtr package = bundle->dataT;
  const R2_Type& type = asset->typeT;
  if (!package) {
    LogWarning("Loaded AB is null : {}", bundle->bundleURL);
    TriggerError(true, "Loaded AssetBundle is not of type T: " + type.name + " : assetId=" + asset->assetId);
    co_return;
  }
  if (!assetName.empty()) {
    R2_Object found;
    if (subAssetName.empty()) {
      if (const PackageEntry* entry = package->Find(assetName)) found = R2_DecodeEntry(*entry, type);
    } else {
      // With a sub-asset, the assets under assetName are searched for an exact, case-sensitive
      // name. If nothing matches, found stays empty and the request fails below.
      for (auto& [name, value] : R2_LoadAllAssets(*package, type, assetName)) {
        if (name == subAssetName) {
          found = value;
          break;
        }
      }
    }
    if (!found.has_value()) {
      TriggerError(true, "Error loading asset <" + assetName + "> of type <" + type.name + ">\n(although AssetBundle <" +
                             asset->url + "> loaded successfully)");
      co_return;
    }
    TriggerComplete(found);
    co_return;
  }
  // Without an asset name, a request for the package type or for a plain object gets the whole
  // package.
  if (type.Is<PackagePtr>() || type.Is<R2_Object>()) {
    TriggerComplete(package);
    co_return;
  }
  auto all_ = R2_LoadAllAssets(*package, type);
  // An array request takes every asset of the type and completes even when there are none.
  if (type.isArray) {
    R2_ObjectList list;
    for (auto& item : all_) list.push_back(item.second);
    TriggerComplete(list);
    co_return;
  }
  if (all_.size() == 1) {
    TriggerComplete(all_[0].second);
    co_return;
  }
  for (auto& [name, value] : all_) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Among several candidates, the first whose lower-cased name ends the package name wins:
    // "Menu" fits "ui/menu". The package name is compared as it stands, and the size check keeps
    // the unsigned subtraction from wrapping.
    if (bundleName.size() >= lower.size() && bundleName.compare(bundleName.size() - lower.size(), lower.size(), lower) == 0) {
      TriggerComplete(value);
      co_return;
    }
  }
  TriggerError(true, "Error loading assetBundle " + asset->assetId + " : .mainAsset is null and there are " +
                         std::to_string(all_.size()) + " assets found with type " + type.name + ", not sure which one is the correct one !");
}

bool R2_Asset::IsCached() const {
  if (!(location & AssetBundle)) return false;
  std::string group, bundle, assetName, sub;
  if (!R2_AssetBundleLoader::ParseId(assetId, &group, &bundle, &assetName, &sub)) return false;
  std::string lower = bundle;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only looks up a manifest that is already registered, so asking never starts a load. Until that
  // manifest has its data there is no hash and the answer is false.
  const auto manifest = R2_AssetBundleManifest::Get("", group, false);
  if (!manifest) return false;
  const auto h = manifest->GetHash128(lower);
  // Tells only that the file exists; its content is checked against the hash when it is loaded.
  return h && R2_AssetBundle::HasCache(*h);
}

}  // namespace spider::content
