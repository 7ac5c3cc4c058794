/*
 * Makes popups on first use from registered factories, keeps them in a pool for reuse, and tracks
 * which are open, which are fading out and which the screen stack holds. Showing a popup adds an
 * entry to stack_, and hiding takes the newest entry off. A popup joins the screen stack with its
 * first entry and leaves it in Finish, after its last entry is gone and its fade has ended. The
 * per-frame update runs the shown popups and refits their shared canvas when the screen size
 * changes.
 */
#include "shell/popup_manager.h"

#include <algorithm>

#include "base/log.h"
#include "engine/app.h"
#include "engine/canvas_scaler.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "shell/popup_args.h"
#include "shell/screen_stack.h"
#include "shell/ui_kit.h"

namespace spider::shell {

// Used in the log lines and as the name of each popup's root node. The switch has no default, so a
// compiler with switch warnings on can point out a type that has no case; a value outside the enum
// falls through to the last return.
const char* PopupTypeName(PopupType type) {
  switch (type) {
    case PopupType::MessageBox: return "MessageBox";
    case PopupType::Popup_Result: return "Popup_Result";
    case PopupType::Popup_Setting: return "Popup_Setting";
    case PopupType::Popup_Menu: return "Popup_Menu";
    case PopupType::Popup_Theme: return "Popup_Theme";
    case PopupType::Popup_DailyChallenge: return "Popup_DailyChallenge";
    case PopupType::Popup_Notifcation: return "Popup_Notifcation";
    case PopupType::Popup_Leaderboard: return "Popup_Leaderboard";
    case PopupType::Popup_HowToPlay: return "Popup_HowToPlay";
    case PopupType::Popup_Profile: return "Popup_Profile";
    case PopupType::ToolsAdmin: return "ToolsAdmin";
    case PopupType::Popup_Buy: return "Popup_Buy";
    case PopupType::Popup_Store: return "Popup_Store";
    case PopupType::Popup_AskAds: return "Popup_AskAds";
    case PopupType::Popup_Noti: return "Popup_Noti";
    case PopupType::Popup_StuckWithAds: return "Popup_StuckWithAds";
    case PopupType::Popup_StuckWithMagicStick: return "Popup_StuckWithMagicStick";
    case PopupType::Popup_WaitAds: return "Popup_WaitAds";
    case PopupType::Popup_Stage: return "Popup_Stage";
    case PopupType::Popup_Result_Stage: return "Popup_Result_Stage";
    case PopupType::Popup_HouseAd: return "Popup_HouseAd";
  }
  return "PopupType?";
}

PopupManager::PopupManager(engine::App& app, ScreenStack& screens, ISoundPlayer* sound)
    : app_(app), screens_(screens), sound_(sound) {
  engine::Node& root = app_.CreateScene("Popups");
  canvas_ = &root.AddChild("PopupCanvas");
  canvas_->AddComponent<engine::CanvasScaler>(engine::Vec2{1080, 1920}, 0.5f);
  // Over the board, under every popup: takes the touches while the rules hold the board.
  blocker_ = &canvas_->AddChild("BlockPannel");
  blocker_->Stretch();
  blocker_->AddComponent<engine::Image>().color = engine::Color::Black().WithAlpha(0.0f);
  blocker_->SetActive(false);
  // The pool is still empty here, so this call always stores the starting orientation in
  // portrait_, which Make later hands to each new popup.
  FitCanvas();
  update_ = app_.onUpdate.Connect([this](double dt) { Update(dt); });
  motion_ = app_.WatchMotion([this] { return drawFrames_ > 0; });
}

PopupManager::~PopupManager() {
  // The stack's pointers do not keep the popups alive, so it must let go of each one before the
  // pool destroys them.
  for (const Made& m : pool_) screens_.Drop(m.screen.get());
}

// Registering a type again replaces its factory, but popups already in the pool stay and are still
// reused.
void PopupManager::Register(PopupType type, Factory make) { factories_[type] = std::move(make); }

PopupBase* PopupManager::Make(PopupType type) {
  auto it = factories_.find(type);
  if (it == factories_.end() || !it->second) {
    LogError("{} not exists!", PopupTypeName(type));
    return nullptr;
  }
  std::unique_ptr<PopupBase> popup = it->second();
  if (!popup) {
    LogError("{} instantiate is null!", PopupTypeName(type));
    return nullptr;
  }
  engine::Node& root = canvas_->AddChild(PopupTypeName(type));
  root.Stretch();
  popup->Attach(app_, *this, root);
  popup->OnCustomAwake();
  // FitCanvas lays out popups only when the orientation flips, so a new one has to be given the
  // current orientation here.
  popup->OnCustomLayout(portrait_);
  PopupBase* raw = popup.get();
  // The stack shares the popup without owning it: the pool does.
  std::shared_ptr<IScreen> screen(raw, [](IScreen*) {});
  pool_.push_back({type, std::move(popup), std::move(screen)});
  return raw;
}

// Returns null when the popup is still fading out or cannot be made; in both cases stack_ stays
// unchanged and no sound plays.
PopupBase* PopupManager::ShowPopup(PopupType type, const PopupArgs& data) {
  PopupBase* popup = nullptr;
  for (const Made& m : pool_) {
    if (m.type != type) continue;
    // Message boxes stack: a new one is made while every one made is on screen.
    if (type == PopupType::MessageBox && m.popup->Shown()) continue;
    popup = m.popup.get();
    break;
  }
  if (popup && IsHiding(popup)) return nullptr;  // not reopened while it fades out
  if (!popup) popup = Make(type);
  if (!popup) {
    LogError("popupBase is null");
    return nullptr;
  }
  // Already open: it goes on top once more and needs two closes (never twice on the screen
  // stack, which keeps it until its last close).
  const bool alreadyOpen = std::find(stack_.begin(), stack_.end(), popup) != stack_.end();
  stack_.push_back(popup);
  popup->popupType = type;
  if (sound_) sound_->PlaySoundFx(TypeSound::open_popup);
  if (!alreadyOpen) {
    for (const Made& m : pool_)
      if (m.popup.get() == popup) screens_.Push(m.screen);
  }
  popup->OnCustomShow(data);
  popup->Root().SetAsLastSibling();
  // A popup already on screen takes the new data and moves to the front without fading in again.
  if (!popup->Shown()) popup->FadeIn(0.2f);
  return popup;
}

// Closes one entry, not necessarily the popup: with stack_ holding A, A the first call only runs
// A's OnCustomHide, and the second takes A off the screen.
void PopupManager::HidePopup(bool isPlaySound) {
  if (stack_.empty()) {
    Log("QueuePopupBase does have not element!");
    return;
  }
  PopupBase* popup = stack_.back();
  stack_.pop_back();
  if (isPlaySound && sound_) sound_->PlaySoundFx(TypeSound::close_popup);
  const bool stillOpen = std::find(stack_.begin(), stack_.end(), popup) != stack_.end();
  if (stillOpen) {
    popup->OnCustomHide();
    return;
  }
  if (popup->AnimDissapear == TypeAnim::FadeOut) {
    // Listed as hiding until Finish, so ShowPopup refuses to reopen it during the fade.
    // OnCustomHide runs at the end of the fade, while the popup still counts as hiding.
    hiding_.push_back(popup);
    popup->FadeOut([this, popup] {
      popup->OnCustomHide();
      Finish(popup);
    });
    return;
  }
  popup->OnCustomHide();
  popup->Root().SetActive(false);
  Finish(popup);
}

// The closed popup leaves the screen stack only now: until its fade ends, keys and touches
// stop at it, not at the board under it.
void PopupManager::Finish(PopupBase* popup) {
  hiding_.erase(std::remove(hiding_.begin(), hiding_.end(), popup), hiding_.end());
  if (std::find(stack_.begin(), stack_.end(), popup) != stack_.end()) return;  // opened again
  screens_.Pop(popup);
}

// A popup with two entries is closed twice. Fades may still be running on return, so
// IsHiding(nullptr) can be true although stack_ is empty.
void PopupManager::HideAllPopup() {
  while (!stack_.empty()) HidePopup(true);
}

// Null asks whether any popup at all is fading out.
bool PopupManager::IsHiding(const PopupBase* popup) const {
  if (!popup) return !hiding_.empty();
  return std::find(hiding_.begin(), hiding_.end(), popup) != hiding_.end();
}

// Raising the blocker puts it over the popups already there; one shown afterwards goes over the
// blocker, since ShowPopup makes it the last sibling in turn.
void PopupManager::OnBlockPannel(bool isBlock) {
  blocker_->SetActive(isBlock);
  if (isBlock)
    blocker_->SetAsLastSibling();
  else
    blocker_->SetAsFirstSibling();
}

bool PopupManager::Blocking() const { return blocker_->ActiveSelf(); }

// onBackkey is reached only when no popup is on top. If the top one is fading out, the key is used
// up without effect.
void PopupManager::BackPastHidingPopup() {
  if (PopupBase* top = GetPopupOnTopStack()) {
    if (!IsHiding(top)) top->OnBack();
    return;
  }
  if (onBackkey) onBackkey();
}

void PopupManager::PlayButtonSound() const {
  if (sound_) sound_->PlaySoundFx(TypeSound::sfx_button_click);
}

void PopupManager::Update(double dt) {
  // While the count is above zero the motion watch from the constructor reports true, and each
  // update asks for one more draw.
  if (drawFrames_ > 0) {
    --drawFrames_;
    app_.RequestDraw();
  }
  for (const Made& m : pool_)
    if (m.popup->Shown()) m.popup->OnCustomUpdate(dt);
  const engine::Vec2 size = app_.ScreenSize();
  if (size != resolution_) {
    resolution_ = size;
    // The canvas is refitted before the signal goes out, so listeners find it at the new size.
    FitCanvas();
    OnResolutionChange.Raise();
  }
}

// The canvas is fitted on every call, but the popups are laid out again only when portrait and
// landscape swap. An empty pool skips the early return, so portrait_ is stored even if it did not
// change.
void PopupManager::FitCanvas() {
  const bool portrait = kit::FitCanvas(*canvas_, app_.ScreenSize()).portrait;
  if (portrait == portrait_ && !pool_.empty()) return;
  portrait_ = portrait;
  for (const Made& m : pool_) m.popup->OnCustomLayout(portrait_);
}

// Hidden popups are included because they are reused without another OnCustomAwake.
void PopupManager::RefreshTexts() {
  for (const Made& m : pool_) m.popup->OnLanguageChange();
}

void PopupManager::ShowNotice(const std::string& title, const std::string& text) {
  ShowPopup(PopupType::MessageBox, PopupArgs(MessageBoxArgs{title, text, {}}));
}

void PopupManager::ShowChoice(const std::string& title, const std::string& text, std::vector<MessageBoxArgs::Choice> choices) {
  ShowPopup(PopupType::MessageBox, PopupArgs(MessageBoxArgs{title, text, std::move(choices)}));
}

std::string PopupManager::TopTitle() const {
  const PopupBase* top = GetPopupOnTopStack();
  return top ? top->Title() : std::string();
}

// With no popup on top this returns false and leaves world as it was.
bool PopupManager::FindButton(const std::string& label, engine::Vec2& world) const {
  const PopupBase* top = GetPopupOnTopStack();
  return top && top->FindButton(label, world);
}

// ---- the rules' popup port ----

void PopupManager::RequestShowPopupNotificaiton(const NotificationPopupData& data) {
  ShowPopup(PopupType::Popup_Notifcation, PopupArgs(data));
}

// Wrapping data in PopupArgs selects the main overload; passing it on as it is would call this one
// again without end.
void PopupManager::ShowPopup(PopupType type, const PopupData& data) { ShowPopup(type, PopupArgs(data)); }

void PopupManager::ShowPopupResult(const ResultData& current, const ResultData& best, bool isDailyChallenge) {
  ShowPopup(PopupType::Popup_Result, PopupArgs(ResultArgs{current, best, isDailyChallenge}));
}

void PopupManager::ShowPopupResultStage() { ShowPopup(PopupType::Popup_Result_Stage, PopupArgs{}); }

}  // namespace spider::shell
