/*
 * Runs the home screen over the board: it decides at boot whether the player lands here or in a
 * game, and leads on to classic play, the stages or the daily calendar. The nodes are made on the
 * first Show and kept; after that Show and Hide only fade the group and push or pop the screen
 * stack. shown_ changes at once while the fade runs on, so the handlers test shown_ and not what
 * is still visible. Stage and daily taps leave the screen up until their popup calls back. Attach
 * must come before StartGame for a first deal to be possible.
 */
#include "shell/home_ui.h"

#include <algorithm>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/canvas_scaler.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/game_play_ui.h"
#include "shell/game_logo.h"
#include "shell/popup_args.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kHomeButtonSize{620, 150};
constexpr float kHomeButtonFont = 52.0f;
constexpr float kHomeButtonGap = 44.0f;
constexpr float kHomeFadeInSeconds = 0.2f;
constexpr float kHomeFadeOutSeconds = 0.15f;
constexpr Color kStageColour = Color::Hex(0x1565C0);
constexpr Color kDailyColour = Color::Hex(0xEF6C00);

}  // namespace

HomeUI::HomeUI(engine::App& app, engine::Node& root, ScreenStack& screens, PopupManager& popups,
               presentation::GamePlayUI& gamePlayUI, GameModel& model)
    : app_(app), root_(root), screens_(screens), popups_(popups), gamePlayUI_(gamePlayUI), model_(model) {
  // Built on first show: a start that resumes a game makes none of its pictures.
  resize_ = app_.onResize.Connect([this](Vec2) {
    if (layer_) Layout();
  });
}

// The fade's completion and the stack both refer to this object by bare pointer, so both ties are
// cut before the members go.
HomeUI::~HomeUI() {
  fade_.Kill();
  screens_.Drop(this);
}

void HomeUI::Attach(GameController& controller) { controller_ = &controller; }

// Makes the nodes once; later calls return at once. Layout comes last because it uses the logo,
// title and all three buttons without null checks. The layer stays inactive until Show turns it
// on.
void HomeUI::Build() {
  if (layer_) return;
  canvas_ = &root_.AddChild("HomeCanvas");
  canvas_->AddComponent<engine::CanvasScaler>(Vec2{1080, 1920}, 0.5f);
  layer_ = &canvas_->AddChild("HomeUI");
  layer_->Stretch();
  group_ = &layer_->AddComponent<engine::Group>();
  focus_ = std::make_unique<FocusRing>(app_.Textures(), *layer_);

  // The table shows through, quieter: the home screen is over the game, not instead of it.
  engine::Node& dim = layer_->AddChild("Dim");
  dim.Stretch();
  dim.AddComponent<engine::Image>().color = Color::Hex(0x0B2414).WithAlpha(0.72f);

  logo_ = &AddGameLogo(app_.Textures(), *layer_);
  title_ = &kit::AddText(*layer_, "Title", "", 88.0f, Color::White(), {1000, 120}, {0, 0});
  title_->wrap = false;

  classicButton = &kit::AddButton(app_.Textures(), *layer_, "classicButton", "", kHomeButtonSize, {0, 0}, kit::kAccent,
                                  kHomeButtonFont);
  classicButton->onClick.Connect([this] { OnTapClassic(); });
  stageButton = &kit::AddButton(app_.Textures(), *layer_, "stageButton", "", kHomeButtonSize, {0, 0}, kStageColour, kHomeButtonFont);
  stageButton->onClick.Connect([this] { OnTapStage(); });
  dailyButton = &kit::AddButton(app_.Textures(), *layer_, "dailyButton", "", kHomeButtonSize, {0, 0}, kDailyColour, kHomeButtonFont);
  dailyButton->onClick.Connect([this] { OnTapDaily(); });

  layer_->SetActive(false);
  Layout();
}

// Portrait: one column, the logo and title in the upper half and the buttons under the
// middle. Landscape: the logo and title on the left, the buttons on the right.
void HomeUI::Layout() {
  const kit::CanvasFit fit = kit::FitCanvas(*canvas_, app_.ScreenSize());
  portrait_ = fit.portrait;
  const Vec2 units = fit.units;
  // Set before VisibleButtons is asked below, since that list is filtered by these flags. Reading
  // them on each layout also picks up a popup registered after the build.
  stageButton->GetNode().SetActive(OffersStages());
  dailyButton->GetNode().SetActive(OffersDaily());
  const float pitch = kHomeButtonSize.y + kHomeButtonGap;
  Vec2 logo, buttons;
  if (portrait_) {
    // The shares of the height are capped for tall canvases: 1920 units give 326.4 for the logo
    // and -230.4 for the buttons, and both caps are reached at 2000.
    logo = {0, std::min(340.0f, units.y * 0.17f)};
    buttons = {0, -std::min(240.0f, units.y * 0.12f)};
  } else {
    const float column = std::min(units.x * 0.22f, 360.0f);
    logo = {-column, 70.0f};
    buttons = {column, 0.0f};
  }
  logo_->SetAnchoredPosition(logo);
  title_->GetNode().SetAnchoredPosition({logo.x, logo.y - 250.0f});
  // Landscape gives the title half the width, next to the board's side bar.
  title_->SetFontSize(portrait_ ? 88.0f : 72.0f);
  title_->GetNode().SetSizeDelta({portrait_ ? 1000.0f : 700.0f, 120.0f});
  // The buttons centred on their point, one above the other.
  const auto shown = VisibleButtons();
  // The classic button is not switched off here, so the list has at least one entry and size() - 1
  // cannot wrap. With three buttons and a pitch of 194, landscape puts them at 194, 0 and -194. In
  // portrait at 1920 units the first would sit at -36.4, but the title's limit (326.4 - 250 - 60 -
  // 40 - 75) lowers it to -98.6. The 60 is half the title's height and the 40 a gap.
  float first = buttons.y + pitch * static_cast<float>(shown.size() - 1) / 2;
  // In one column the stack keeps clear of the title above it.
  if (portrait_) first = std::min(first, logo.y - 250.0f - 60.0f - 40.0f - kHomeButtonSize.y / 2);
  for (size_t i = 0; i < shown.size(); ++i)
    shown[i]->GetNode().SetAnchoredPosition({buttons.x, first - pitch * static_cast<float>(i)});
  if (focus_) focus_->Place();
}

void HomeUI::RefreshTexts() {
  if (!title_) return;  // not built yet: Show reads them
  title_->SetText(kit::Tr("TEXT_GAME_TITLE"));
  for (auto [button, key] : {std::pair{classicButton, "Btn_classic"}, std::pair{stageButton, "Btn_stages"},
                             std::pair{dailyButton, "Btn_daily"}})
    button->GetNode().FindChild("Label")->GetComponent<engine::Text>()->SetText(kit::Tr(key));
}

bool HomeUI::OffersStages() const { return popups_.IsRegistered(PopupType::Popup_Stage); }
bool HomeUI::OffersDaily() const { return popups_.IsRegistered(PopupType::Popup_DailyChallenge); }

// Picks one of three ways in. Hide does nothing when the screen was not shown, so the first two
// paths never build it. Without an attached controller the first-play test is skipped and the home
// screen opens.
HomeUI::Start HomeUI::StartGame() {
  // A game in progress comes first: a player whose first-run flag went missing keeps it.
  if (model_.isHaveMap()) {
    Hide();
    gamePlayUI_.ResumeGame();
    return Start::Resumed;
  }
  if (controller_ && controller_->IsFirstPlay()) {
    Hide();
    controller_->RequestLoadNewDeal();
    return Start::FirstDeal;
  }
  Show();
  return Start::Home;
}

// The order matters: Build makes the nodes, Layout decides which buttons are active, and only then
// can the focus order be read from VisibleButtons. A second call while shown does nothing.
void HomeUI::Show() {
  if (shown_) return;
  shown_ = true;
  Build();
  RefreshTexts();
  Layout();
  focus_->SetOrder(VisibleButtons());
  // A hide may still be fading; left alive, its completion would switch the layer off under the
  // screen just shown.
  fade_.Kill();
  layer_->SetActive(true);
  group_->alpha = 0.0f;
  // Buttons stay dead until the fade-in ends, yet the group blocks raycasts from the start.
  group_->interactable = false;
  group_->blocksRaycasts = true;
  fade_ = app_.Tweens().Fade(*group_, 1.0f, kHomeFadeInSeconds).OnComplete([this] { group_->interactable = true; });
  // Needs this object to be owned by a shared_ptr; otherwise shared_from_this throws.
  screens_.Push(shared_from_this());
}

void HomeUI::Hide() {
  if (!shown_ || !layer_) return;
  shown_ = false;
  // Leaves the stack at once, so the board takes the next key; the picture fades after.
  screens_.Pop(this);
  // Stops a fade-in cut short by this call, whose completion would make the buttons interactable
  // again.
  fade_.Kill();
  group_->interactable = false;
  group_->blocksRaycasts = false;
  fade_ = app_.Tweens().Fade(*group_, 0.0f, kHomeFadeOutSeconds).OnComplete([this] { layer_->SetActive(false); });
}

bool HomeUI::TakesInput() const {
  return shown_ && group_ && group_->interactable && !fade_.IsPlaying() && screens_.Top() == this;
}

// Hiding clears shown_ first, so a second tap during the fade-out is ignored. With a map and stage
// -1 nothing more is needed, as the game is still on the board; with a map and stage 3, or with no
// map, a new deal is requested.
void HomeUI::OnTapClassic() {
  if (!shown_) return;
  Hide();
  popups_.PlayButtonSound();
  // A classic game in progress goes on; a stage game (or none) gives way to a new deal.
  if (!controller_) return;
  if (!model_.isHaveMap() || model_.gameState.stage != -1) controller_->RequestLoadNewDeal();
}

void HomeUI::OnTapStage() {
  if (!shown_ || !OffersStages()) return;
  popups_.PlayButtonSound();
  // The popup keeps the callback, so it holds a weak reference: it neither keeps the home screen
  // alive nor touches it once gone. The home screen hides only when a stage is chosen, so closing
  // the popup without a choice returns to it.
  std::weak_ptr<HomeUI> self = weak_from_this();
  StageArgs args;
  args.onChosen = [self](int32_t) {
    if (auto home = self.lock()) home->Hide();
  };
  popups_.ShowPopup(PopupType::Popup_Stage, PopupArgs(std::move(args)));
}

void HomeUI::OnTapDaily() {
  if (!shown_ || !OffersDaily()) return;
  popups_.PlayButtonSound();
  std::weak_ptr<HomeUI> self = weak_from_this();
  DailyChallengeArgs args;
  args.onPlay = [self] {
    if (auto home = self.lock()) home->Hide();
  };
  popups_.ShowPopup(PopupType::Popup_DailyChallenge, PopupArgs(std::move(args)));
}

// Both back-key paths end here, as OnBack calls it and reports the key as used.
void HomeUI::OnBackkey() {
  if (!shown_)
    Show();
  else
    AskToQuit();
}

bool HomeUI::OnBack() {
  OnBackkey();
  return true;
}

void HomeUI::AskToQuit() {
  NotificationPopupData quit;
  quit.title = "Popup_QuitGame_title";
  quit.text = "Popup_QuitGame_key";
  quit.noButton = "Popup_QuitGame_no_text";
  quit.yesButton = "Popup_QuitGame_yes_text";
  // Copied so that the answer does not depend on this object still existing. A controller attached
  // after the question was asked is not seen by it, and with none Yes does nothing.
  GameController* controller = controller_;
  quit.onYes = [controller] {
    if (controller) controller->quitGame();
  };
  popups_.RequestShowPopupNotificaiton(quit);
}

// Empty before the build. It tests each button's own flag, so the buttons count even while the
// layer above them is inactive, as during Build's call to Layout.
std::vector<engine::Button*> HomeUI::VisibleButtons() const {
  std::vector<engine::Button*> buttons;
  if (!layer_) return buttons;
  for (engine::Button* b : {classicButton, stageButton, dailyButton})
    if (b->GetNode().ActiveSelf()) buttons.push_back(b);
  return buttons;
}

engine::Button* HomeUI::Focused() const { return focus_ ? focus_->Focused() : nullptr; }

void HomeUI::OnKey(const SDL_Event& e) {
  if (shown_ && focus_) focus_->OnKey(e);
}

// Compares with the text now on the button, so the label must be in the current language. Hidden
// buttons are not found, and world is left alone when the result is false.
bool HomeUI::FindButton(const std::string& label, engine::Vec2& world) const {
  for (engine::Button* b : VisibleButtons()) {
    const auto* text = b->GetNode().FindChild("Label")->GetComponent<engine::Text>();
    if (text && text->GetText() == label) {
      world = b->GetNode().WorldRect().Center();
      return true;
    }
  }
  return false;
}

}  // namespace spider::shell
