/*
 * Fetches one theme package at a time, driven by polling. Get stores the request and asks for the
 * manifest; each Update then moves it on, from manifest to bundle to Finish, which runs one of the
 * two callbacks. Without calls to Update, a request never completes.
 */
#include "shell/theme_download.h"

#include <utility>

#include "base/log.h"
#include "content/r2_asset_bundle.h"

namespace spider::shell {

ThemeDownload::ThemeDownload(std::string basePath) : basePath_(std::move(basePath)) {}

ThemeDownload::~ThemeDownload() {
  // A transfer nobody waits for any more is not left running.
  if (running_ && bundle_) bundle_->Cancel();
}

std::string ThemeDownload::PackageOf(int32_t kind, int32_t id) {
  switch (kind) {
    case FrontCard: return "card/" + std::to_string(id);
    // Card backs share one package, so the id plays no part here.
    case BackCard: return "backCard";
    default: return "bg/bg" + std::to_string(id);
  }
}

void ThemeDownload::Get(int32_t kind, int32_t id, std::function<void()> onReady,
                        std::function<void(const std::string&)> onFail) {
  // The earlier request's onFail runs with "cancelled" before the new callbacks are stored.
  if (running_) Cancel();
  running_ = true;
  fromServer_ = false;
  kind_ = kind;
  id_ = id;
  package_ = PackageOf(kind, id);
  onReady_ = std::move(onReady);
  onFail_ = std::move(onFail);
  bundle_.reset();
  // The board loaded its theme through the same manifest: it is there already unless the
  // first one failed, and then this asks again.
  manifest_ = content::R2_AssetBundleManifest::Get(basePath_, "", true);
}

void ThemeDownload::Cancel() {
  if (!running_) return;
  if (bundle_) bundle_->Cancel();
  Finish(false, "cancelled");
}

void ThemeDownload::Update() {
  if (!running_) return;
  if (!bundle_) {
    if (!manifest_ || !manifest_->ended) return;
    if (!manifest_->dataT) {
      Finish(false, "no manifest: " + manifest_->error);
      return;
    }
    bundle_ = manifest_->LoadBundle(package_);
    if (!bundle_) {
      Finish(false, "the manifest has no package " + package_);
      return;
    }
  }
  // Once set, this stays until Finish, even after the transfer itself is over.
  if (bundle_->Downloading()) fromServer_ = true;
  if (!bundle_->ended) return;
  if (bundle_->isError() || !bundle_->dataT)
    Finish(false, bundle_->error.empty() ? "the package did not open" : bundle_->error);
  else
    Finish(true, {});
}

bool ThemeDownload::FromServer() const { return running_ && fromServer_; }
uint64_t ThemeDownload::BytesReceived() const { return bundle_ ? bundle_->BytesReceived() : 0; }
uint64_t ThemeDownload::BytesTotal() const { return bundle_ ? bundle_->BytesTotal() : 0; }

void ThemeDownload::Finish(bool ok, const std::string& why) {
  running_ = false;
  fromServer_ = false;
  // The callbacks are moved out and the state cleared before either is called, so a callback can
  // start a new Get without having it wiped afterwards.
  auto ready = std::move(onReady_);
  auto fail = std::move(onFail_);
  onReady_ = nullptr;
  onFail_ = nullptr;
  bundle_.reset();
  manifest_.reset();
  if (ok) {
    if (ready) ready();
    return;
  }
  // Logged before the callback, which may start another request and replace the package name.
  LogWarning("themes: {} not had ({})", package_, why);
  if (fail) fail(why);
}

}  // namespace spider::shell
