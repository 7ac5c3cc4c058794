#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "engine/tween.h"
#include "shell/player_services.h"
#include "shell/popup_base.h"
#include "shell/theme_download.h"
#include "shell/theme_previews.h"
#include "shell/themes_item.h"

namespace spider::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// What the themes dialog needs besides the player: the item pictures and the content
// server the packages come from.
struct ThemeShopServices {
  ThemePreviewFn preview;
  std::string contentBasePath;  // empty: packaged copies and the cache only
};

// The themes dialog (Popup_Store): card faces, card backs and tables in three tabs, bought
// with coins or stars and chosen with one press. An item whose pictures are not on this
// machine is downloaded first, with its progress, a cancel button and, when it fails, the
// item marked to get again; the board changes only once the package is in and verified.
class Themes2Dialog : public PopupBase {
 public:
  enum Type : int32_t { FrontCard = 0, BackCard = 1, Theme = 2 };

  Themes2Dialog(PlayerServices player, ThemeShopServices shop);
  ~Themes2Dialog() override;

  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomHide() override;
  void OnCustomLayout(bool portrait) override;
  void OnLanguageChange() override;
  void OnKey(const SDL_Event& e) override;
  std::string Title() const override;

  void ChangeUI(int32_t type);
  void OnClickItem(int32_t type, int32_t id);
  void CoinChange(const std::string& itemId, int32_t value);
  // The offer of coins for a rewarded video (typeText 0: after a shortage; 1: the plus button).
  void AskAdsToReceviceCoin(int32_t value, int typeText, std::function<void(bool)> onComplete);
  void CancelDownload();

  // ---- for tests ----
  int32_t CurrentTab() const { return currentTab_; }
  ThemesItem* Item(int32_t type, int32_t id) const;
  bool ItemPoint(int32_t type, int32_t id, engine::Vec2& world) const;
  bool TabPoint(int32_t type, engine::Vec2& world) const;
  bool DownloadShown() const;
  bool DownloadFailedShown() const;
  std::string DownloadText() const;
  float DownloadFill() const;
  bool CancelPoint(engine::Vec2& world) const;
  std::string CoinText() const;
  std::string StarText() const;
  bool CoinPlusShown() const;
  const ThemeDownload& Download() const { return *download_; }

 private:
  struct UIConfig {
    int32_t type = 0;
    std::string titleKey;
    engine::Text* titleText = nullptr;
    engine::Button* button = nullptr;
    engine::Node* highLight = nullptr;
  };
  static std::string TypeName(int32_t type);
  static std::string ItemKey(int32_t type, int32_t id) { return TypeName(type) + "_" + std::to_string(id); }
  const std::vector<int32_t>* PriceList(int32_t type) const;
  void InitItems();
  void ConnectController();
  void PlaceItems();
  void LoadPreviews();
  void RefreshWallet();
  void UpdateDownload(double dt);
  void ShowDownloadPanel(bool running, bool failed);
  void Select(int32_t type, int32_t id);
  void Buy(int32_t type, int32_t id);
  void OpenStages();
  void RunCoinAnimation(int32_t oldCoin, int32_t newCoin);
  void OnSelected(int32_t type, int32_t id);
  void OnBought(int32_t type, int32_t id);
  void Save();
  void Relabel();
  int32_t Coins() const;
  int32_t Stars() const;

  PlayerServices services_;
  ThemeShopServices shop_;
  std::unique_ptr<ThemeDownload> download_;
  engine::Node* panel_ = nullptr;
  engine::Text* titleText = nullptr;
  engine::Button* closeButton = nullptr;
  std::vector<UIConfig> UIConfigs;
  engine::Node* container = nullptr;
  engine::Node* coinPanel_ = nullptr;
  engine::Node* starPanel_ = nullptr;
  engine::Text* coinText = nullptr;
  engine::Text* starText = nullptr;
  engine::Button* plusButton = nullptr;
  engine::Button* starPlusButton = nullptr;
  engine::Node* downloadPanel_ = nullptr;
  engine::Text* downloadText_ = nullptr;
  engine::Node* barTrack_ = nullptr;
  engine::Image* barFill_ = nullptr;
  engine::Button* cancelButton_ = nullptr;
  std::map<std::string, std::unique_ptr<ThemesItem>> dictItem;
  std::vector<ThemesItem*> order_;  // creation order, for the keyboard
  std::map<std::string, bool> getAgain_;
  bool init = false;
  bool portrait_ = true;
  bool downloadFailed_ = false;
  int32_t currentTab_ = FrontCard;
  engine::Tween currentSequence;
  std::vector<ScopedConnection> connections_;
  ScopedConnection update_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // previews may come after the end
};

}  // namespace spider::shell
