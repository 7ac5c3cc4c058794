/*
 * Runs asset requests through their life, one pass a frame. Load puts a request in pending; Update
 * moves it to queue, wraps it in an updater in loadingList, and on completion keeps that updater
 * in updateList while it still has refresh work. Requests sharing a global id are loaded once: the
 * first one loads, the others wait in loadingGlobalIds or take the result from map. One instance
 * is live at a time, and it owns the shared services, base paths and download limits until it is
 * destroyed.
 */
#include "content/resources2.h"

#include <algorithm>

#include "base/log.h"
#include "content/lzma_codec.h"
#include "content/r2_asset_bundle.h"
#include "engine/app.h"
#include "engine/data_folders.h"

namespace spider::content {

namespace {
Resources2*& Instance() {
  static Resources2* instance = nullptr;
  return instance;
}
}  // namespace

Resources2* Resources2::Api() { return Instance(); }

// Passing true also makes these base paths the updater's shared ones.
void Resource2Config::Apply(Resources2& resources) const { resources.SetConfig(Config, true); }

// The first instance claims the slot; a later one returns before touching any shared state. The
// services in force before are remembered so the destructor can put them back.
Resources2::Resources2(R2_Services services, std::optional<R2_Config> config) {
  if (Instance()) {
    destroyed_ = true;
    return;
  }
  Instance() = this;
  previousServices_ = R2_Services::Current();
  if (!services.http) {
    ownHttp_ = std::make_unique<engine::HttpClient>();
    services.http = ownHttp_.get();
  }
  R2_Services::Current() = services;
  if (config) {
    SetConfig(*config, true);
  } else {
    // Without a configuration the updater's shared base paths are adopted as they are, and only
    // the default limits are applied.
    config_.urlConfig = R2_AssetUpdater::config();
    ApplyDownloadLimits();
  }
}

Resources2::~Resources2() {
  // An inert second instance set up nothing, so clearing here would wipe the state of the live
  // one.
  if (destroyed_) return;
  runner_.StopAll();
  R2_Routine::ResetAll();
  R2_AssetBundleManifest::ResetAll();
  R2_Group::openedGroups().clear();
  R2_Group::groupMap().clear();
  R2_Log::logs().clear();
  R2_AssetUpdater::config() = std::make_shared<R2_URLConfig>();
  R2_URLConfig::loggedDefaultWebPath = false;
  R2_Services::Current() = previousServices_;
  Instance() = nullptr;
}

void Resources2::Attach(engine::App& app) {
  // The connection may outlast this instance; the weak reference expires with alive_ and turns
  // later frames into no-ops.
  std::weak_ptr<int> alive = alive_;
  app.onUpdate.Connect([this, alive](double dt) {
    if (!alive.expired()) Update(dt);
  });
}

void Resources2::SetConfig(R2_Config r2Config, bool applyAssetUpdater) {
  config_ = std::move(r2Config);
  // After this line urlConfig is filled from the shared one if the caller gave none, so the next
  // line does not replace the shared paths with null.
  if (!config_.urlConfig) config_.urlConfig = R2_AssetUpdater::config();
  if (applyAssetUpdater) R2_AssetUpdater::config() = config_.urlConfig;
  ApplyDownloadLimits();
}

// The limits are static fields of the loader classes, so a change applies to loads of all
// requests, not only to new ones made here.
void Resources2::ApplyDownloadLimits() {
  R2_AssetBundleManifest::downloadLimits = config_.manifestLimits;
  R2_AssetBundle::downloadLimits = config_.packageLimits;
  R2_WebLoader::downloadLimits = config_.packageLimits;
}

// None means the asset has no id, NotFound that the id is free, Valid that it is registered with
// the same type and asset id, and Invalid that another asset holds it.
R2_GlobalId Resources2::CheckGlobalId(const R2_Asset& asset) const {
  if (asset.globalId.empty()) return R2_GlobalId::None;
  const auto it = map.find(asset.globalId);
  if (it == map.end()) return R2_GlobalId::NotFound;
  const R2_Asset& registered = *it->second;
  if (registered.typeT == asset.typeT && registered.assetId == asset.assetId) return R2_GlobalId::Valid;
  LogWarning("Duplicated globalId <{}> found with \n{} url={}{} url={}", asset.globalId, registered.typeT.name, registered.assetId,
               asset.typeT.name, asset.assetId);
  return R2_GlobalId::Invalid;
}

std::shared_ptr<R2_Asset> Resources2::GetAsset(const std::string& globalId) const {
  const auto it = map.find(globalId);
  return it == map.end() ? nullptr : it->second;
}

// Finishes a request with the result of another that shares its global id, without loading. Links,
// progress and the validated mark are set before the callbacks fire, so a handler sees the copy in
// its final state.
void Resources2::HandOver(const std::shared_ptr<R2_Asset>& source, const std::shared_ptr<R2_Asset>& copy) {
  copy->www = source->www;
  copy->error = source->error;
  copy->wSelfLoaded = source->wSelfLoaded;
  copy->wSelfTotal = source->wSelfTotal;
  copy->validated = true;
  copy->TriggerOnStart();
  copy->TriggerOnComplete(source->loadedData);
}

void Resources2::StartLoader(R2_AssetUpdater& updater) {
  // Cleared so that the next pass does not start the same loader a second time.
  updater.loaderChanged = false;
  if (updater.loader) runner_.Start(updater.loader->Load(updater.loader));
}

// Takes every request that is due and may start out of pending, and sends it to the queue, to a
// finished result or to the waiting list of its global id.
void Resources2::MovePendingToQueue() {
  const double now = R2_Clock::Now();
  bool moved = false;
  // Walked from the end, so erasing an entry does not shift those still to be visited.
  for (size_t i = pending.size(); i-- > 0;) {
    auto asset = pending[i];
    if (asset->stLoadTime > now) {
      LogWarning("wait! {} > {}", asset->stLoadTime, now);
      continue;
    }
    if (!asset->canStart()) continue;
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    moved = true;
    if (asset->globalId.empty()) {
      queue.push_back(asset);
    } else if (auto found = map.find(asset->globalId); found != map.end()) {
      HandOver(found->second, asset);
    } else if (auto waiting = loadingGlobalIds.find(asset->globalId); waiting != loadingGlobalIds.end()) {
      waiting->second.push_back(asset);
    } else {
      // Creates an empty waiting list, which marks this id as being loaded; later requests with
      // the id join it instead of loading again.
      loadingGlobalIds[asset->globalId];
      queue.push_back(asset);
    }
  }
  if (moved) {
    // Ascending, because Update takes from the back: priorities 1, 5, 3 become 1, 3, 5 and 5
    // starts first. Among equals moved in one pass the older request starts first, as pending was
    // walked backwards.
    std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
  }
  // An id can be registered while a request sits in the queue; such a request is served from map
  // and needs no loader.
  for (size_t i = queue.size(); i-- > 0;) {
    auto asset = queue[i];
    if (CheckGlobalId(*asset) == R2_GlobalId::Valid) {
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
      HandOver(map[asset->globalId], asset);
    }
  }
}

void Resources2::Update(double dt) {
  if (destroyed_) return;
  ++pass_;
  // Renewed before the loader tasks step, as they spend this frame's decompression.
  canDecompress = true;
  // Routines and loader tasks step first, so that a request finishing now hands its result
  // to the requests sharing its global id in this same pass.
  R2_Routine::StepAll(pass_);
  runner_.Update(dt);

  // Background refreshes: ended ones are dropped, and a loader swapped in by the updater is
  // started.
  for (size_t i = updateList.size(); i-- > 0;) {
    auto updater = updateList[i];
    if (updater->ended) {
      updateList.erase(updateList.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (updater->loaderChanged) {
      StartLoader(*updater);
    }
  }

  for (size_t i = loadingList.size(); i-- > 0;) {
    auto updater = loadingList[i];
    auto& asset = updater->asset;
    if (asset->isComplete()) {
      if (!asset->globalId.empty()) {
        if (auto waiting = loadingGlobalIds.find(asset->globalId); waiting != loadingGlobalIds.end()) {
          // The list is moved out before its entry is erased, so it stays alive while the
          // callbacks of the waiting requests run.
          const auto waiters = std::move(waiting->second);
          loadingGlobalIds.erase(waiting);
          for (const auto& w : waiters) {
            if (w == asset) Log("Should not add self to loadingGlobalIds list!");
            else HandOver(asset, w);
          }
        }
        // Only a free id is registered; an asset already holding the id is kept. A failed asset is
        // not registered, so a later request for its id loads afresh.
        if (CheckGlobalId(*asset) == R2_GlobalId::NotFound) map[asset->globalId] = asset;
      }
      loadingList.erase(loadingList.begin() + static_cast<std::ptrdiff_t>(i));
      if (!updater->ended) updateList.push_back(updater);
    } else if (asset->isError()) {
      if (auto waiting = loadingGlobalIds.find(asset->globalId); !asset->globalId.empty() && waiting != loadingGlobalIds.end()) {
        // Those waiting for the same asset fail with it rather than wait for ever.
        const auto waiters = std::move(waiting->second);
        loadingGlobalIds.erase(waiting);
        for (const auto& w : waiters) {
          if (w == asset) continue;
          w->validated = true;
          w->TriggerOnStart();
          w->TriggerOnError(asset->error);
        }
      }
      loadingList.erase(loadingList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      if (updater->status == US_Idle) updater->StartLoad();
      if (updater->loaderChanged) StartLoader(*updater);
    }
  }

  // Refreshes take up slots as well: with maxLoaders 5, two refreshing and one loading leave room
  // for 2 starts. With no room, pending is not looked at in this pass.
  const int count = config_.maxLoaders <= 0 ? 10 : config_.maxLoaders - static_cast<int>(updateList.size() + loadingList.size());
  if (count > 0) {
    MovePendingToQueue();
    for (int n = 0; n < count && !queue.empty(); ++n) {
      auto asset = queue.back();
      queue.pop_back();
      asset->validated = true;
      auto updater = std::make_shared<R2_AssetUpdater>(asset);
      loadingList.push_back(updater);
      // Started in the pass that wraps it: a cached package then opens a frame sooner.
      updater->StartLoad();
      if (updater->loaderChanged) StartLoader(*updater);
    }
  }

  // Only an own client is stepped; one passed in by the host is left to the host.
  if (ownHttp_) ownHttp_->Step();
}

void Resources2::Crypt(std::vector<uint8_t>& bytes, const std::string& key) { R2_Crypt(bytes, key); }

// True means the frame's turn was used, not that decoding worked. After a failed read or decode
// the output is deleted, so an old file is not taken for the new result.
bool Resources2::DeCompress(const std::string& src, const std::string& output) {
  if (!canDecompress) return false;
  canDecompress = false;
  auto bytes = engine::DataFolders::ReadFile(src);
  std::string why = "cannot read " + src;
  auto plain = bytes ? LzmaCodec::Decompress(*bytes, &why) : std::nullopt;
  if (!plain) {
    LogWarning("DeCompress {}: {}", src, why);
    engine::DataFolders::Delete(output);
    return true;
  }
  if (!engine::DataFolders::WriteFile(output, plain->data(), plain->size())) LogWarning("DeCompress: cannot write {}", output);
  return true;
}

// Shares canDecompress with DeCompress, so a frame has one whole decompression or one slice,
// whichever asks first. An empty job means not started yet.
bool Resources2::DeCompressSlice(std::unique_ptr<LzmaCodec::Decoder>& job, const std::string& src, const std::string& output) {
  if (!canDecompress) return false;
  canDecompress = false;
  auto fail = [&](const std::string& why) {
    LogWarning("DeCompress {}: {}", src, why);
    engine::DataFolders::Delete(output);
    // Dropping the job lets the same variable start a new decompression later.
    job.reset();
    return true;
  };
  if (!job) {
    auto bytes = engine::DataFolders::ReadFile(src);
    if (!bytes) return fail("cannot read " + src);
    std::string why;
    // The decoder takes over the packed bytes, so the source is read only at the first slice.
    job = LzmaCodec::Decoder::Start(std::move(*bytes), &why);
    if (!job) return fail(why);
  }
  switch (job->Step()) {
    // The job stays with the caller, who must pass it again in a later frame to go on.
    case LzmaCodec::Decoder::Status::More: return false;
    case LzmaCodec::Decoder::Status::Failed: return fail(job->Error());
    case LzmaCodec::Decoder::Status::Done: break;
  }
  const auto plain = job->Take();
  job.reset();
  if (!engine::DataFolders::WriteFile(output, plain.data(), plain.size())) LogWarning("DeCompress: cannot write {}", output);
  return true;
}

// Not tied to the once-a-frame turn. An empty result from the encoder counts as failure, and then
// nothing is written.
bool Resources2::Compress(const std::string& src, const std::string& output) {
  auto bytes = engine::DataFolders::ReadFile(src);
  if (!bytes) return false;
  const auto packed = LzmaCodec::Compress(*bytes);
  return !packed.empty() && engine::DataFolders::WriteFile(output, packed.data(), packed.size());
}

std::string Resources2::getDebugListString() const {
  return "pending: " + std::to_string(pending.size()) + "  queue: " + std::to_string(queue.size()) +
         "  updateList: " + std::to_string(updateList.size());
}

void Resources2::DebugList() const {
  Log("Assetbundle:: ==== pending");
  // A request without a url is listed by its asset id.
  for (const auto& a : pending) Log("{}", a->url.empty() ? a->assetId : a->url);
  Log("Assetbundle:: ==== queue");
  for (const auto& a : queue) Log("{}", a->url.empty() ? a->assetId : a->url);
  Log("Assetbundle:: ==== updateList");
  for (const auto& u : updateList) Log("{}", u->asset->url);
}

}  // namespace spider::content
