#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/ad_provider.h"

namespace spider::engine {
class HttpClient;
}

namespace spider::services {

// One of our own advertisements: another way to play, the daily challenge, the themes.
struct HouseAd {
  std::string id;
  AdKind kind = AdKind::Interstitial;
  std::string title, text;  // localization keys (or plain text from the server)
  std::string action;       // daily, themes, stages, classic
  int32_t seconds = 5;
};

// The list as the content or the server gives it; entries that are not well formed are
// left out (and counted in skipped).
std::vector<HouseAd> ParseHouseAds(const nlohmann::json& json, int* skipped = nullptr);

// What the screen does with an ad: shows it full-screen and reports back. Answers false when
// it cannot show one now.
struct HouseAdView {
  std::function<void()> onShown;
  // watched: the countdown ran to its end. action: the player took the ad's offer.
  std::function<void(bool watched, bool action)> onClosed;
};
using HouseAdPresenter = std::function<bool(const HouseAd& ad, HouseAdView view)>;

// The ad network of an offline game: our own advertisements from the content, refreshed from
// `GET /v1/ads` when an address is configured (the content's list stays when the server
// cannot be had or answers nonsense).
class HouseAdProvider : public IAdProvider {
 public:
  HouseAdProvider(std::vector<HouseAd> builtIn, HouseAdPresenter presenter, engine::HttpClient* http = nullptr,
                  std::string adsUrl = "");

  void Initialize(std::function<void()> onInitialized) override;
  void SetListener(Listener listener) override { listener_ = std::move(listener); }
  void Load(AdKind kind) override;
  bool IsReady(AdKind kind) const override;
  void Show(AdKind kind) override;
  void Update(double dt) override;

  // The player took an ad's offer (after it closed).
  std::function<void(const std::string& action)> onAction;
  const std::vector<HouseAd>& Ads() const { return ads_; }

 private:
  void Later(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
  std::optional<HouseAd> Next(AdKind kind);

  std::vector<HouseAd> ads_;
  HouseAdPresenter presenter_;
  engine::HttpClient* http_;
  std::string adsUrl_;
  Listener listener_;
  bool loaded_[2] = {false, false};
  size_t next_[2] = {0, 0};
  bool showing_ = false;
  std::vector<std::function<void()>> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~HouseAdProvider() override { *alive_ = false; }
};

}  // namespace spider::services
