/*
 * Shows the game's own advertisements, from a built-in list that the server's list may replace,
 * and reports to a listener as an ad network would. For each kind, Load marks an ad as ready, Show
 * uses that mark up and hands the next ad to the presenter, and the presenter's callbacks become
 * listener events. Load results and failed shows are queued and delivered by Update, so it must be
 * called each frame and the listener is not called back from inside Load or Show for them.
 */
#include "services/house_ad_provider.h"

#include "base/log.h"
#include "services/server_api.h"
#include "services/service_settings.h"

namespace spider::services {

namespace {
int Index(AdKind kind) { return kind == AdKind::Interstitial ? 0 : 1; }
bool KnownAction(const std::string& a) { return a == "daily" || a == "themes" || a == "stages" || a == "classic"; }
}  // namespace

// Takes either an object with an "ads" array or the bare array. A bad entry is counted and left
// out while the others are kept; anything that is not an array counts as one skipped. skipped may
// be null.
std::vector<HouseAd> ParseHouseAds(const nlohmann::json& json, int* skipped) {
  std::vector<HouseAd> ads;
  int bad = 0;
  const nlohmann::json* list = json.is_object() && json.contains("ads") ? &json["ads"] : &json;
  if (!list->is_array()) {
    if (skipped) *skipped = 1;
    return ads;
  }
  for (const auto& a : *list) {
    try {
      HouseAd ad;
      ad.id = a.at("id").get<std::string>();
      const std::string kind = a.at("kind").get<std::string>();
      ad.title = a.at("title").get<std::string>();
      ad.text = a.value("text", std::string());
      ad.action = a.at("action").get<std::string>();
      // A missing length means 5 seconds; values outside 1 to 30 are refused below, not clamped.
      ad.seconds = a.value("seconds", 5);
      if (kind != "interstitial" && kind != "rewarded") throw std::invalid_argument("kind");
      ad.kind = kind == "rewarded" ? AdKind::Rewarded : AdKind::Interstitial;
      if (!IsServerId(ad.id) || !KnownAction(ad.action) || ad.title.empty() || ad.title.size() > 200 ||
          ad.text.size() > 400 || ad.seconds < 1 || ad.seconds > 30)
        throw std::invalid_argument("value");
      ads.push_back(std::move(ad));
    } catch (const std::exception&) {
      ++bad;
    }
  }
  if (skipped) *skipped = bad;
  return ads;
}

HouseAdProvider::HouseAdProvider(std::vector<HouseAd> builtIn, HouseAdPresenter presenter, engine::HttpClient* http,
                                 std::string adsUrl)
    : ads_(std::move(builtIn)), presenter_(std::move(presenter)), http_(http), adsUrl_(std::move(adsUrl)) {}

void HouseAdProvider::Initialize(std::function<void()> onInitialized) {
  if (!http_ || adsUrl_.empty()) {
    Later(std::move(onInitialized));
    return;
  }
  ServerApi api(*http_, adsUrl_);
  api.Call("GET", "/v1/ads", nullptr, "", [this, alive = alive_, done = std::move(onInitialized)](const ApiResult& r) {
    if (!*alive) return;
    if (r.Ok()) {
      int skipped = 0;
      auto fresh = ParseHouseAds(r.body, &skipped);
      if (skipped) LogWarning("ads: {} advertisement(s) of the server not well formed; left out", skipped);
      // An empty or wholly malformed list does not replace the current one, so the built-in ads
      // stay. onInitialized runs after a failed request too.
      if (!fresh.empty()) ads_ = std::move(fresh);
    }
    if (done) done();
  }, 10.0);
}

// Whether an ad of the kind exists is settled now, but the ready mark and the answer come with the
// next Update.
void HouseAdProvider::Load(AdKind kind) {
  bool any = false;
  for (const auto& ad : ads_) any = any || ad.kind == kind;
  Later([this, kind, any] {
    loaded_[Index(kind)] = any;
    if (any && listener_.onLoaded) listener_.onLoaded(kind);
    if (!any && listener_.onLoadFailed) listener_.onLoadFailed(kind, "no advertisement of that kind");
  });
}

bool HouseAdProvider::IsReady(AdKind kind) const { return loaded_[Index(kind)] && !showing_; }

// Takes the ads of a kind in turn: three ads give 0, 1, 2, 0. The counter is reduced only when
// used, so it still fits after the list changed length.
std::optional<HouseAd> HouseAdProvider::Next(AdKind kind) {
  std::vector<const HouseAd*> of;
  for (const auto& ad : ads_)
    if (ad.kind == kind) of.push_back(&ad);
  if (of.empty()) return std::nullopt;
  size_t& n = next_[Index(kind)];
  return *of[n++ % of.size()];
}

void HouseAdProvider::Show(AdKind kind) {
  auto ad = IsReady(kind) ? Next(kind) : std::nullopt;
  // The mark is used up even if the show fails, so another Load is needed before the next one.
  loaded_[Index(kind)] = false;
  HouseAdView view;
  view.onShown = [this, alive = alive_, kind] {
    if (*alive && listener_.onDisplayed) listener_.onDisplayed(kind);
  };
  view.onClosed = [this, alive = alive_, kind, action = ad ? ad->action : std::string()](bool watched, bool took) {
    if (!*alive) return;
    showing_ = false;
    // The reward is reported before the hiding, so a listener that settles its answer when the ad
    // is hidden already knows of it. The ad's action comes last, when the listener has finished.
    if (kind == AdKind::Rewarded && watched && listener_.onRewardReceived) listener_.onRewardReceived();
    if (listener_.onHidden) listener_.onHidden(kind);
    if (took && onAction) onAction(action);
  };
  // The presenter returns whether it took the ad. No ready ad, no presenter or a refusal all lead
  // to onDisplayFailed in the next Update.
  showing_ = ad && presenter_ && presenter_(*ad, view);
  if (!showing_)
    Later([this, kind] {
      if (listener_.onDisplayFailed) listener_.onDisplayFailed(kind);
    });
}

void HouseAdProvider::Update(double) {
  // The queue is moved out first: a function that queues another, such as a listener calling Load
  // again, adds to the next frame's list and does not disturb this loop.
  auto due = std::move(queue_);
  queue_.clear();
  for (auto& fn : due) fn();
}

}  // namespace spider::services
