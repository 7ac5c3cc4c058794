/*
 * Builds the pause menu from a table of entries and, at each show, leaves out those whose
 * availability check fails. OnCustomAwake fills the table and calls Build; OnCustomShow builds
 * again after a language change, sets which buttons are active and only then calls Place, which
 * counts the active ones and arranges them in one or two columns. Actions that abandon the running
 * deal go through GiveUp before anything replaces that deal.
 */
#include "shell/menu_popup.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/icon_button.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kMenuButtonWidth = 600.0f;
constexpr float kMenuButtonHeight = 108.0f;
constexpr float kMenuGap = 24.0f;
constexpr float kMenuTitleBand = 150.0f;
constexpr float kMenuMargin = 56.0f;
// Landscape canvases are short: from this many entries on they go in two columns.
constexpr size_t kMenuOneColumnMax = 4;

}  // namespace

void MenuPopup::OnCustomAwake() {
  kit::AddDim(Root());

  // Build connects the clicks by index, 0 to 6, so a change of order here needs the same change
  // there. Stages, daily and guide leave the last field empty because their handlers are written
  // in Build.
  entries_ = {
      {"Btn_continue", "icons/icon_play", true, {}, {}},
      {"Btn_new_deal", "icons/icon_new_game", false, {}, [this] {
         // GiveUp reads the model's win and daily state, so it runs before the new deal is
         // requested.
         GiveUp("new");
         if (GameController* c = Controller()) c->RequestLoadNewDeal();
       }},
      {"Btn_stages", "ui/star_small", false, [this] { return Controller() != nullptr && Manager().IsRegistered(PopupType::Popup_Stage); },
       {}},
      {"Btn_daily", "icons/icon_daily", false,
       [this] { return services_.onDailyChallenge && Manager().IsRegistered(PopupType::Popup_DailyChallenge); }, {}},
      {"Btn_guide", "icons/icon_help", false, [this] { return Manager().IsRegistered(PopupType::Popup_HowToPlay); }, {}},
      {"Btn_home", "icons/icon_home", false, [this] { return static_cast<bool>(services_.onHome); }, [this] {
         // The game stays on the board under the home screen and Classic goes on with it: no loss.
         if (GameController* c = Controller()) c->RequestTrackingLoseGame();
         Log("replay");
         services_.onHome();
       }},
      {"Btn_admin", "icons/icon_settings", false, [this] { return static_cast<bool>(services_.onAdmin); },
       [this] { services_.onAdmin(); }},
  };
  Build();
}

// The table is kept from one Build to the next; only the button pointers in it are overwritten.
// The buttons have no positions until Place runs.
void MenuPopup::Build() {
  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  builtIn_ = kit::Tr("Popup_Menu_title");
  panel.AddComponent<engine::Image>().color = kit::kPanel;
  auto& title = kit::AddText(panel, "Title", kit::Tr("Popup_Menu_title"), kit::kTitleSize, kit::kInk, {600, 96}, {});
  title.wrap = false;
  title_ = &title.GetNode();

  for (Entry& e : entries_) {
    const engine::Sprite icon = services_.art ? services_.art(e.icon) : engine::Sprite{};
    e.button = &kit::AddIconButton(App().Textures(), panel, "Entry", kit::Tr(e.label), icon, {kMenuButtonWidth, kMenuButtonHeight},
                                   {}, e.primary ? kit::kAccent : kit::kSecondary);
  }
  // Each entry closes the menu first (its action may open the next popup or deal), but the
  // ones that open a list or pages over it: back from those is back to the menu.
  entries_[0].button->onClick.Connect(CloseThen(nullptr));
  entries_[1].button->onClick.Connect(CloseThen(entries_[1].onClick));
  entries_[2].button->onClick.Connect([this] {
    // The handlers that leave the menu open make for themselves the check CloseThen makes for the
    // others: a press counts only while the menu is on top and not fading out.
    if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
    Manager().PlayButtonSound();
    StageArgs args;
    // Runs before the stage is dealt, so the deal given up is the one still on the board; onChosen
    // runs after it.
    args.onBeforeDeal = [this](int32_t) { GiveUp("stage"); };
    // The list has closed itself; the menu under it goes too, quietly.
    args.onChosen = [this](int32_t) {
      if (Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) Manager().HidePopup(false);
    };
    Manager().ShowPopup(PopupType::Popup_Stage, PopupArgs(args));
  });
  entries_[3].button->onClick.Connect([this] {
    if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
    Manager().PlayButtonSound();
    Log("daily");
    // Called without a check, because the button is active only when the service is set.
    services_.onDailyChallenge();
  });
  entries_[4].button->onClick.Connect([this] {
    if (Manager().GetPopupOnTopStack() != this || Manager().IsHiding(this)) return;
    Manager().PlayButtonSound();
    Manager().ShowPopup(PopupType::Popup_HowToPlay, PopupArgs{});
  });
  entries_[5].button->onClick.Connect(CloseThen(entries_[5].onClick));
  entries_[6].button->onClick.Connect(CloseThen(entries_[6].onClick));

  auto& close = kit::AddCloseButton(App().Textures(), panel);
  close.onClick.Connect(CloseThen(nullptr));
  close_ = &close.GetNode();
}

void MenuPopup::OnCustomShow(const PopupArgs&) {
  // The language changed since it was made: made again in the new one.
  if (kit::Tr("Popup_Menu_title") != builtIn_) {
    // Tweens that aim at the old panel are ended before it is detached with its buttons; Build
    // then points the members at the new ones.
    App().Tweens().KillTarget(*panel_);
    panel_->SetParent(nullptr);
    Build();
  }
  std::vector<engine::Button*> focus;
  for (Entry& e : entries_) {
    const bool shown = !e.available || e.available();
    // The active flag is what Place counts, so it is set for every entry before Place runs.
    e.button->GetNode().SetActive(shown);
    if (shown) focus.push_back(e.button);
  }
  // The close button comes last. Index 0 is Continue, which has no availability check and so is
  // never left out.
  focus.push_back(close_->GetComponent<engine::Button>());
  // Continue first: Enter on a menu opened by mistake goes back to the game.
  SetFocusOrder(std::move(focus), 0);
  Place();
  FadeIn(0.2f);
}

void MenuPopup::OnCustomLayout(bool portrait) {
  portrait_ = portrait;
  // Before the first Build there is nothing to place; the shape is kept for later.
  if (panel_) Place();
}

void MenuPopup::Place() {
  std::vector<engine::Node*> shown;
  for (const Entry& e : entries_)
    if (e.button->GetNode().ActiveSelf()) shown.push_back(&e.button->GetNode());
  // Portrait keeps one column whatever the count. Seven entries in landscape give 2 columns and (7
  // + 1) / 2 = 4 rows, a panel 1336 wide and 150 + 4 * 132 - 24 + 56 = 710 high. Continue is
  // always among them, so rows is at least 1 and can divide below.
  const size_t columns = !portrait_ && shown.size() > kMenuOneColumnMax ? 2 : 1;
  const size_t rows = (shown.size() + columns - 1) / columns;
  const float width = static_cast<float>(columns) * kMenuButtonWidth + static_cast<float>(columns - 1) * kMenuGap + 2 * kMenuMargin;
  const float height = kMenuTitleBand + static_cast<float>(rows) * (kMenuButtonHeight + kMenuGap) - kMenuGap + kMenuMargin;
  panel_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {width, height});
  panel_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(App().Textures(), static_cast<int>(width), static_cast<int>(height), 40));
  title_->SetAnchoredPosition({0, height / 2 - kMenuTitleBand / 2 - 8});
  float top = height / 2 - kMenuTitleBand;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Column-major, so the entries read down the first column, then the second.
    const size_t column = i / rows;
    const size_t row = i % rows;
    const float x = columns == 1 ? 0.0f
                                 : (static_cast<float>(column) - 0.5f) * (kMenuButtonWidth + kMenuGap);
    // With the same seven entries, index 5 lands in column 1, row 1: x = 0.5 * 624 = 312 and y =
    // 205 - 54 - 132 = 19.
    const float y = top - kMenuButtonHeight / 2 - static_cast<float>(row) * (kMenuButtonHeight + kMenuGap);
    shown[i]->SetAnchoredPosition({x, y});
  }
}

std::string MenuPopup::Title() const { return kit::Tr("Popup_Menu_title"); }

void MenuPopup::Log(const char* mode) {
  if (services_.events) services_.events->LogEvent("ui_action_Play", {{"action_mode", mode}});
}

// The report and the log go out for won and daily deals too; only the loss is left out for those.
// Without a controller nothing happens.
void MenuPopup::GiveUp(const char* mode) {
  GameController* c = Controller();
  if (!c) return;
  c->RequestTrackingLoseGame();
  Log(mode);
  GameModel& model = c->Model();
  if (!model.IsWinGame() && !model.gameState.isDailyChallenge) model.LosingGame();
}

}  // namespace spider::shell
