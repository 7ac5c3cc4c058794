/*
 * Shows the outcome of a won deal and leads on to the next one. OnCustomAwake builds the nodes,
 * OnCustomLayout sizes and places them, and OnCustomShow resets the state, pays the win and starts
 * the counting and the level bar. All motion is held in tween handles: IsAnimating reads them,
 * OnCustomUpdate raises a click catcher while they run, and SkipAnimations completes them.
 * Continue and the rewarded bonus both set dealNewGameClick_, which blocks the other buttons, then
 * run CoinAnimation, whose completion calls GoOn. Coins and experience are granted on show, so the
 * animations only replay changes already made.
 */
#include "shell/result_popup.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/level_slider_view.h"
#include "presentation/xlabel.h"
#include "profile/profile_model.h"
#include "shell/count_text.h"
#include "shell/popup_manager.h"
#include "shell/result_parts.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kCountSeconds = 0.5f;
// Equal to kCountSeconds, so the best column starts counting just as this game's numbers stop.
constexpr float kBestDelay = 0.5f;
// Added to the 0.2 s fade-in, so the bar starts to fill 0.7 s after the show.
constexpr float kLevelDelay = 0.5f;
constexpr Vec2 kResultPortrait{840, 946};
constexpr Vec2 kResultLandscape{1300, 720};
// The header takes 50 and the three rows 70 each: 50 + 3 * 70 = 260. PlaceTable relies on this
// sum.
constexpr float kTableHeight = 260;

// The order fixes the indexes into fields_ that StartCounting and FieldText use, so a change here
// must be made there too.
const char* const kFieldKeys[] = {"Gameplay_score", "Gameplay_time", "Gameplay_move"};

}  // namespace

// Each criterion counts only when the ones before it tie: 500 points in 120 moves beat 500 in 130,
// whatever the times. A complete tie returns false, because the last comparison is strict, so
// equalling the best does not count as beating it.
bool BeatsBest(const ResultData& now, const ResultData& best) {
  if (now.PlayScore != best.PlayScore) return now.PlayScore > best.PlayScore;
  if (now.Moves != best.Moves) return now.Moves < best.Moves;
  return now.Time < best.Time;
}

ResultPopup::ResultPopup(PlayerServices services, std::function<void()> onNewDeal)
    : services_(std::move(services)), onNewDeal_(std::move(onNewDeal)) {
  isCanClose = false;  // the way on is its button; the back key only hurries the counting
}

// The tween callbacks capture this and write to its texts, so they are stopped before the members
// go.
ResultPopup::~ResultPopup() {
  for (auto& t : counts_) t.Kill();
  levelStart_.Kill();
  newBestPop_.Kill();
  coinSequence_.Kill();
}

// Layout, show and update use the pointers stored here without checking them, so this has to run
// first. Positions given as {} on the panel's direct parts are filled in by OnCustomLayout.
void ResultPopup::OnCustomAwake() {
  auto& textures = App().Textures();
  kit::AddDim(Root());

  panel_ = &Root().AddChild("Panel");
  panel_->AddComponent<engine::Image>().color = kit::kPanel;
  title_ = &kit::AddText(*panel_, "Title", "", kit::kTitleSize, kit::kInk, {760, 96}, {});
  title_->wrap = false;
  // No key yet: OnCustomShow sets it, since the title depends on whether the deal was a daily
  // challenge.
  title_->GetNode().AddComponent<presentation::Xlabel>();

  slider_ = std::make_unique<presentation::LevelSliderView>(App(), *panel_, services_.SliderContext());
  slider_->AvatarButton().onClick.Connect([this] { OnAvatarClick(); });

  BuildTable(*panel_);

  newBest_ = &panel_->AddChild("NewBest");
  newBest_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {320, 56});
  auto& pill = newBest_->AddComponent<engine::Image>();
  pill.SetTexture(kit::RoundedRect(textures, 320, 56, 28));
  pill.color = Color::Hex(0xFFA000);
  pill.raycastTarget = false;
  kit::AddText(*newBest_, "Label", kit::Tr("Popup_Result_new_best"), 32, Color::White(), {300, 56}, {})
      .GetNode()
      .AddComponent<presentation::Xlabel>("Popup_Result_new_best");

  // The reward: "Reward", a coin and the amount; the plus button offers more for a video.
  reward_ = &panel_->AddChild("Reward");
  reward_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {560, 80});
  auto& rewardLabel = kit::AddText(*reward_, "Label", kit::Tr("Popup_Result_reward"), kit::kBodySize, kit::kMutedInk,
                                   {260, 80}, {-130, 0});
  rewardLabel.alignment = engine::Alignment::MiddleRight;
  rewardLabel.GetNode().AddComponent<presentation::Xlabel>("Popup_Result_reward");
  startTransform_ = &AddCoinImage(*reward_, services_.art, 64, {40, 0});
  coinText_ = &kit::AddText(*reward_, "CoinText", "", 48, kit::kInk, {200, 80}, {180, 0});
  coinText_->alignment = engine::Alignment::MiddleLeft;
  btnPlus_ = &kit::AddButton(textures, *reward_, "BtnPlus", "+", {72, 72}, {250, 0}, Color::Hex(0xFFA000), 48);
  btnPlus_->onClick.Connect([this] { OnPlusClick(); });

  buttons_ = &panel_->AddChild("Buttons");
  buttons_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {760, 110});
  btnAds_ = &kit::AddButton(textures, *buttons_, "BtnAds", "", {340, 110}, {-190, 0}, Color::Hex(0xEF6C00));
  engine::Node& adsNode = btnAds_->GetNode();
  // Relies on kit::AddButton naming its text node "Label"; the result is used without a null
  // check.
  auto* adsLabel = adsNode.FindChild("Label");
  // The label is cut to a height of 50 and raised by 18, which leaves the lower part of the button
  // for the coin and the amount at y = -24.
  adsLabel->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {316, 50}, {0, 18});
  adsLabel->GetComponent<engine::Text>()->SetFontSize(34);
  adsLabel->AddComponent<presentation::Xlabel>("Btn_bonus_reward");
  startTransform2_ = &AddCoinImage(adsNode, services_.art, 40, {-36, -24});
  txtAds_ = &kit::AddText(adsNode, "TxtAds", "", 30, Color::White(), {120, 44}, {30, -24});
  txtAds_->alignment = engine::Alignment::MiddleLeft;
  btnAds_->onClick.Connect([this] { OnAdsClick(); });
  btnOke_ = &kit::AddButton(textures, *buttons_, "BtnOke", kit::Tr("Popup_Result_new_deal"), {340, 110}, {190, 0},
                            kit::kAccent);
  btnOke_->GetNode().FindChild("Label")->AddComponent<presentation::Xlabel>("Popup_Result_new_deal");
  btnOke_->onClick.Connect([this] { OnNewDealClick(); });

  // Comes before the catcher, so that the catcher is the last child of Root and lies above the
  // purse and the flying coin.
  BuildCoins();

  // Over everything while anything counts: a click there ends the counting.
  catcher_ = &Root().AddChild("Skip");
  catcher_->Stretch();
  // Fully transparent, so it takes the click without dimming the screen.
  catcher_->AddComponent<engine::Image>().color = Color::Black().WithAlpha(0.0f);
  catcher_->AddComponent<engine::Button>().onClick.Connect([this] { SkipAnimations(); });
  // OnCustomUpdate switches it on as soon as something moves; left on at rest, it would cover the
  // buttons.
  catcher_->SetActive(false);
}

// Appends one Field per key and does not clear fields_, so it is meant to run once. The sizes
// given here are provisional: PlaceTable sets the final ones for the orientation.
void ResultPopup::BuildTable(engine::Node& panel) {
  table_ = &panel.AddChild("Table");
  header_ = &table_->AddChild("Header");
  headerNow_ = &kit::AddText(*header_, "Now", kit::Tr("Popup_Result_this_game"), kit::kSmallSize, kit::kMutedInk,
                             {220, 50}, {});
  headerNow_->GetNode().AddComponent<presentation::Xlabel>("Popup_Result_this_game");
  headerBest_ = &kit::AddText(*header_, "Best", kit::Tr("Popup_Result_best"), kit::kSmallSize, kit::kMutedInk,
                              {220, 50}, {});
  headerBest_->GetNode().AddComponent<presentation::Xlabel>("Popup_Result_best");
  for (int i = 0; i < 3; ++i) {
    Field f;
    f.row = &table_->AddChild(std::string("Row") + std::to_string(i));
    auto& plate = f.row->AddComponent<engine::Image>();
    // Rows 0 and 2 are tinted and row 1 takes the panel's colour, which gives the stripes.
    plate.color = i % 2 == 0 ? Color::Hex(0xEEF2F4) : kit::kPanel;
    plate.raycastTarget = false;
    auto& label = kit::AddText(*f.row, "Label", kit::Tr(kFieldKeys[i]), kit::kBodySize, kit::kMutedInk, {260, 64}, {});
    label.alignment = engine::Alignment::MiddleLeft;
    label.GetNode().AddComponent<presentation::Xlabel>(kFieldKeys[i]);
    f.label = &label.GetNode();
    f.now = &kit::AddText(*f.row, "Now", "", 44, kit::kInk, {220, 64}, {});
    f.best = &kit::AddText(*f.row, "Best", "", 44, kit::kInk, {220, 64}, {});
    fields_.push_back(f);
  }
}

void ResultPopup::BuildCoins() {
  // The purse at the top of the screen, shown while the coins fly into it.
  counter_ = &Root().AddChild("Purse");
  targetCanvasGroup_ = &counter_->AddComponent<engine::Group>();
  // Hidden through the group's alpha rather than SetActive, because CoinAnimation fades the purse
  // in and out.
  targetCanvasGroup_->alpha = 0;
  auto& plate = counter_->AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(App().Textures(), 300, 88, 44));
  plate.color = Color::Black().WithAlpha(0.5f);
  plate.raycastTarget = false;
  endTransform_ = &AddCoinImage(*counter_, services_.art, 68, {-100, 0});
  targetCoinText_ = &kit::AddText(*counter_, "Coins", "", 44, Color::White(), {190, 80}, {40, 0});
  targetCoinText_->alignment = engine::Alignment::MiddleLeft;
  // Hangs from Root instead of the purse, so it is switched by SetActive alone and does not share
  // the purse's fade.
  coinFake_ = &AddCoinImage(Root(), services_.art, 80, {});
  coinFake_->SetActive(false);
}

// Positions are offsets from the panel's centre, with y pointing up. In portrait top is 946 / 2 =
// 473, so the title sits at 385, the slider at 246, the table at 9, the badge at -162, the reward
// at -243 and the buttons at -370. Landscape uses two columns instead, slider and reward on the
// left, table and badge on the right.
void ResultPopup::OnCustomLayout(bool portrait) {
  portrait_ = portrait;
  const Vec2 size = portrait ? kResultPortrait : kResultLandscape;
  panel_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, portrait ? 0.0f : -30.0f});
  // The rounded plate is made for one exact size, so it is requested again whenever the layout
  // changes the panel's size.
  panel_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(App().Textures(), static_cast<int>(size.x), static_cast<int>(size.y), 40));
  const float top = size.y / 2;
  title_->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x - 80, 96}, {0, top - 88});
  if (portrait) {
    slider_->Place({720, 150}, {0, top - 227});
    table_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {760, kTableHeight}, {0, top - 464});
    PlaceTable(760);
    newBest_->SetAnchoredPosition({0, top - 635});
    reward_->SetAnchoredPosition({0, top - 716});
  } else {
    slider_->Place({540, 150}, {-310, 110});
    reward_->SetAnchoredPosition({-310, -60});
    table_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {580, kTableHeight}, {320, 90});
    PlaceTable(580);
    newBest_->SetAnchoredPosition({320, -85});
  }
  buttons_->SetAnchoredPosition({0, -size.y / 2 + 103});
  // Anchored to the top edge of Root, not to the panel, so the purse keeps its distance from the
  // edge whatever the screen height.
  counter_->SetRect({0.5f, 1}, {0.5f, 0.5f}, {300, 88}, {0, portrait ? -110.0f : -70.0f});
}

// Columns are fractions of the width, so one rule serves both orientations. For w = 760 a column
// is 228 wide, with "now" centred at 26.6 and "best" at 262.2; the best column then ends at 376.2,
// just inside the edge at 380.
void ResultPopup::PlaceTable(float w) {
  const float nowX = 0.035f * w, bestX = 0.345f * w, column = 0.30f * w;
  header_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {w, 50}, {0, kTableHeight / 2 - 25});
  headerNow_->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {column, 50}, {nowX, 0});
  headerBest_->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {column, 50}, {bestX, 0});
  const int iw = static_cast<int>(w);
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    // The half height 130, less the header's 50 and half a row step, 35, puts row 0 at y = 45,
    // then -25 and -95. Rows are 66 high on a step of 70, which leaves a gap of 4.
    f.row->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {w, 66}, {0, kTableHeight / 2 - 50 - 35 - 70.0f * static_cast<float>(i)});
    f.row->GetComponent<engine::Image>()->SetTexture(kit::RoundedRect(App().Textures(), iw, 66, 14));
    // The centre is chosen so that the label's left edge lies 24 in from the row's edge: half its
    // width, 0.18 * w, is added back.
    f.label->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.36f * w, 64}, {-w / 2 + 24 + 0.18f * w, 0});
    f.now->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {column, 64}, {nowX, 0});
    f.best->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {column, 64}, {bestX, 0});
  }
}

// Reads the current balance from the model, or 0 when there is none.
int32_t ResultPopup::Coins() const {
  const GameModel* model = services_.Model();
  return model ? model->GetItemAmount(ItemName::COIN) : 0;
}

// Without a controller the request is dropped silently.
void ResultPopup::AddCoins(int32_t amount) {
  if (GameController* controller = services_.Controller()) controller->RequestAddItem(ItemName::COIN, amount);
}

// Every call pays the win and grants experience again, so it must run once per won deal. Tweens
// left from an earlier show are killed first, or they would go on writing into the texts set
// below.
void ResultPopup::OnCustomShow(const PopupArgs& data) {
  for (auto& t : counts_) t.Kill();
  counts_.clear();
  levelStart_.Kill();
  coinSequence_.Kill();
  // Reset first, because any_cast on a pointer gives null when the argument holds another type;
  // the popup then shows default results instead of the previous deal's.
  args_ = ResultArgs{};
  if (const auto* r = std::any_cast<ResultArgs>(&data)) args_ = *r;
  dealNewGameClick_ = false;
  const GameModel* model = services_.Model();
  const SettingConfigManager settings = model ? model->Settings() : SettingConfigManager{};
  coinText_->SetText(engine::FormatGrouped(static_cast<int64_t>(settings.CoinOfWinMatch)));
  // Paid now rather than on continue, so the coins are not tied to the button being pressed.
  // OnNewDealClick only animates this payment.
  AddCoins(settings.CoinOfWinMatch);

  isDailyChallenge_ = args_.isDailyChallenge;
  title_->GetNode().GetComponent<presentation::Xlabel>()->SetKey(isDailyChallenge_ ? "Popup_Result_daily_title"
                                                                                     : "Popup_Result_title");
  // The bonus for a video only where a video can be had.
  const bool ads = services_.rewardedAds != nullptr;
  // Set on each show, also because OnAdsClick hides the bonus button once its reward is taken.
  btnAds_->GetNode().SetActive(ads);
  btnPlus_->GetNode().SetActive(ads);
  txtAds_->SetText(engine::FormatGrouped(static_cast<int64_t>(settings.CoinOfWinMatchAds)));
  // Without the bonus button beside it, continue moves to the centre and widens from 340 to 420.
  btnOke_->GetNode().SetAnchoredPosition({ads ? 190.0f : 0.0f, 0});
  btnOke_->GetNode().SetSizeDelta({ads ? 340.0f : 420.0f, 110});
  std::vector<engine::Button*> focus{&slider_->AvatarButton()};
  if (ads) focus.insert(focus.end(), {btnPlus_, btnAds_});
  focus.push_back(btnOke_);
  // Hidden buttons are left out of the order. Continue is pushed last, so the index passed is 3
  // with ads and 1 without.
  SetFocusOrder(focus, static_cast<int>(focus.size()) - 1);

  StartCounting();
  services_.PlaySound(TypeSound::winning);
  StartLevel();
  // A flight killed above did not reach its closing steps, so its coin and purse could still be on
  // screen.
  coinFake_->SetActive(false);
  targetCanvasGroup_->alpha = 0;
  FadeIn(0.2f);
}

// The best column shows the old record at once. If that record is beaten, a delay stored in
// counts_ later restarts the column from 0 towards this game's values, so the whole sequence lasts
// about 1 s instead of 0.5 s.
void ResultPopup::StartCounting() {
  auto& tweens = App().Tweens();
  const ResultData& now = args_.current;
  const ResultData& best = args_.best;
  // The cast drops any fraction of a second for display, while BeatsBest compares the times uncut.
  const int64_t nowTime = static_cast<int64_t>(now.Time), bestTime = static_cast<int64_t>(best.Time);
  counts_.push_back(CountText(tweens, *fields_[0].now, 0, now.PlayScore, kCountSeconds, CountFormat::Number));
  counts_.push_back(CountText(tweens, *fields_[1].now, 0, nowTime, kCountSeconds, CountFormat::Clock));
  counts_.push_back(CountText(tweens, *fields_[2].now, 0, now.Moves, kCountSeconds, CountFormat::Number));
  fields_[0].best->SetText(FormatCount(best.PlayScore, CountFormat::Number, true));
  fields_[1].best->SetText(FormatCount(bestTime, CountFormat::Clock, true));
  fields_[2].best->SetText(FormatCount(best.Moves, CountFormat::Number, true));
  bestBeaten_ = BeatsBest(now, best);
  newBest_->SetActive(false);
  if (!bestBeaten_) return;
  // After a pause the best fields count up to this game's values.
  counts_.push_back(tweens.Delay(kBestDelay, [this, now, nowTime] {
    // The lambda holds its own copy of now, although the local is a reference into args_, so its
    // targets do not depend on args_ staying unchanged.
    auto& t = App().Tweens();
    ShowNewBest();
    // Added to counts_ so that IsAnimating and SkipAnimations cover these counts as well.
    counts_.push_back(CountText(t, *fields_[0].best, 0, now.PlayScore, kCountSeconds, CountFormat::Number));
    counts_.push_back(CountText(t, *fields_[1].best, 0, nowTime, kCountSeconds, CountFormat::Clock));
    counts_.push_back(CountText(t, *fields_[2].best, 0, now.Moves, kCountSeconds, CountFormat::Number));
  }));
}

// Grows the badge from nothing; OutBack carries it a little past full size before it settles.
// IsAnimating does not look at newBestPop_, but its 0.35 s fit within the 0.5 s counts started
// beside it.
void ResultPopup::ShowNewBest() {
  newBest_->SetActive(true);
  newBest_->SetScale(0.0f);
  newBestPop_ = App().Tweens().ScaleTo(*newBest_, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
}

// The experience is added at once; the bar then only replays the step from levelBefore_ to
// levelAfter_. Without a profile it shows a fixed state and no tween starts.
void ResultPopup::StartLevel() {
  ProfileModel* profile = services_.Profile();
  if (!profile) {
    slider_->SetSlider({1, 0, 0});
    return;
  }
  // This call comes before the slider is set, because both levels shown below are passed through
  // it.
  profile->RequestAddExpForUser(levelBefore_, levelAfter_);
  slider_->SetSlider(levelBefore_);
  const int exp = services_.levels ? services_.levels->ExpNewDealAdd : 0;
  // The fade-in, a breath, then the bar fills.
  levelStart_ = App().Tweens().Delay(0.2f + kLevelDelay, [this, exp] { slider_->TweenSlider(levelBefore_, levelAfter_, exp); });
}

// Finished counts stay in counts_ until the next show, so each one is asked whether it still
// plays. levelStart_ is included so that the pause before the bar fills also counts as motion and
// can be skipped.
bool ResultPopup::IsAnimating() const {
  for (const auto& t : counts_)
    if (t.IsPlaying()) return true;
  return levelStart_.IsPlaying() || slider_->IsAnimating() || coinSequence_.IsPlaying();
}

// The order matters. Completing levelStart_ starts the bar's tween and completing the best delay
// starts the badge's, so both of those are completed after the loop. The coin flight comes last,
// because its completion can run GoOn and close this popup.
void ResultPopup::SkipAnimations() {
  // Completing a delay may start more counts: repeat until nothing is left.
  for (int pass = 0; pass < 3; ++pass) {
    // The size is read again on each step: with a beaten best, entry 3 is the delay, and
    // completing it appends entries 4 to 6, which this same pass then reaches.
    for (size_t i = 0; i < counts_.size(); ++i) {
      // A copy of the handle, not a reference, since completing the delay pushes into counts_ and
      // may move its storage.
      engine::Tween t = counts_[i];
      t.Complete();
    }
    levelStart_.Complete();
  }
  slider_->CompleteTween();
  newBestPop_.Complete();
  coinSequence_.Complete();
}

void ResultPopup::OnCustomUpdate(double) {
  const bool animating = IsAnimating();
  // Compared first, so SetActive is called only when the state changes.
  if (catcher_->ActiveSelf() != animating) catcher_->SetActive(animating);
}

// A fresh key press during motion is used up by the skip and does not also press the focused
// button. Held-key repeats, key releases and anything arriving while the popup hides go to the
// base class.
void ResultPopup::OnKey(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && !e.key.repeat && IsAnimating() && !Manager().IsHiding(this)) {
    SkipAnimations();
    return;
  }
  PopupBase::OnKey(e);
}

// Returns true even at rest, without closing anything, so back cannot leave the popup; only while
// it is already hiding does the base class decide.
bool ResultPopup::OnBack() {
  if (Manager().IsHiding(this)) return PopupBase::OnBack();
  if (IsAnimating()) SkipAnimations();
  return true;
}

// The slider is redrawn because a popup opened above this one, such as the profile from
// OnAvatarClick, may have changed what it shows.
void ResultPopup::OnUncovered() { slider_->UpdateSliderView(); }

std::string ResultPopup::Title() const { return title_ ? title_->GetText() : std::string(); }

void ResultPopup::OnNewDealClick() {
  if (dealNewGameClick_) return;
  // Set before anything else runs, so a second click cannot start another flight or deal twice.
  dealNewGameClick_ = true;
  // Ends the counting and any flight left from the plus button, so that the purse animation starts
  // from settled values.
  SkipAnimations();
  services_.LogEvent("ui_action_win", {{"action_win", "continue"}});
  const GameModel* model = services_.Model();
  const int32_t win = model ? model->Settings().CoinOfWinMatch : 0;
  const int32_t balance = Coins();
  // The win is already in the balance: with 350 coins and a win of 100 the purse counts from 250
  // to 350.
  CoinAnimation([this] { GoOn(); }, balance - win, balance, startTransform_);
}

// The callback runs first and the checks then look at the state it left, so a popup that is
// already hiding is not closed twice.
void ResultPopup::GoOn() {
  if (onNewDeal_) onNewDeal_();
  // The next deal closes the result; whatever path did not (a daily challenge played again)
  // still must not leave it over the new board.
  if (Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) Close();
}

// Only displays the change and does not touch the balance. The purse fades in for 0.3 s, the coin
// jumps for 1 s, the number counts for 1 s, then come a 0.3 s pause, a 0.3 s fade and 0.5 s of
// rest, so onComplete runs after 3.4 s unless the flight is skipped.
void ResultPopup::CoinAnimation(std::function<void()> onComplete, int32_t oldCoin, int32_t newCoin, engine::Node* start) {
  auto& tweens = App().Tweens();
  // Finishes an earlier flight first, because both would drive the same coin and purse text.
  coinSequence_.Complete();
  services_.PlaySound(TypeSound::collect_coin);
  targetCoinText_->SetText(engine::FormatGrouped(static_cast<int64_t>(oldCoin)));
  // Both ends are read once, here, so the coin does not follow a layout change made during its
  // flight. A null start falls back to the reward's coin.
  const Vec2 from = (start ? start : startTransform_)->WorldPosition();
  const Vec2 to = endTransform_->WorldPosition();
  // The jump runs between world positions, so its height is scaled from layout units to match.
  const float height = 240.0f * Root().WorldScale().y;
  engine::Tween seq = tweens.Sequence();
  seq.Append(tweens.Fade(*targetCanvasGroup_, 1.0f, 0.3f));
  seq.AppendCallback([this, from] {
    coinFake_->SetWorldPosition(from);
    coinFake_->SetActive(true);
  });
  seq.Append(tweens.Jump(*coinFake_, to, height, 1, 1.0f));
  seq.AppendCallback([this] { coinFake_->SetActive(false); });
  seq.Append(tweens.Number(
      static_cast<float>(oldCoin), static_cast<float>(newCoin), 1.0f,
      [this](float v) { targetCoinText_->SetText(engine::FormatGrouped(static_cast<int64_t>(std::lround(v)))); },
      counter_->shared_from_this()));
  seq.AppendInterval(0.3f);
  seq.Append(tweens.Fade(*targetCanvasGroup_, 0.0f, 0.3f));
  seq.AppendInterval(0.5f);
  seq.OnComplete([this, newCoin, onComplete = std::move(onComplete)] {
    coinFake_->SetActive(false);
    // The tween counts in float, which cannot hold every whole number above 16,777,216, so the
    // exact balance is written at the end.
    targetCoinText_->SetText(engine::FormatGrouped(static_cast<int64_t>(newCoin)));
    if (onComplete) onComplete();
  });
  coinSequence_ = seq;
}

void ResultPopup::OnAvatarClick() {
  if (dealNewGameClick_) return;
  // Cleared before UpdateNoti, so that the slider's refresh comes after the change.
  if (ProfileModel* profile = services_.Profile()) profile->SetShowNotiTitle(false);
  slider_->UpdateNoti();
  services_.LogEvent("ui_action_win", {{"action_win", "title"}});
  Manager().PlayButtonSound();
  Manager().ShowPopup(PopupType::Popup_Profile, PopupArgs(true));
}

// Shows a cover, then the video, and does the rest in the callback. Nothing is latched until a
// reward arrives, so a cancelled video leaves the player free to try again or continue.
void ResultPopup::OnAdsClick() {
  IRewardedAds* ads = services_.rewardedAds;
  if (!ads || dealNewGameClick_) return;
  Manager().PlayButtonSound();
  if (!ads->isRewardedAdReady()) {
    Manager().ShowPopup(PopupType::Popup_Noti, PopupArgs(PopupData{"", "TEXT_NO_ADS_TO_VIEW", nullptr, nullptr}));
    return;
  }
  Manager().ShowPopup(PopupType::Popup_WaitAds, PopupArgs(PopupData{}));
  ads->ShowRewardedAd([this](bool rewarded) {
    // The cover goes; only it, never a popup the player opened since.
    if (PopupBase* top = Manager().GetPopupOnTopStack(); top && top->popupType == PopupType::Popup_WaitAds)
      Manager().HidePopup(true);
    // Checked again because the callback may come long after the click, when the player has moved
    // on or the popup is gone from view.
    if (!rewarded || dealNewGameClick_ || !Shown()) return;
    dealNewGameClick_ = true;
    SkipAnimations();
    const GameModel* model = services_.Model();
    const SettingConfigManager settings = model ? model->Settings() : SettingConfigManager{};
    // The win already paid its coins: the video tops it up to the bonus.
    AddCoins(settings.CoinOfWinMatchAds - settings.CoinOfWinMatch);
    const int32_t balance = Coins();
    btnAds_->GetNode().SetActive(false);
    // The flight shows the whole bonus, not just the top-up. With a win of 50 and a bonus of 150,
    // a purse of 1000 became 1050 on show and is 1150 now, so it counts from 1000 to 1150.
    CoinAnimation([this] { GoOn(); }, balance - settings.CoinOfWinMatchAds, balance, startTransform2_);
  });
}

// Asks first, and plays the video only from onYes. Unlike OnAdsClick it leaves dealNewGameClick_
// unset and passes no completion, so the player stays on the result and can still continue.
void ResultPopup::OnPlusClick() {
  IRewardedAds* ads = services_.rewardedAds;
  if (!ads || dealNewGameClick_) return;
  const GameModel* model = services_.Model();
  const int32_t amount = model ? model->Settings().CoinOfAds : 0;
  std::string text = kit::Tr("TEXT_WATCH_ADS_TO_RECEIVE_COIN_1");
  // Replaces the three characters of the first placeholder; a translation without one is shown
  // unchanged.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, engine::FormatGrouped(static_cast<int64_t>(amount)));
  PopupData ask;
  ask.text = text;
  // The amount is captured by value, so the sum paid is the one quoted in the question.
  ask.onYes = [this, ads, amount] {
    if (!ads->isRewardedAdReady()) {
      Manager().ShowPopup(PopupType::Popup_Noti, PopupArgs(PopupData{"", "TEXT_NO_ADS_TO_VIEW", nullptr, nullptr}));
      return;
    }
    Manager().ShowPopup(PopupType::Popup_WaitAds, PopupArgs(PopupData{}));
    ads->ShowRewardedAd([this, amount](bool rewarded) {
      if (PopupBase* top = Manager().GetPopupOnTopStack(); top && top->popupType == PopupType::Popup_WaitAds)
        Manager().HidePopup(true);
      if (!rewarded || dealNewGameClick_ || !Shown()) return;
      AddCoins(amount);
      const int32_t balance = Coins();
      CoinAnimation(nullptr, balance - amount, balance, startTransform_);
    });
  };
  Manager().ShowPopup(PopupType::Popup_AskAds, PopupArgs(ask));
}

// An unknown name gives an empty string, as does a null text. The rows are indexed without a
// check, so BuildTable must have run.
std::string ResultPopup::FieldText(const std::string& field) const {
  const auto text = [](const engine::Text* t) { return t ? t->GetText() : std::string(); };
  if (field == "score") return text(fields_[0].now);
  if (field == "time") return text(fields_[1].now);
  if (field == "moves") return text(fields_[2].now);
  if (field == "bestScore") return text(fields_[0].best);
  if (field == "bestTime") return text(fields_[1].best);
  if (field == "bestMoves") return text(fields_[2].best);
  if (field == "reward") return text(coinText_);
  if (field == "purse") return text(targetCoinText_);
  return {};
}

// Reads the badge's own switch, whereas AdsButtonShown also requires the button's parents to be
// active.
bool ResultPopup::NewBestShown() const { return newBest_->ActiveSelf(); }
bool ResultPopup::AdsButtonShown() const { return btnAds_->GetNode().ActiveInHierarchy(); }

}  // namespace spider::shell
