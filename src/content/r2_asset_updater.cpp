/*
 * Decides where an asset is loaded from and what to try after a failure. StartLoad picks the first
 * source, Attach connects its loader, and each result goes through OnLoaderStop into the status
 * bits, from which UpdateState chooses the next attempt or ends the load. Package assets take a
 * separate path with a single loader. The outcome is reported to the asset once, while a further
 * download may still refresh the local copy.
 */
#include "content/r2_asset_updater.h"

#include <ctime>
#include <filesystem>

#include "base/log.h"
#include "content/r2_asset_bundle.h"
#include "engine/data_folders.h"
#include "engine/http_client.h"

namespace spider::content {

std::string R2_UpdateStateName(int32_t state) {
  switch (state) {
// The macro turns each constant into its own name; a combination not listed here is returned as a
// plain number.
#define NAME(x) case x: return #x;
    NAME(L0) NAME(L1) NAME(L2) NAME(L1_R0) NAME(L1_R1) NAME(L1_R2) NAME(L2_E0) NAME(L2_E1) NAME(L2_E2) NAME(L2_E1_R0)
    NAME(L2_E1_R1) NAME(L2_E1_R2) NAME(L2_E2_R0) NAME(L2_E2_R1) NAME(L2_E2_R2) NAME(R0) NAME(R1) NAME(R2) NAME(R2_L0)
    NAME(R2_L1) NAME(R2_L2) NAME(R2_L2_E0) NAME(R2_L2_E1) NAME(R2_L2_E2)
#undef NAME
    default: return std::to_string(state);
  }
}

// Returned by reference, so a caller can replace the shared configuration. It must not be null,
// because GetBasePath uses it unchecked.
std::shared_ptr<R2_URLConfig>& R2_AssetUpdater::config() {
  static std::shared_ptr<R2_URLConfig> shared = std::make_shared<R2_URLConfig>();
  return shared;
}

// The asset must not be null. The body uses the member because a has been moved from.
R2_AssetUpdater::R2_AssetUpdater(std::shared_ptr<R2_Asset> a) : updaterId(COUNT++), asset(std::move(a)) {
  asset->stLoadTime = R2_Clock::Now();
  if (asset->log) asset->log->updater = updaterId;
}

bool R2_AssetUpdater::IsPackageRequest() const { return asset->typeT.Is<std::shared_ptr<ContentPackage>>(); }

// The asset's own configuration comes first and the shared one fills in when it gives an empty
// path. For a package request on Linux, the web path "base/" becomes "base/Linux/".
std::string R2_AssetUpdater::GetBasePath(R2_AssetLocation loc) {
  std::string path;
  if (asset->customURL) path = asset->customURL->GetBasePath(loc);
  if (path.empty()) path = config()->GetBasePath(loc);
  if (loc == Web && IsPackageRequest()) path += R2_Platform::PlatformName() + "/";
  return path;
}

void R2_AssetUpdater::StartLoad() {
  asset->TriggerOnStart();
  if (check_AssetBundle()) {
    LoadAssetBundle();
    return;
  }
  // Makes a package request ask the server before the local copy when both are allowed.
  if (IsPackageRequest()) asset->preferLocalContent = false;
  // A failed web or local attempt may report an error only if no embedded copy is left to try.
  const bool canError = !check_Resources() && !check_PackagedFiles();
  if (check_Web()) {
    if (!check_Local()) {
      SetPhase(US_Remote);
      LoadRemote(true, canError);
    } else if (!asset->preferLocalContent) {
      SetPhase(US_Remote);
      LoadRemote(true, false);
    } else {
      SetPhase(US_Local);
      LoadLocal(true, false);
    }
  } else if (check_Local()) {
    SetPhase(US_Local);
    LoadLocal(true, canError);
  } else {
    LoadEmbed(true, true);
  }
}

// Marks the attempt as running and connects the loader's callbacks to it. complete and error say
// whether its result may reach the asset; a background refresh passes false for both. The loader
// is only stored here, and Load is not called.
void R2_AssetUpdater::Attach(std::shared_ptr<R2_Loader> l, int32_t mask, int32_t running, bool complete, bool error,
                             bool storeDownload) {
  status = (status & ~mask) | running;
  const int32_t unit = running;  // 1 in the attempt's bits
  std::weak_ptr<R2_AssetUpdater> weak = weak_from_this();
  l->onComplete = [weak, mask, unit, complete, storeDownload](const R2_Object& data) {
    auto self = weak.lock();
    if (!self) return;
    // Success is twice the running value and failure three times: with a unit of 4, the bits go
    // from 4 to 8 or to 12.
    self->OnLoaderStop(mask, unit * 2);
    if (storeDownload) self->UpdateLocal();
    if (complete) self->TriggerComplete(data);
  };
  l->onError = [weak, mask, unit, error](bool critical, const std::string& message) {
    auto self = weak.lock();
    if (!self) return;
    self->OnLoaderStop(mask, unit * 3);
    if (error) self->TriggerError(critical, message);
  };
  loader = std::move(l);
  loaderChanged = true;
}

void R2_AssetUpdater::LoadLocal(bool complete, bool error) {
  if (!check_Local()) {
    // A source that is not allowed counts as a failed attempt, so UpdateState moves on to the next
    // one.
    status = (status & ~LM) | BL2;
    UpdateState();
    return;
  }
  auto l = std::make_shared<R2_FileIOLoader>();
  l->Init(asset, GetBasePath(Local));
  Attach(l, LM, BL0, complete, error, false);
}

void R2_AssetUpdater::LoadRemote(bool canComplete, bool canError) {
  if (!check_Web()) {
    status = (status & ~RM) | BR2;
    UpdateState();
    return;
  }
  auto l = std::make_shared<R2_WebLoader>();
  l->Init(asset, GetBasePath(Web));
  // The download is kept as a local file only if local loading is allowed and no package was
  // requested.
  Attach(l, RM, BR0, canComplete, canError, !IsPackageRequest() && check_Local());
}

void R2_AssetUpdater::LoadEmbed(bool complete, bool error) {
  if (!check_Resources() && !check_PackagedFiles()) {
    status = (status & ~EM) | E2;
    UpdateState();
    return;
  }
  std::shared_ptr<R2_Loader> l;
  if (check_Resources()) {
    if (check_PackagedFiles()) LogWarning("{} can not be in both Resources and PackagedFiles; Resources is used", asset->assetId);
    l = std::make_shared<R2_ResourcesLoader>();
    l->Init(asset, "");
  } else {
    l = std::make_shared<R2_FileIOLoader>();  // the packaged file folder is a local folder here
    l->Init(asset, GetBasePath(PackagedFiles));
  }
  Attach(l, EM, E0, complete, error, false);
}

void R2_AssetUpdater::LoadAssetBundle() {
  SetPhase(US_AssetBundle);
  auto l = std::make_shared<R2_AssetBundleLoader>();
  l->Init(asset, GetBasePath(AssetBundle));
  std::weak_ptr<R2_AssetUpdater> weak = weak_from_this();
  l->onComplete = [weak](const R2_Object& data) {
    if (auto self = weak.lock()) {
      self->TriggerComplete(data);
      self->EndLoad();
    }
  };
  l->onError = [weak](bool critical, const std::string& message) {
    if (auto self = weak.lock()) {
      self->TriggerError(critical, message);
      self->EndLoad();
    }
  };
  loader = l;
  loaderChanged = true;
}

// Compares the whole status, phase bits included. For example, local failure gives L2, which tries
// the embedded copy; its success gives L2_E1, which starts a silent download.
void R2_AssetUpdater::UpdateState() {
  switch (status) {
    case L1: {
      // A recent local copy ends the load. An older one has served the request too, but a download
      // without report then refreshes the file.
      const int64_t age = static_cast<int64_t>(std::time(nullptr)) - asset->lastModification;
      if (age < kFreshSeconds) EndLoad();
      else LoadRemote(false, false);
      return;
    }
    case L2_E1: LoadRemote(false, false); return;
    // The embedded copy may report an error only if the web cannot be tried after it.
    case L2: LoadEmbed(true, !check_Web()); return;
    case L2_E2: LoadRemote(true, true); return;
    case R2: LoadLocal(true, !check_Resources() && !check_PackagedFiles()); return;
    case R2_L2: LoadEmbed(true, true); return;
    case E1: case E2: case R1: case L1_R1: case L2_E1_R1: case L2_E2_R1: case R2_L1: case L1_R2: case L2_E1_R2:
    case R2_L2_E1: case L2_E2_R2: case R2_L2_E2:
      EndLoad();
      return;
    default: {
      // After the request finished, a background attempt ending is the natural end.
      const int32_t phase = status & US_M;
      // Once the phase has changed to complete or error, the cases above may no longer match, so
      // the attempts are checked one by one.
      const bool running = (status & EM) == E0 || (status & LM) == BL0 || (status & RM) == BR0;
      if ((phase == US_Complete || phase == US_Error) && !running) {
        EndLoad();
        return;
      }
      if (running) return;  // an attempt is still under way
      LogWarning("{} Unsupported state : {}", asset->assetId, R2_UpdateStateName(status));
      EndLoad();
    }
  }
}

// Builds the local file path for an id: "img//a.png?x=1" becomes "img/a.pngx1". An id with a zero
// character, or a name that Resolve rejects, gives no path.
std::optional<std::string> R2_AssetUpdater::LocalFileFor(const std::string& localPath, const std::string& assetId) {
  if (assetId.find('\0') != std::string::npos) return std::nullopt;
  std::string name;
  for (char c : assetId) {
    if (c == ':' || c == ';' || c == '?' || c == '&' || c == '%' || c == '=') continue;
    if (c == '/' && !name.empty() && name.back() == '/') continue;  // "//" becomes "/"
    name += c;
  }
  auto resolved = engine::DataFolders::Resolve(localPath, name);
  if (!resolved) return std::nullopt;
  return resolved->string();
}

// Needs a finished web request on the asset. Attach ignores the result, so a failed write costs
// only the local copy.
bool R2_AssetUpdater::UpdateLocal() {
  const auto file = LocalFileFor(config()->GetBasePath(Local), asset->assetId);
  if (!file) {
    LogWarning("Refusing to keep a local copy outside the local folder: {}", asset->assetId);
    return false;
  }
  if (!asset->www) return false;
  const std::string& body = asset->www->Body();
  if (!engine::DataFolders::WriteFile(*file, body.data(), body.size())) {
    LogWarning("Could not write the local copy {}", *file);
    return false;
  }
  return true;
}

void R2_AssetUpdater::TriggerComplete(const R2_Object& data) {
  SetPhase(US_Complete);
  // A background attempt can end after the asset is done; this test keeps it from being reported
  // twice.
  if (!asset->isDone()) asset->TriggerOnComplete(data);
}

void R2_AssetUpdater::TriggerError(bool critical, const std::string& message) {
  (void)critical;
  SetPhase(US_Error);
  if (!asset->isDone()) asset->TriggerOnError(message);
}

void R2_AssetUpdater::EndLoad() {
  ended = true;
  loader.reset();
  loaderChanged = false;
}

// Changes only the bits of the attempt that stopped, so the results of earlier attempts still
// count in UpdateState.
void R2_AssetUpdater::OnLoaderStop(int32_t mask, int32_t value) {
  status = (status & ~mask) | value;
  UpdateState();
}

}  // namespace spider::content
