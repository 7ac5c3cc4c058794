/*
 * Runs the themes dialog, where card faces, card backs and tables are bought with coins or stars
 * and put on. A tap on an item leads either to a purchase question and Buy, or to Select, which
 * gets the content package first and asks the controller for the change only when it is ready.
 * Item statuses then follow the controller's signals, not the taps. Widgets are built once and
 * placed again on each layout; items are made at the first show that has a model. dictItem owns
 * them, and order_ points to the same items in the order they were made.
 */
#include "shell/themes_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "profile/profile_model.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;
using Status = ThemesItem::ItemStatus;

// The fixed offsets in OnCustomLayout are measured for these two sizes, so a change here has to be
// carried through there.
constexpr Vec2 kPortraitPanel{980, 1640};
constexpr Vec2 kLandscapePanel{1480, 840};
constexpr Color kPill = Color::Hex(0xECEFF1);
constexpr Color kFail = Color::Hex(0xC62828);

// "812 KB", "4.3 MB": what a player reads of a download.
std::string Bytes(uint64_t n) {
  char text[32];
  // Kilobytes round up, so a single byte reads "1 KB" and only zero reads "0 KB". From 1,048,576
  // bytes on it is megabytes with one decimal: 1,572,864 gives "1.5 MB".
  if (n < 1024 * 1024)
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((n + 1023) / 1024));
  else
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(n) / (1024.0 * 1024.0));
  return text;
}

std::string Format(std::string text, const std::string& a, const std::string& b = {}) {
  // Only the first "{0}" and the first "{1}" are replaced. A text without them passes unchanged,
  // and with b left out "{1}" simply disappears.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

void StyleTab(engine::Button& tab, bool active) {
  auto* plate = tab.GetNode().GetComponent<engine::Image>();
  const Color color = active ? kit::kAccent : kit::kSecondary;
  plate->color = Color::White();
  tab.normalColor = color;
  tab.pressedColor = Lerp(color, Color::Black(), 0.12f);
  tab.disabledColor = color;
  // The state is flipped and put back, so the tab ends as interactable as it was. This comes after
  // the colours, so that whatever the button does on a change of state uses the new ones.
  const bool on = tab.Interactable();
  tab.SetInteractable(!on);
  tab.SetInteractable(on);
}

engine::Button& AddRoundIcon(engine::TextureCache& textures, engine::Node& parent, const char* name,
                             const presentation::ArtReader& art, const std::string& icon, Color color) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {64, 64});
  auto& disc = node.AddComponent<engine::Image>();
  // A corner radius of half the side turns the 64 by 64 square into a circle.
  disc.SetTexture(kit::RoundedRect(textures, 64, 64, 32));
  auto& button = node.AddComponent<engine::Button>();
  button.normalColor = color;
  button.pressedColor = Lerp(color, Color::Black(), 0.15f);
  engine::Node& glyph = node.AddChild("Icon");
  glyph.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
  auto& image = glyph.AddComponent<engine::Image>();
  // The glyph lies over the disc and is no pointer target, so a tap on it still reaches the
  // button.
  image.raycastTarget = false;
  if (art) image.SetSprite(art(icon));
  return button;
}

}  // namespace

// The address is read from the member, since the parameter has been moved from by then. This needs
// shop_ to be declared before download_ in the class.
Themes2Dialog::Themes2Dialog(PlayerServices player, ThemeShopServices shop)
    : services_(std::move(player)), shop_(std::move(shop)), download_(std::make_unique<ThemeDownload>(shop_.contentBasePath)) {}

// The coin count's callbacks write to this dialog's text, so it must not outlive the dialog.
Themes2Dialog::~Themes2Dialog() { currentSequence.Kill(); }

// The name is also part of the item keys: ChangeUI picks a tab's items by this name and an
// underscore, so it has to agree with what ItemKey makes. Any value but the first two counts as a
// table.
std::string Themes2Dialog::TypeName(int32_t type) {
  switch (type) {
    case FrontCard: return "FrontCard";
    case BackCard: return "BackCard";
    default: return "Theme";
  }
}

// The position in the list is the item's id, so its length also sets how many items a tab gets.
// The pointer leads into the controller's own prices and is null without a controller.
const std::vector<int32_t>* Themes2Dialog::PriceList(int32_t type) const {
  GameController* controller = services_.Controller();
  if (!controller) return nullptr;
  switch (type) {
    case FrontCard: return &controller->prices.faces;
    case BackCard: return &controller->prices.backs;
    default: return &controller->prices.themes;
  }
}

// Without a model the wallet reads as zero.
int32_t Themes2Dialog::Coins() const {
  const GameModel* model = services_.Model();
  return model ? model->GetItemAmount(ItemName::COIN) : 0;
}

int32_t Themes2Dialog::Stars() const {
  const GameModel* model = services_.Model();
  return model ? model->StarRemain() : 0;
}

// Builds the nodes and connects the buttons. Many positions are left empty here because
// OnCustomLayout sets them for the current orientation.
void Themes2Dialog::OnCustomAwake() {
  auto& textures = App().Textures();
  const presentation::ArtReader& art = services_.art;
  kit::AddDim(Root());
  panel_ = &Root().AddChild("Panel");
  panel_->AddComponent<engine::Image>().color = kit::kPanel;
  titleText = &kit::AddText(*panel_, "Title", "", kit::kTitleSize, kit::kInk, {700, 96}, {});
  closeButton = &kit::AddCloseButton(textures, *panel_);
  closeButton->onClick.Connect([this] {
    // Closing needs this dialog on top and not already on its way out, so a second tap during the
    // hiding does nothing.
    if (Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) Manager().HidePopup(true);
  });

  // The wallet: coins (more for a video) and stars (more from the stages).
  auto pill = [&](const char* name, const std::string& icon, engine::Text*& text) -> engine::Node& {
    engine::Node& node = panel_->AddChild(name);
    node.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {360, 84});
    auto& plate = node.AddComponent<engine::Image>();
    plate.SetTexture(kit::RoundedRect(textures, 360, 84, 42));
    plate.color = kPill;
    plate.raycastTarget = false;
    engine::Node& iconNode = node.AddChild("Icon");
    iconNode.SetRect({0, 0.5f}, {0.5f, 0.5f}, {60, 60}, {46, 0});
    auto& image = iconNode.AddComponent<engine::Image>();
    image.raycastTarget = false;
    if (art) image.SetSprite(art(icon));
    // text is a reference to the caller's member, so this assignment is what fills coinText and
    // starText.
    text = &kit::AddText(node, "Amount", "0", kit::kBodySize, kit::kInk, {190, 84}, {-10, 0});
    text->alignment = engine::Alignment::MiddleLeft;
    text->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {190, 84}, {90, 0});
    return node;
  };
  coinPanel_ = &pill("Coins", "ui/coin_small", coinText);
  starPanel_ = &pill("Stars", "ui/star_small", starText);
  plusButton = &AddRoundIcon(textures, *coinPanel_, "Plus", art, "icons/icon_plus", kit::kAccent);
  plusButton->GetNode().SetRect({1, 0.5f}, {0.5f, 0.5f}, {64, 64}, {-44, 0});
  plusButton->onClick.Connect([this] {
    Manager().PlayButtonSound();
    const GameModel* model = services_.Model();
    // The amount is read once, at the tap, so the question, the reward and the count on screen all
    // use the same figure.
    const int32_t amount = model ? model->Settings().CoinOfAds : 0;
    AskAdsToReceviceCoin(amount, 1, [this, amount](bool paid) {
      // The reward is in the wallet by the time this runs, so the old total is worked out
      // backwards: with 250 coins after a reward of 50, the count goes from 200 to 250.
      if (paid) RunCoinAnimation(Coins() - amount, Coins());
    });
  });
  starPlusButton = &AddRoundIcon(textures, *starPanel_, "Plus", art, "icons/icon_plus", Color::Hex(0xF9A825));
  starPlusButton->GetNode().SetRect({1, 0.5f}, {0.5f, 0.5f}, {64, 64}, {-44, 0});
  starPlusButton->onClick.Connect([this] {
    Manager().PlayButtonSound();
    OpenStages();
  });

  for (int32_t type : {FrontCard, BackCard, Theme}) {
    UIConfig config;
    config.type = type;
    config.titleKey = type == FrontCard  ? "Popup_Theme_tab_FrontCard"
                      : type == BackCard ? "Popup_Theme_tab_BackCard"
                                         : "Popup_Theme_tab_Theme";
    config.button = &kit::AddButton(textures, *panel_, "Tab" + TypeName(type), kit::Tr(config.titleKey), {290, 96}, {},
                                    kit::kSecondary, 36);
    // The text is found by its child name "Label", here as well as in OnCustomLayout and Relabel,
    // so the button kit has to keep that name.
    config.titleText = config.button->GetNode().FindChild("Label")->GetComponent<engine::Text>();
    config.highLight = &config.button->GetNode().AddChild("HighLight");
    auto& mark = config.highLight->AddComponent<engine::Image>();
    mark.raycastTarget = false;
    mark.color = Color::Hex(0xFFFFFF, 0.9f);
    config.button->onClick.Connect([this, type] {
      Manager().PlayButtonSound();
      ChangeUI(type);
    });
    // The config is copied into the list, but it holds pointers to the nodes, so the copy drives
    // the same button, label and highlight.
    UIConfigs.push_back(config);
  }
  container = &panel_->AddChild("Container");

  // The download under way: what has come, a bar, a way to stop it.
  downloadPanel_ = &panel_->AddChild("Download");
  auto& back = downloadPanel_->AddComponent<engine::Image>();
  back.color = kPill;
  back.raycastTarget = false;
  downloadText_ = &kit::AddText(*downloadPanel_, "Text", "", kit::kSmallSize, kit::kInk, {600, 56}, {});
  downloadText_->wrap = true;
  barTrack_ = &downloadPanel_->AddChild("Bar");
  auto& track = barTrack_->AddComponent<engine::Image>();
  track.raycastTarget = false;
  if (art) track.SetSprite(art("ui/bar_track"));
  engine::Node& fill = barTrack_->AddChild("Fill");
  fill.Stretch();
  barFill_ = &fill.AddComponent<engine::Image>();
  barFill_->raycastTarget = false;
  if (art) barFill_->SetSprite(art("ui/bar_fill"));
  barFill_->fillAmount = 0;
  cancelButton_ = &kit::AddButton(textures, *downloadPanel_, "Cancel", kit::Tr("Btn_cancel"), {220, 80}, {},
                                  kit::kSecondary, kit::kSmallSize + 4);
  cancelButton_->onClick.Connect([this] {
    Manager().PlayButtonSound();
    CancelDownload();
  });
  // Hidden until ShowDownloadPanel has a running or a failed download to tell of.
  downloadPanel_->SetActive(false);

  // The download goes on (and its item is chosen) after the dialog is closed.
  update_ = App().onUpdate.Connect([this](double dt) { UpdateDownload(dt); });
}

void Themes2Dialog::OnCustomLayout(bool portrait) {
  portrait_ = portrait;
  auto& textures = App().Textures();
  const Vec2 size = portrait ? kPortraitPanel : kLandscapePanel;
  panel_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  panel_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(textures, static_cast<int>(size.x), static_cast<int>(size.y), 40));
  // Positions count from the panel's middle, so its upper edge is at half the height: 820 in
  // portrait, 420 in landscape. The title then sits at 736 or 356.
  const float top = size.y / 2;
  titleText->GetNode().SetAnchoredPosition({0, top - (portrait ? 84.0f : 64.0f)});
  const Vec2 tab = portrait ? Vec2{290, 96} : Vec2{330, 92};
  for (size_t i = 0; i < UIConfigs.size(); ++i) {
    engine::Node& node = UIConfigs[i].button->GetNode();
    const float f = static_cast<float>(i);
    node.SetSizeDelta(tab);
    node.GetComponent<engine::Image>()->SetTexture(
        kit::RoundedRect(textures, static_cast<int>(tab.x), static_cast<int>(tab.y), static_cast<int>(tab.y / 2)));
    node.FindChild("Label")->SetSizeDelta({tab.x - 20, tab.y});
    // Portrait puts the tabs in a row at x -305, 0 and 305. Landscape stacks them on the left at y
    // 50, -60 and -170.
    node.SetAnchoredPosition(portrait ? Vec2{(f - 1) * 305, top - 318} : Vec2{-545, top - 370 - f * 110});
    UIConfigs[i].highLight->SetRect({0.5f, 0}, {0.5f, 0}, {tab.x * 0.4f, 6}, {0, 10});
    UIConfigs[i].highLight->GetComponent<engine::Image>()->SetTexture(kit::RoundedRect(textures, static_cast<int>(tab.x * 0.4f), 6, 3));
  }
  if (portrait) {
    coinPanel_->SetAnchoredPosition({-200, top - 196});
    starPanel_->SetAnchoredPosition({200, top - 196});
  } else {
    coinPanel_->SetAnchoredPosition({-545, top - 160});
    starPanel_->SetAnchoredPosition({-545, top - 260});
  }
  // In landscape the grid is 1060 wide around x 170, so it begins at -360. The tabs on the left
  // are 330 wide around -545 and end at -380, which leaves 20 between them.
  const Vec2 grid = portrait ? Vec2{920, 980} : Vec2{1060, 580};
  container->SetRect({0.5f, 1}, {0.5f, 1}, grid, portrait ? Vec2{0, -396} : Vec2{170, -122});
  const Vec2 dl = portrait ? Vec2{900, 160} : Vec2{1060, 150};
  downloadPanel_->SetRect({0.5f, 0}, {0.5f, 0}, dl, portrait ? Vec2{0, 44} : Vec2{170, 30});
  downloadPanel_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(textures, static_cast<int>(dl.x), static_cast<int>(dl.y), 28));
  // In portrait the bar runs from 30 to 600 of the 900 wide panel, and the cancel button begins at
  // 640. A wider button needs a shorter bar.
  barTrack_->SetRect({0, 0}, {0, 0}, {dl.x - 330, 40}, {30, 28});
  cancelButton_->GetNode().SetRect({1, 0}, {1, 0}, {230, 80}, {-30, 10});
  // Both calls come last because they read sizes set above: the notice takes its width from the
  // download panel, and the items take their columns from the container.
  ShowDownloadPanel(download_->FromServer(), downloadFailed_);
  PlaceItems();
}

void Themes2Dialog::PlaceItems() {
  const int columns = portrait_ ? 4 : 5;
  const Vec2 item = portrait_ ? Vec2{205, 300} : Vec2{190, 262};
  // The container's width is shared out evenly: 920 over 4 columns gives cells of 230 for items
  // 205 wide, and 1060 over 5 gives 212 for items 190 wide.
  const float cellW = container->SizeDelta().x / static_cast<float>(columns);
  const float pitch = item.y + (portrait_ ? 24.0f : 20.0f);
  // Each type counts from zero on its own. The three tabs share one container and only one of them
  // is shown, so each fills the grid from the top left.
  std::map<int32_t, int> index;
  for (ThemesItem* it : order_) {
    const int i = index[it->data.type]++;
    const int col = i % columns, row = i / columns;
    // In portrait the sixth item of a type has i = 5, so column 1 and row 1: x is (1 - 1.5) * 230
    // = -115, and y is -150 - 8 - 324 = -482.
    it->Place(item, {(static_cast<float>(col) - (columns - 1) / 2.0f) * cellW, -item.y / 2 - 8 - pitch * static_cast<float>(row)});
  }
  // The picture size may have changed with the item size, so previews are asked for again after
  // each placing.
  LoadPreviews();
}

void Themes2Dialog::LoadPreviews() {
  if (!shop_.preview) return;
  for (ThemesItem* it : order_) {
    const float aspect = it->data.type == Theme ? 16.0f / 9.0f : 1.4f;
    // Takes away the old picture and sets the shape before PreviewSize is read, since that size is
    // what gets asked for.
    it->SetPreview({}, aspect);
    const Vec2 size = it->PreviewSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // The answer can come at once or frames later, perhaps after the dialog is gone. The token
    // tells, and it has to be tested before any member is used.
    std::weak_ptr<int> alive = alive_;
    const std::string key = ItemKey(it->data.type, it->data.id);
    shop_.preview(it->data.type, it->data.id, w, h, [this, alive, key, aspect, w, h](const engine::Sprite& sprite) {
      if (!alive.lock()) return;
      // The item is looked up again by key rather than held by pointer, so an answer for an item
      // that is no longer there is dropped.
      ThemesItem* item = dictItem.count(key) ? dictItem[key].get() : nullptr;
      // A picture cut for the shape before a turn of the window is not the one to show.
      if (!item || item->PreviewSize().x != static_cast<float>(w) || item->PreviewSize().y != static_cast<float>(h)) return;
      item->SetPreview(sprite, aspect);
      App().RequestDraw();
    });
  }
}

void Themes2Dialog::ConnectController() {
  GameController* controller = services_.Controller();
  // Runs at each show but connects once, since a second set of handlers would act twice on every
  // signal. With no controller yet, the next show tries again.
  if (!controller || !connections_.empty()) return;
  connections_.push_back(controller->OnItemChange.Connect([this](const std::string& id, int32_t value) { CoinChange(id, value); }));
  connections_.push_back(controller->OnSelectItemFontCard.Connect([this](int32_t id) { OnSelected(FrontCard, id); }));
  connections_.push_back(controller->OnSelectItemBackCard.Connect([this](int32_t id) { OnSelected(BackCard, id); }));
  connections_.push_back(controller->OnSelectItemTheme.Connect([this](int32_t id) { OnSelected(Theme, id); }));
  connections_.push_back(controller->OnBuyFCard.Connect([this](int32_t id) { OnBought(FrontCard, id); }));
  connections_.push_back(controller->OnBuyBCard.Connect([this](int32_t id) { OnBought(BackCard, id); }));
  connections_.push_back(controller->OnBuyTheme.Connect([this](int32_t id) { OnBought(Theme, id); }));
}

void Themes2Dialog::InitItems() {
  const GameModel* model = services_.Model();
  // Without a model nothing is marked as done, so a later show can still make the items.
  if (init || !model) return;
  init = true;
  for (int32_t type : {FrontCard, BackCard, Theme}) {
    const std::vector<int32_t>* prices = PriceList(type);
    if (!prices) continue;
    const std::vector<int32_t>& owned = type == FrontCard ? model->idFCards : type == BackCard ? model->idBCards : model->idThemes;
    const int32_t selected =
        type == FrontCard ? model->idFontCardSelected : type == BackCard ? model->idBackCardSelected : model->idThemeSelected;
    for (int32_t id = 0; id < static_cast<int32_t>(prices->size()); ++id) {
      auto item = std::make_unique<ThemesItem>(App(), *container, services_.art);
      item->OnClick = [this](int32_t t, int32_t i) { OnClickItem(t, i); };
      const bool has = std::find(owned.begin(), owned.end(), id) != owned.end();
      // Being selected goes before being owned: an item in use shows as such even if its id is
      // missing from the owned list, and is not offered for sale.
      const Status status = id == selected ? Status::InBody : has ? Status::InInventory : Status::InStore;
      item->Init({type, id, status, (*prices)[static_cast<size_t>(id)]});
      // The plain pointer is taken before the item moves into dictItem. The move hands over
      // ownership but leaves the item where it is, so the pointer stays good while the map keeps
      // it.
      order_.push_back(item.get());
      dictItem[ItemKey(type, id)] = std::move(item);
    }
  }
  PlaceItems();
}

void Themes2Dialog::OnCustomShow(const PopupArgs&) {
  ConnectController();
  // Has to come before the focus list is built, which takes in the button of each item.
  InitItems();
  std::vector<engine::Button*> focus;
  for (const UIConfig& c : UIConfigs) focus.push_back(c.button);
  focus.push_back(plusButton);
  focus.push_back(starPlusButton);
  for (ThemesItem* it : order_) focus.push_back(&it->GetButton());
  focus.push_back(cancelButton_);
  focus.push_back(closeButton);
  SetFocusOrder(std::move(focus), 0);
  // No video service: no offer of coins for one.
  plusButton->GetNode().SetActive(services_.rewardedAds != nullptr);
  downloadFailed_ = false;
  // Each show begins on the card faces, whatever tab was open before.
  ChangeUI(FrontCard);
  RefreshWallet();
  // A download begun at an earlier show may still be running; its panel then comes back at once.
  ShowDownloadPanel(download_->FromServer(), false);
  FadeIn(0.2f);
}

void Themes2Dialog::OnCustomHide() {
  // The count may stop halfway and leave an in-between number on screen. RefreshWallet writes the
  // true one at the next show.
  currentSequence.Kill();
  downloadFailed_ = false;
}

void Themes2Dialog::OnLanguageChange() {
  if (!Shown()) return;
  Relabel();
}

void Themes2Dialog::Relabel() {
  for (UIConfig& c : UIConfigs) c.titleText->SetText(kit::Tr(c.titleKey));
  cancelButton_->GetNode().FindChild("Label")->GetComponent<engine::Text>()->SetText(kit::Tr("Btn_cancel"));
  // Calling it for the tab already open translates the title again and leaves a failure notice
  // standing.
  ChangeUI(currentTab_);
  for (ThemesItem* it : order_) it->Refresh();
  // The flags are passed on as they are, so the panel keeps its state and only its words change.
  ShowDownloadPanel(download_->FromServer(), downloadFailed_);
}

void Themes2Dialog::ChangeUI(int32_t type) {
  // Going to another tab takes the failure notice away; choosing the same tab again does not.
  if (currentTab_ != type && downloadFailed_) {
    downloadFailed_ = false;
    ShowDownloadPanel(download_->FromServer(), false);
  }
  currentTab_ = type;
  const std::string prefix = TypeName(type) + "_";
  // rfind with position 0 tests only the beginning of the key: "Theme_3" is shown for the prefix
  // "Theme_", and the items of the other tabs are switched off.
  for (auto& [key, item] : dictItem) item->GetNode().SetActive(key.rfind(prefix, 0) == 0);
  for (UIConfig& c : UIConfigs) {
    c.highLight->SetActive(c.type == type);
    StyleTab(*c.button, c.type == type);
    if (c.type == type) titleText->SetText(kit::Tr(c.titleKey));
  }
}

void Themes2Dialog::RefreshWallet() {
  CoinChange(ItemName::COIN, Coins());
  CoinChange(ItemName::STAR_USED, Stars());
}

void Themes2Dialog::CoinChange(const std::string& itemId, int32_t value) {
  // Does nothing until the widgets exist.
  if (!coinText) return;
  if (itemId == ItemName::COIN) {
    // While the count is running the text belongs to it, and it ends on the right total by itself.
    // Writing here would make the number jump.
    if (!currentSequence.IsPlaying()) coinText->SetText(engine::FormatGrouped(static_cast<int64_t>(value)));
  } else if (itemId == ItemName::STAR_USED) {
    starText->SetText(engine::FormatGrouped(static_cast<int64_t>(value)));
  } else {
    return;
  }
  // A price the wallet cannot pay shows in red.
  const int32_t coins = Coins(), stars = Stars();
  // Worked out from the model for every item, even while the coin count is running. A price equal
  // to what is left can be paid.
  for (ThemesItem* it : order_) it->SetAffordable(it->IsStar() ? stars >= it->Price() : coins >= it->Price());
}

ThemesItem* Themes2Dialog::Item(int32_t type, int32_t id) const {
  const auto it = dictItem.find(ItemKey(type, id));
  return it == dictItem.end() ? nullptr : it->second.get();
}

void Themes2Dialog::OnSelected(int32_t type, int32_t id) {
  // One item of a type is in use at a time. Going from face 2 to face 5 puts 5 in use and 2 back
  // among the owned; the other faces, and the backs and tables, are left alone.
  for (ThemesItem* it : order_) {
    if (it->data.type != type) continue;
    if (it->data.id == id) {
      it->data.status = Status::InBody;
      it->Refresh();
    } else if (it->data.status == Status::InBody) {
      it->data.status = Status::InInventory;
      it->Refresh();
    }
  }
}

void Themes2Dialog::OnBought(int32_t type, int32_t id) {
  ThemesItem* it = Item(type, id);
  if (!it) return;
  // A bought item is owned but not yet in use; putting it on takes another tap, which goes to
  // Select.
  it->data.status = Status::InInventory;
  it->Refresh();
  services_.PlaySound(TypeSound::unlock);
  it->UnlockEffect();
}

void Themes2Dialog::OnClickItem(int32_t type, int32_t id) {
  Manager().PlayButtonSound();
  ThemesItem* it = Item(type, id);
  if (!it) return;
  // The notice of a failed download has been read once the player goes on.
  if (downloadFailed_) {
    downloadFailed_ = false;
    ShowDownloadPanel(download_->FromServer(), false);
  }
  switch (it->data.status) {
    case Status::InBody:
      // In use and on this machine: nothing to do. One whose download failed tries again.
      if (it->GetFetch() == ThemesItem::Fetch::GetAgain) Select(type, id);
      return;
    case Status::InInventory: Select(type, id); return;
    case Status::InStore: break;
  }
  // Reached only for an item still in the store. Nothing is paid here, and whether the wallet can
  // pay is tested in Buy, after the player has said yes.
  const char* question = type == FrontCard ? "Popup_Buy_FrontCard" : type == BackCard ? "Popup_Buy_BackCard" : "Popup_Buy_Theme";
  const std::string text = Format(kit::Tr(question), engine::FormatGrouped(static_cast<int64_t>(it->Price())),
                                  kit::Tr(it->IsStar() ? "Popup_Buy_star" : "Popup_Buy_coin"));
  PopupData ask;
  ask.text = text;
  // Keeps the type and id rather than the item, so Buy looks it up afresh when the answer comes.
  ask.onYes = [this, type, id] { Buy(type, id); };
  Manager().ShowPopup(PopupType::Popup_Buy, PopupArgs(ask));
}

void Themes2Dialog::Buy(int32_t type, int32_t id) {
  ThemesItem* it = Item(type, id);
  GameController* controller = services_.Controller();
  // The status is tested again because time has passed since the question. An item that became
  // owned meanwhile is not paid for twice.
  if (!it || !controller || it->data.status != Status::InStore) return;
  if (!it->IsStar()) {
    if (Coins() < it->Price()) {
      Log("Khong du, show xem quang cao");
      if (!services_.rewardedAds) {
        // No video to offer: the shortage is said plainly.
        Manager().ShowPopup(PopupType::Popup_Noti, PopupArgs(PopupData{"", "Popup_Theme_no_coins", nullptr, nullptr}));
        return;
      }
      const GameModel* model = services_.Model();
      const int32_t amount = model ? model->Settings().CoinOfAds : 0;
      // The 0 picks the wording for being short of coins; the plus button passes 1. A watched
      // video adds the coins but does not go on to buy: the player taps the item again.
      AskAdsToReceviceCoin(amount, 0, [this, amount](bool paid) {
        if (paid) RunCoinAnimation(Coins() - amount, Coins());
      });
      return;
    }
    Log("Du tien, Mua luon");
  } else if (Stars() < it->Price()) {
    // Stars cannot be had for a video, so a shortage leads to the stages instead.
    OpenStages();
    return;
  }
  // No status is changed here. The item turns into an owned one when the controller's signal
  // reaches OnBought.
  if (type == FrontCard) controller->RequestBuyFCardItem(id);
  else if (type == BackCard) controller->RequestBuyBCardItem(id);
  else controller->RequestBuyThemeItem(id);
  Save();
}

void Themes2Dialog::Select(int32_t type, int32_t id) {
  ThemesItem* it = Item(type, id);
  if (!it) return;
  // A second tap on the item being fetched is ignored; going on would cancel it and begin again.
  if (download_->Running() && download_->RunningKind() == type && download_->RunningId() == id) return;
  // A download of another item gives way; that item can be had again later.
  if (download_->Running()) CancelDownload();
  // Has to come after the cancel, whose failure callback sets this flag and shows the notice. The
  // other way round, the new download would start under the old one's failure.
  downloadFailed_ = false;
  // Marked as downloading once bytes come from the server: a package on the machine is in
  // within a frame or two.
  it->SetFetch(ThemesItem::Fetch::None);
  ShowDownloadPanel(false, false);
  // The callbacks may run long after this call, with the dialog closed, so they carry type and id
  // and find the item again themselves.
  download_->Get(
      type, id,
      [this, type, id] {
        getAgain_.erase(ItemKey(type, id));
        if (ThemesItem* item = Item(type, id)) item->SetFetch(ThemesItem::Fetch::None);
        ShowDownloadPanel(false, false);
        GameController* controller = services_.Controller();
        // Without a controller the package is in, but nothing is put on and nothing is saved.
        if (!controller) return;
        // The item shows as in use only when the controller's signal comes back through
        // OnSelected.
        if (type == FrontCard) controller->RequestSelectFontCard(id);
        else if (type == BackCard) controller->RequestSelectBackCard(id);
        else controller->RequestSelectThemes(id);
        Save();
      },
      [this, type, id](const std::string&) {
        // The reason is not looked at: a download stopped by the player ends like one that failed,
        // with the item marked for another try and the notice up.
        getAgain_[ItemKey(type, id)] = true;
        if (ThemesItem* item = Item(type, id)) item->SetFetch(ThemesItem::Fetch::GetAgain);
        downloadFailed_ = true;
        ShowDownloadPanel(false, true);
      });
}

void Themes2Dialog::CancelDownload() { download_->Cancel(); }

void Themes2Dialog::UpdateDownload(double) {
  // Read before the step, because Update may end the download and run its callbacks. Those have
  // set the panel already, and the lines below must not draw over it.
  const bool wasRunning = download_->Running();
  download_->Update();
  // A closed dialog still takes the step above each frame; only the drawing is left out.
  if (!wasRunning || !download_->Running() || !Shown()) return;
  const uint64_t got = download_->BytesReceived(), all = download_->BytesTotal();
  // With the total unknown the bar stays empty, and the clamp keeps it at full if more bytes come
  // than were announced.
  const float progress = all > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(all), 0.0f, 1.0f) : 0.0f;
  if (!download_->FromServer()) return;
  if (ThemesItem* it = Item(download_->RunningKind(), download_->RunningId())) it->SetFetch(ThemesItem::Fetch::Downloading, progress);
  ShowDownloadPanel(true, false);
}

void Themes2Dialog::ShowDownloadPanel(bool running, bool failed) {
  // If both flags are set, running wins: the failure text is used only when nothing is running.
  const bool shown = running || failed;
  downloadPanel_->SetActive(shown);
  // The bar is also how DownloadShown and DownloadFailedShown tell the two states apart, so it may
  // be active only while a download runs.
  barTrack_->SetActive(running);
  cancelButton_->GetNode().SetActive(running);
  if (running) {
    const uint64_t got = download_->BytesReceived(), all = download_->BytesTotal();
    // An unknown total reads as an ellipsis. Otherwise 3 of 12 MB fills a quarter of the bar.
    downloadText_->SetText(Format(kit::Tr("Popup_Theme_downloading"), Bytes(got), all > 0 ? Bytes(all) : "\u2026"));
    downloadText_->color = kit::kInk;
    barFill_->fillAmount = all > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(all), 0.0f, 1.0f) : 0.0f;
    App().RequestDraw();
  } else if (failed) {
    downloadText_->SetText(kit::Tr("Popup_Theme_download_failed"));
    downloadText_->color = kFail;
  }
  // Running: one line over the bar; failed: the notice alone, in the middle.
  downloadText_->GetNode().SetRect({0.5f, running ? 1.0f : 0.5f}, {0.5f, running ? 1.0f : 0.5f},
                                   {downloadPanel_->SizeDelta().x - 60, running ? 64.0f : 68.0f}, {0, running ? -12.0f : 0.0f});
}

void Themes2Dialog::AskAdsToReceviceCoin(int32_t value, int typeText, std::function<void(bool)> onComplete) {
  IRewardedAds* ads = services_.rewardedAds;
  if (!ads) {
    // onComplete hears false in each case without a reward: no service, the answer no, no video
    // ready, or a video not paid out. A caller may also pass none.
    if (onComplete) onComplete(false);
    return;
  }
  PopupData ask;
  ask.text = Format(kit::Tr("TEXT_WATCH_ADS_TO_RECEIVE_COIN_" + std::to_string(typeText)),
                    engine::FormatGrouped(static_cast<int64_t>(value)));
  ask.onYes = [this, ads, value, onComplete] {
    // Asked when the player says yes, since a video may have come or gone while the question was
    // open.
    if (!ads->isRewardedAdReady()) {
      Manager().ShowPopup(PopupType::Popup_Noti, PopupArgs(PopupData{"", "TEXT_NO_ADS_TO_VIEW", nullptr, nullptr}));
      if (onComplete) onComplete(false);
      return;
    }
    Manager().ShowPopup(PopupType::Popup_WaitAds, PopupArgs(PopupData{}));
    ads->ShowRewardedAd([this, value, onComplete](bool paid) {
      // The coins go in before onComplete is called; the callers take the old total as the new one
      // less the reward and rely on this order.
      if (paid)
        if (GameController* controller = services_.Controller()) controller->RequestAddItem(ItemName::COIN, value);
      // Only the waiting popup is closed. If something else has come on top meanwhile, it is left
      // open.
      if (PopupBase* top = Manager().GetPopupOnTopStack(); top && top->popupType == PopupType::Popup_WaitAds)
        Manager().HidePopup(true);
      if (paid) Save();
      if (onComplete) onComplete(paid);
    });
  };
  ask.onNo = [onComplete] {
    if (onComplete) onComplete(false);
  };
  Manager().ShowPopup(PopupType::Popup_AskAds, PopupArgs(ask));
}

void Themes2Dialog::RunCoinAnimation(int32_t oldCoin, int32_t newCoin) {
  // An earlier count still running would write its own numbers into the same text.
  currentSequence.Kill();
  services_.PlaySound(TypeSound::collect_coin);
  // The signal for the added coins may already have put the new total on screen, so the text goes
  // back to the old one before counting up.
  coinText->SetText(engine::FormatGrouped(static_cast<int64_t>(oldCoin)));
  currentSequence = App().Tweens().Number(static_cast<float>(oldCoin), static_cast<float>(newCoin), 1.0f, [this](float v) {
    coinText->SetText(engine::FormatGrouped(static_cast<int64_t>(std::lround(v))));
  });
  // The count runs in float, which is exact only up to 16,777,216, so the last figure is written
  // from the integer.
  currentSequence.OnComplete([this, newCoin] { coinText->SetText(engine::FormatGrouped(static_cast<int64_t>(newCoin))); });
}

void Themes2Dialog::OpenStages() {
  if (!Manager().IsRegistered(PopupType::Popup_Stage)) return;
  StageArgs args;
  // A stage chosen: the board is what the player wants to see, not this dialog.
  args.onChosen = [this](int32_t) {
    // The close is put off rather than done inside the stage popup's callback. The state is tested
    // again then, and the dialog stays open if something else is on top.
    App().Delays().DelayCall(0, [this] {
      if (Shown() && Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) Manager().HidePopup(false);
    });
  };
  Manager().ShowPopup(PopupType::Popup_Stage, PopupArgs(args));
}

void Themes2Dialog::Save() {
  // Purchases and choices last: written now rather than at the next save of the game.
  if (ProfileModel* profile = services_.Profile()) profile->SaveProfileUser(false);
}

void Themes2Dialog::OnKey(const SDL_Event& e) { PopupBase::OnKey(e); }

std::string Themes2Dialog::Title() const { return titleText ? titleText->GetText() : std::string(); }

bool Themes2Dialog::ItemPoint(int32_t type, int32_t id, engine::Vec2& world) const {
  ThemesItem* it = Item(type, id);
  // An item of a tab that is not open is inactive, so it gives false, and world is left as it was.
  if (!it || !it->GetNode().ActiveInHierarchy()) return false;
  world = it->GetNode().WorldRect().Center();
  return true;
}

bool Themes2Dialog::TabPoint(int32_t type, engine::Vec2& world) const {
  for (const UIConfig& c : UIConfigs)
    if (c.type == type) {
      world = c.button->GetNode().WorldRect().Center();
      return true;
    }
  return false;
}

// The panel serves both states, and the bar decides: with it a download is running, without it the
// notice of a failure is up.
bool Themes2Dialog::DownloadShown() const { return downloadPanel_ && downloadPanel_->ActiveInHierarchy() && barTrack_->ActiveSelf(); }
bool Themes2Dialog::DownloadFailedShown() const {
  return downloadPanel_ && downloadPanel_->ActiveInHierarchy() && !barTrack_->ActiveSelf();
}
std::string Themes2Dialog::DownloadText() const { return downloadText_ ? downloadText_->GetText() : std::string(); }
float Themes2Dialog::DownloadFill() const { return barFill_ ? barFill_->fillAmount : 0; }
bool Themes2Dialog::CancelPoint(engine::Vec2& world) const {
  if (!cancelButton_ || !cancelButton_->GetNode().ActiveInHierarchy()) return false;
  world = cancelButton_->GetNode().WorldRect().Center();
  return true;
}
// Like the other text getters, gives an empty string before the widgets are built.
std::string Themes2Dialog::CoinText() const { return coinText ? coinText->GetText() : std::string(); }
std::string Themes2Dialog::StarText() const { return starText ? starText->GetText() : std::string(); }
// False also when there is no video service, since OnCustomShow then hides the button.
bool Themes2Dialog::CoinPlusShown() const { return plusButton && plusButton->GetNode().ActiveInHierarchy(); }

}  // namespace spider::shell
