/*
 * Runs the win celebration: it takes copies of the board's cards, picks one of ten animations,
 * plays it as a coroutine and hands over the result. Control goes from StartWinCelebration through
 * an optional screen effect to Play, and from there by a delayed call to Begin, which starts the
 * chosen routine. The result comes from a timer, a press or a change of orientation, and
 * OnEndCinematic clears up. The card nodes are a pool shared by the celebrations, so tweens and
 * routines must be stopped before the cards are used again.
 */
#include "cinematic/cinematic_manager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "cinematic/cinematic_config.h"
#include "cinematic/circle_card_cinematic.h"
#include "cinematic/figure_art.h"
#include "cinematic/shape_cinematic.h"
#include "cinematic/spider_view.h"
#include "engine/app.h"
#include "engine/canvas_scaler.h"
#include "engine/delay_call.h"
#include "engine/ease.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_manager.h"

namespace spider::cinematic {

namespace {
using engine::Vec2;
constexpr Vec2 kReference{1080.0f, 1920.0f};
// Screen pixels kept free between a fitted figure and the window's edge.
constexpr float kMargin = 8.0f;
// Seconds from the start of an animation to its result; the animation may run on behind the
// result.
constexpr double kResultAfter = 4.0;
constexpr float kLaneY = 230.0f;
// Time a card takes to cross the window. With one sent every 0.3 seconds, about 12 are under way
// in a lane at once.
constexpr float kLaneSeconds = 3.5f;
constexpr float kGatherSeconds = 0.6f;
}  // namespace

CinematicManager::CinematicManager(engine::App& app, Hooks hooks) : app_(app), hooks_(std::move(hooks)) {
  layer_ = &app_.CreateScene("Celebration");
  // Ours to the end: another scene made under this name later must not pull the nodes away.
  layerOwner_ = layer_->shared_from_this();
  stage_ = &layer_->AddChild("Stage");
  stage_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  // Routines are started on this node, so StopSteps can end them by naming it alone.
  steps_ = &stage_->AddChild("Steps");
  _clockScript = std::make_unique<ClockCinematic>(*stage_);
  _squareScript = std::make_unique<SquareCinematic>(*stage_);
  _triangleScript = std::make_unique<TriangleCinematic>(*stage_);
  _circleCardCinematic = std::make_unique<cinematic::CircleCardCinematic>(app_, *stage_);
  _sltView = std::make_unique<SLTView>(app_, *stage_, hooks_.faces, hooks_.selectedFaceSet);
  RotateCenter = &stage_->AddChild("RotateCenter");
  RotateCenter->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  CardHolder = &stage_->AddChild("CardHolder");
  CardHolder->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  _spiderViewUsed = std::make_unique<SpiderView>(app_, *stage_);
  // Indexed by CinematicId, so the order must follow that enum and the length must match
  // kCinematicCount.
  cinematicAction = {&CinematicManager::StartSpider,   &CinematicManager::StartLine,     &CinematicManager::StartRotate,
                     &CinematicManager::StartClock,    &CinematicManager::StartSquare,   &CinematicManager::StartTriangle,
                     &CinematicManager::StartCircle,   &CinematicManager::StartThumbup,  &CinematicManager::StartStar,
                     &CinematicManager::StartFace};
  std::weak_ptr<int> alive = alive_;
  connections_.emplace_back(app_.onResize.Connect([this](Vec2) { OnOrientationChange(); }));
  connections_.emplace_back(app_.onUpdate.Connect([this](double dt) {
    if (current_ >= 0) elapsed_ += dt;
  }));
  connections_.emplace_back(app_.onEvent.Connect([this](const SDL_Event& e) {
    // A held key sends repeats; they are ignored so that a key still down when the win comes does
    // not skip the celebration.
    const bool press = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || (e.type == SDL_KEYDOWN && !e.key.repeat);
    if (press && started_ && !resultShown_) Skip();
  }));
  portrait_ = app_.IsPortrait();
  // Relayout reaches into the spider, circle, sheet and shape views, so it can run only once all
  // of them exist.
  Relayout();
  _spiderViewUsed->Prepare(SpiderPixels());
}

float CinematicManager::SpiderPixels() const {
  // Whole pixels from the shorter side: a 1080 by 1920 window gives 388.8, rounded to 389.
  return std::round(std::min(app_.ScreenSize().x, app_.ScreenSize().y) * 0.36f);
}

CinematicManager::~CinematicManager() {
  // Destruction drops a pending result without calling it. The end steps still run while the views
  // and cards exist.
  FinishTimeCinematic = nullptr;
  OnEndCinematic();
  connections_.clear();
}

// ---- the rules' port ----

void CinematicManager::StartWinCelebration(Action onEnded) {
  // An earlier run hands over any finish action Play has stored, and only then is it cleared up to
  // free the shared cards.
  if (started_) {
    CallFinish();
    OnEndCinematic();
  }
  started_ = true;
  resultShown_ = false;
  skipAsked_ = false;
  // Each start takes a new number and stopping raises it again, so a callback holding an old
  // number does nothing. A run started as 3 and then stopped leaves 4 here, and its late screen
  // effect returns at once.
  const uint64_t generation = ++generation_;
  std::weak_ptr<int> alive = alive_;
  auto next = [this, alive, generation, onEnded = std::move(onEnded)]() mutable {
    // The effect may answer after this object is gone, so expired() has to be tested before
    // generation_ or any other member is read.
    if (alive.expired() || generation != generation_) return;
    Play(hooks_.collectCards ? hooks_.collectCards() : std::vector<CelebrationCard>{}, std::move(onEnded));
  };
  if (hooks_.screenEffect)
    hooks_.screenEffect(std::move(next));
  else
    next();
}

// Ends the celebration without calling its finish action. Raising the generation also disarms a
// screen effect that has not answered yet.
void CinematicManager::StopWinCelebration() {
  FinishTimeCinematic = nullptr;
  ++generation_;
  OnEndCinematic();
}

void CinematicManager::Play(std::vector<CelebrationCard> cards, Action finish) {
  started_ = true;
  resultShown_ = false;
  FinishTimeCinematic = std::move(finish);
  // The board has taken its pictures down: the copies show in their place at once.
  PrepareCards(cards);
  std::weak_ptr<int> alive = alive_;
  const uint64_t generation = generation_;
  // Cancelling a call still waiting from before means Begin runs once, for the latest Play.
  app_.Delays().Cancel(playCall_);
  playCall_ = app_.Delays().DelayCall(0, [this, alive, generation] {
    if (alive.expired() || generation != generation_) return;
    playCall_ = 0;
    Begin();
  });
}

void CinematicManager::Begin() {
  cardDoneMove = 0;
  // A press made before the start takes effect here: the result is given and nothing is played.
  if (skipAsked_) {
    CallFinish();
    OnEndCinematic();
    return;
  }
  // A testindex of 0 or more wins, then the list for the first wins; if both give a negative
  // number the pick is random, with both ends of the range included.
  int32_t index = testindex;
  if (index < 0) index = GetFirstTimeCinematic();
  if (index < 0) index = std::uniform_int_distribution<int32_t>(0, kCinematicCount - 1)(random);
  // Only testindex can still be too large here, and the clamp keeps it inside the table of
  // actions: 25 would play 9.
  current_ = std::clamp(index, 0, kCinematicCount - 1);
  elapsed_ = 0;
  portrait_ = app_.IsPortrait();
  // The layout depends on current_, so this follows its setting, and it comes before the routine,
  // which reads stageScale_.
  ChangeCinematicCanvas(current_);
  std::weak_ptr<int> alive = alive_;
  app_.Delays().Cancel(finishCall_);
  // No generation is checked because OnEndCinematic cancels this call together with the run it
  // belongs to.
  finishCall_ = app_.Delays().DelayCall(kResultAfter, [this, alive] {
    if (alive.expired()) return;
    finishCall_ = 0;
    CallFinish();
  });
  (this->*cinematicAction[static_cast<size_t>(current_)])();
}

// Moves the action out and clears the member before calling it, so the action may itself start or
// stop a celebration without being called twice. resultShown_ is set even when there is no action,
// and from then on presses no longer skip.
void CinematicManager::CallFinish() {
  resultShown_ = true;
  if (!FinishTimeCinematic) return;
  Action finish = std::move(FinishTimeCinematic);
  FinishTimeCinematic = nullptr;
  finish();
}

void CinematicManager::Skip() {
  if (!started_ || resultShown_) return;
  skipAsked_ = true;
  // Before the celebration began (the board's effect, the frame's wait) the result comes when
  // it would have begun.
  if (current_ < 0) return;
  CallFinish();
  OnEndCinematic();
}

void CinematicManager::OnEndCinematic() {
  // The list is emptied before its steps run, so a step that registers another cannot disturb this
  // loop.
  auto steps = std::move(NotifyEndCinematic);
  NotifyEndCinematic.clear();
  for (auto& step : steps)
    if (step) step();
  _spiderViewUsed->SetState(0);
  _circleCardCinematic->SetState(0);
  _sltView->Hide();
  StopSteps();
  // Tweens stop before the cards are hidden and reset, since a running one would go on changing
  // them.
  KillCardTweens();
  HideAllCards();
  for (ShapeCinematic* shape : {_clockScript.get(), _squareScript.get(), _triangleScript.get()}) shape->Show(false);
  RotateCenter->SetRotation(0);
  app_.Delays().Cancel(finishCall_);
  app_.Delays().Cancel(playCall_);
  finishCall_ = playCall_ = 0;
  // At -1 elapsed_ stands still and Relayout has no figure to fit.
  current_ = -1;
  started_ = false;
  skipAsked_ = false;
}

int32_t CinematicManager::GetFirstTimeCinematic() const {
  // Without a hook the built-in list is used. Without a win count 0 is passed, which lies outside
  // any readable list and so leads to a random pick.
  const std::string value = hooks_.firstInstallValue ? hooks_.firstInstallValue() : kDefaultFirstInstallSequence;
  return FirstTimeCinematic(value, hooks_.totalDealWin ? hooks_.totalDealWin() : 0);
}

void CinematicManager::ChangeCinematicCanvas(int32_t cinematicID) {
  cvScale = CinematicCanvasMatch(cinematicID, app_.IsPortrait(), cinematicCanvasScale);
  Relayout();
}

// Every resize lays the stage out again, but only a switch between portrait and landscape during a
// celebration changes the canvas match and brings the result forward. portrait_ holds the last
// orientation, so resizing within one orientation does not cut the wait short.
void CinematicManager::OnOrientationChange() {
  const bool portrait = app_.IsPortrait();
  if (current_ >= 0 && portrait != portrait_) {
    portrait_ = portrait;
    ChangeCinematicCanvas(current_);
    // The result does not wait for a celebration laid out for the other shape.
    CallFinish();
  }
  portrait_ = portrait;
  Relayout();
}

// ---- layout ----

Vec2 CinematicManager::Extent(int32_t index) const {
  // The figure's reach with the overshoot of its cards' arrival.
  const float sheet = 530.0f * (app_.IsPortrait() ? 1.0f : 0.7f);
  switch (static_cast<CinematicId>(index)) {
    // A width of 0 sets no limit: these cards have to run past both sides, so only the lanes'
    // height is fitted.
    case CinematicId::Line: return {0, kLaneY};
    case CinematicId::Rotate: return {moveDistance, moveDistance};
    case CinematicId::Clock: return {420, 500};
    case CinematicId::Square: return {370, 450};
    case CinematicId::Triangle: return {433, 520};
    case CinematicId::CircleCard: return {CircleCardCinematic::kRadius * 1.1f, CircleCardCinematic::kRadius * 1.1f};
    case CinematicId::Thumbup:
    case CinematicId::Start:
    case CinematicId::Face: return {sheet, sheet};
    // The spider, and the state with nothing playing, set no limit in either direction.
    default: return {0, 0};
  }
}

void CinematicManager::Relayout() {
  const Vec2 screen = app_.ScreenSize();
  // A window without a size keeps the last layout, as the scale could not be worked out from it.
  if (screen.x <= 0 || screen.y <= 0) return;
  float s = engine::CanvasScaler::ScaleFactorFor(screen, kReference, cvScale);
  const Vec2 extent = Extent(current_);
  Vec2 half = cardPixels_ * 0.5f;
  // A turning card reaches as far as its half diagonal: a 60 by 80 card needs 50 pixels each way,
  // not 30 and 40.
  if (current_ == static_cast<int32_t>(CinematicId::Rotate)) {
    const float diagonal = std::sqrt(half.x * half.x + half.y * half.y);
    half = {diagonal, diagonal};
  }
  // A figure that would not fit the window is drawn smaller; the cards keep their size.
  if (extent.x > 0) s = std::min(s, (screen.x * 0.5f - half.x - kMargin) / extent.x);
  // The square reaches 450 units up. In a window 1000 pixels high with cards 120 high, (500 - 60 -
  // 8) / 450 = 0.96 is the largest scale that fits.
  if (extent.y > 0) s = std::min(s, (screen.y * 0.5f - half.y - kMargin) / extent.y);
  // In a tiny window the fit can come out at zero or below; the floor keeps 1 / s finite and
  // positive.
  s = std::max(s, 0.05f);
  stageScale_ = s;
  stage_->SetScale(s);
  // Children of the stage inherit s, and the inverse cancels it, so pictures stay at their pixel
  // size while distances shrink.
  const float unit = 1.0f / s;
  for (engine::Node* n : cardNodes_) n->SetScale(unit);
  _spiderViewUsed->SetUnitScale(unit);
  _circleCardCinematic->SetUnitScale(unit);
  _sltView->SetUnitScale(unit);
  const Vec2 marker{std::round(cardPixels_.x * 1.5f), std::round(cardPixels_.x * 1.5f)};
  // The marker texture depends only on the card width, so an ordinary resize uses the old one
  // again.
  if (!marker_ || marker.x != markerPixels_.x) {
    markerPixels_ = marker;
    marker_ = SoftDisc(app_.Textures(), static_cast<int>(marker.x), engine::Color::Hex(0xFFD54F, 0.45f));
  }
  for (ShapeCinematic* shape : {_clockScript.get(), _squareScript.get(), _triangleScript.get()}) shape->SetMarker(marker_, unit);
}

// Half the window in stage units, used to place things just out of sight: a width of 1080 pixels
// at scale 0.5 gives 1080 units.
Vec2 CinematicManager::ScreenHalfInUnits() const { return app_.ScreenSize() * (0.5f / stageScale_); }

// ---- cards ----

void CinematicManager::PrepareCards(const std::vector<CelebrationCard>& cards) {
  KillCardTweens();
  cardCount_ = static_cast<int32_t>(cards.size());
  // The first card's size stands for the whole set. A change needs a new layout, because both the
  // fit and the marker depend on it.
  if (!cards.empty() && cards.front().size.x > 0 && cards.front().size.y > 0) {
    const Vec2 size{std::round(cards.front().size.x), std::round(cards.front().size.y)};
    if (size.x != cardPixels_.x || size.y != cardPixels_.y) {
      cardPixels_ = size;
      Relayout();
    }
  }
  // The pool only grows. A win with fewer cards hides the surplus nodes below, and a later win can
  // use them again.
  while (cardNodes_.size() < cards.size()) {
    engine::Node& n = CardHolder->AddChild("Card");
    n.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, cardPixels_);
    auto& image = n.AddComponent<engine::Image>();
    image.raycastTarget = false;
    n.SetActive(false);
    cardNodes_.push_back(&n);
    cardImages_.push_back(&image);
  }
  // One entry per card, sized here so that the routines can index them without allocating. An age
  // of -1 marks a card that is not on its way.
  flyDirection_.assign(cards.size(), Vec2{0, 1});
  flyFrom_.assign(cards.size(), Vec2{0, 0});
  flyAngle_.assign(cards.size(), 0.0f);
  flyAge_.assign(cards.size(), -1.0f);
  const float unit = 1.0f / stageScale_;
  std::weak_ptr<int> alive = alive_;
  for (size_t k = cards.size(); k-- > 0;) {
    const int i = static_cast<int>(k);
    const CelebrationCard& card = cards[k];
    engine::Node& n = Card(i);
    engine::Image& image = CardImage(i);
    n.SetParent(CardHolder);
    n.SetSizeDelta(card.size.x > 0 ? card.size : cardPixels_);
    n.SetScale(unit);
    n.SetRotation(0);
    n.SetWorldPosition(card.world);
    image.color = engine::Color::White();
    image.SetSprite(card.face);
    // A missing face is asked for and filled in when it comes. If the run has been stopped or
    // replaced by then, the generation differs and the picture is dropped rather than put on
    // another win's card.
    if (card.face.Empty() && hooks_.faces)
      hooks_.faces(card.numberId, static_cast<int>(n.SizeDelta().x), static_cast<int>(n.SizeDelta().y),
                   [this, alive, i, generation = generation_](const engine::Sprite& s) {
                     if (!alive.expired() && generation == generation_ && i < static_cast<int>(cardImages_.size()))
                       CardImage(i).SetSprite(s);
                   });
    n.SetActive(card.shown);
  }
  for (size_t k = cards.size(); k < cardNodes_.size(); ++k) cardNodes_[k]->SetActive(false);
}

void CinematicManager::ShowCard(int i, bool shown) {
  Card(i).SetActive(shown);
  if (shown) CardImage(i).color = engine::Color::White();
}

// Covers the whole pool, not just this win's cards, and brings back those that RotateCinematic
// moved under RotateCenter.
void CinematicManager::HideAllCards() {
  for (size_t k = 0; k < cardNodes_.size(); ++k) {
    engine::Node& n = *cardNodes_[k];
    if (n.Parent() != CardHolder) n.SetParent(CardHolder);
    n.SetActive(false);
    n.SetRotation(0);
    cardImages_[k]->color = engine::Color::White();
  }
}

void CinematicManager::KillCardTweens() {
  for (engine::Node* n : cardNodes_) app_.Tweens().KillTarget(*n);
}

// Queues clean-up for OnEndCinematic. The routines that use it register before their first wait,
// so the step is in place however early the run ends.
void CinematicManager::RegisterEnd(std::function<void()> step) { NotifyEndCinematic.push_back(std::move(step)); }

void CinematicManager::StopSteps() { app_.Routines().StopAll(*steps_); }

void CinematicManager::StartStep(Routine routine) { app_.Routines().Start(std::move(routine), *steps_); }

// Shows all of this win's cards, including those that came in as not shown.
void CinematicManager::Gather() {
  for (int i = cardCount_ - 1; i >= 0; --i) {
    Card(i).SetParent(CardHolder, true);
    ShowCard(i, true);
  }
}

// Slides the cards to the last card's column in 0.3 seconds, fades them and switches them off, to
// clear the stage for the spider or a sheet.
void CinematicManager::FoldAway() {
  if (cardCount_ == 0) return;
  // An anchored position is relative to the parent, so the last card's serves as the target only
  // if it already hangs under CardHolder; otherwise the centre is used.
  const float lastX = Card(cardCount_ - 1).Parent() == CardHolder ? Card(cardCount_ - 1).AnchoredPosition().x : 0.0f;
  for (int i = 0; i < cardCount_; ++i) {
    engine::Node& n = Card(i);
    n.SetParent(CardHolder, true);
    engine::Image* image = &CardImage(i);
    app_.Tweens().AnchorPosX(n, lastX, 0.3f).OnComplete([this, image, &n] {
      app_.Tweens().Fade(*image, 0.0f, 0.01f).OnComplete([&n] { n.SetActive(false); });
    });
  }
}

// ---- the celebrations ----

void CinematicManager::StartSpider() { StartStep(SpiderCinematic()); }
void CinematicManager::StartLine() { StartStep(LineCinemaic()); }
void CinematicManager::StartRotate() { StartStep(RotateCinematic()); }
// The flag asks for rounds with a pause between them; the square and the triangle chain each
// card's moves instead.
void CinematicManager::StartClock() { StartStep(ShapeRun(*_clockScript, true)); }
void CinematicManager::StartSquare() { StartStep(ShapeRun(*_squareScript, false)); }
void CinematicManager::StartTriangle() { StartStep(ShapeRun(*_triangleScript, false)); }
void CinematicManager::StartCircle() { StartStep(CircleCardCinematic()); }
void CinematicManager::StartThumbup() { StartStep(SheetCinematic("win_anim14")); }
void CinematicManager::StartStar() { StartStep(SheetCinematic("win_anim7")); }
void CinematicManager::StartFace() { StartStep(SheetCinematic("win_anim13")); }

engine::Routine CinematicManager::SpiderCinematic() {
  co_await engine::NextFrame{};
  FoldAway();
  const float pixels = SpiderPixels();
  // Turns screen pixels into stage units. At scale 1 in a window 1920 high, a spider of 389 pixels
  // gets a target of 960 + 389 = 1349.
  const float unit = 1.0f / stageScale_;
  // It climbs until it has left the top of the window.
  const float target = ScreenHalfInUnits().y + pixels * unit;
  _spiderViewUsed->InitAnimSpider(target, pixels, unit);
}

engine::Routine CinematicManager::LineCinemaic() {
  RegisterEnd([this] {
    StopSteps();
    KillCardTweens();
  });
  co_await engine::NextFrame{};
  Gather();
  co_await engine::NextFrame{};
  // Odd cards take lane 0, even ones lane 1; each lane sends its queue's first card on its
  // way every `spacing` seconds and queues it again when it arrives. The moves are this
  // routine's own arithmetic: an endless celebration must not allocate as it goes.
  const int n = cardCount_;
  // Each lane is a ring buffer: head is the next card to send and count is how many wait. A card
  // is either waiting or flying, so the write at head + count never lands on a waiting one.
  std::array<std::vector<int>, 2> ring;
  std::array<size_t, 2> head{0, 0}, count{0, 0};
  for (int i = 0; i < n; ++i) {
    const size_t lane = i % 2 == 1 ? 0 : 1;
    ring[lane].push_back(i);
    ++count[lane];
    flyAge_[static_cast<size_t>(i)] = -1;
  }
  for (auto& r : ring) r.resize(std::max<size_t>(r.size(), 1));
  auto lanes = [this](int lane, Vec2& from, Vec2& to) {
    // From just past one side of the window to just past the other, laid out anew as it turns.
    const float edge = ScreenHalfInUnits().x + cardPixels_.x / stageScale_;
    const float y = lane == 0 ? kLaneY : -kLaneY;
    from = {lane == 0 ? -edge : edge, y};
    to = {-from.x, y};
  };
  for (int i = 0; i < n; ++i) {
    Vec2 from, to;
    lanes(i % 2 == 1 ? 0 : 1, from, to);
    Card(i).SetAnchoredPosition(from);
    Card(i).SetActive(false);
  }
  // Starting at 0 makes both lanes send a card in the first pass.
  double untilNext = 0;
  for (;;) {
    const float dt = static_cast<float>(app_.DeltaTime());
    if (untilNext <= 0) {
      for (int l = 0; l < 2; ++l) {
        // A lane whose cards are all under way misses this turn.
        if (count[l] == 0) continue;
        const int i = ring[l][head[l]];
        head[l] = (head[l] + 1) % ring[l].size();
        --count[l];
        flyAge_[static_cast<size_t>(i)] = 0;
        ShowCard(i, true);
      }
      const Vec2 screen = app_.ScreenSize();
      // Added rather than assigned, so the overrun of a late frame counts towards the next card. A
      // 1080 by 1920 window has a ratio of 0.5625 and sends every 0.3 seconds; a wider portrait
      // window above 0.625 uses 0.4.
      untilNext += app_.IsPortrait() ? (screen.x / screen.y > 0.625f ? 0.4 : 0.3) : 0.8;
    }
    for (int i = 0; i < n; ++i) {
      float& age = flyAge_[static_cast<size_t>(i)];
      if (age < 0) continue;
      const int l = i % 2 == 1 ? 0 : 1;
      Vec2 from, to;
      lanes(l, from, to);
      age = std::min(kLaneSeconds, age + dt);
      // The place follows from the age alone, so after a resize the card goes on at the same
      // fraction of the new path: at 1.75 seconds it is halfway.
      Card(i).SetAnchoredPosition(from + (to - from) * (age / kLaneSeconds));
      if (age >= kLaneSeconds) {
        // Waiting past the edge, out of sight: a window that turns meanwhile strands none.
        age = -1;
        Card(i).SetActive(false);
        ring[l][(head[l] + count[l]) % ring[l].size()] = i;
        ++count[l];
      }
    }
    co_await engine::NextFrame{};
    untilNext -= app_.DeltaTime();
  }
}

engine::Routine CinematicManager::RotateCinematic() {
  RegisterEnd([this] {
    RotateCenter->SetRotation(0);
    for (engine::Node* n : cardNodes_) n->SetRotation(0);
    StopSteps();
  });
  co_await engine::NextFrame{};
  RotateCenter->SetAnchoredPosition({0, 0});
  RotateCenter->SetRotation(0);
  for (int i = 0; i < cardCount_; ++i) Card(i).SetParent(RotateCenter, true);
  const int n = cardCount_;
  // The software renderer turns a picture at several times the cost of a plain copy: there
  // the cards keep their pictures upright and only their paths turn.
  const bool upright = SoftwareRenderer();
  // One card a frame leaves for the centre, turning as it goes; each move is this routine's
  // own arithmetic, so no frame allocates.
  for (int i = 0; i < n; ++i) {
    flyFrom_[static_cast<size_t>(i)] = Card(i).AnchoredPosition();
    // Equal steps spread the cards round the circle: with 4 cards the angles are 450, 360, 270 and
    // 180 degrees.
    flyAngle_[static_cast<size_t>(i)] = static_cast<float>(n - i + 1) / static_cast<float>(n) * 360.0f;
    flyAge_[static_cast<size_t>(i)] = -1;
  }
  int started = 0;
  cardDoneMove = 0;
  while (cardDoneMove < n) {
    const float dt = static_cast<float>(app_.DeltaTime());
    for (int i = 0; i < started; ++i) {
      float& age = flyAge_[static_cast<size_t>(i)];
      if (age >= kGatherSeconds) continue;
      age = std::min(kGatherSeconds, age + dt);
      const float k = engine::Evaluate(engine::kDefaultEase, age / kGatherSeconds);
      // k runs from 0 to 1, so the card closes in on the centre while its rotation grows to its
      // full angle.
      Card(i).SetAnchoredPosition(flyFrom_[static_cast<size_t>(i)] * (1.0f - k));
      if (!upright) Card(i).SetRotation(flyAngle_[static_cast<size_t>(i)] * k);
      // Counted once per card, since an arrived one is passed over by the check above. The outer
      // loop ends when all have arrived.
      if (age >= kGatherSeconds) ++cardDoneMove;
    }
    if (started < n) {
      ShowCard(started, true);
      flyAge_[static_cast<size_t>(started)] = 0;
      ++started;
    }
    co_await engine::NextFrame{};
  }
  // Outward speed in units per second. It loses 30 each second while above 150, which takes about
  // 6.7 seconds.
  moveSpeed = 350;
  for (int i = 0; i < n; ++i) {
    const float a = flyAngle_[static_cast<size_t>(i)] * 0.017453292f;
    // This is straight up turned by the card's angle: 450 degrees gives (-1, 0), to the left.
    flyDirection_[static_cast<size_t>(i)] = {-std::sin(a), std::cos(a)};
  }
  for (;;) {
    const float dt = static_cast<float>(app_.DeltaTime());
    for (int i = 0; i < n; ++i) {
      engine::Node& card = Card(i);
      const Vec2 p = card.AnchoredPosition();
      // A card that has reached moveDistance stops moving outward and only circles with
      // RotateCenter.
      if (std::sqrt(p.x * p.x + p.y * p.y) >= moveDistance) continue;
      card.SetAnchoredPosition(p + flyDirection_[static_cast<size_t>(i)] * (moveSpeed * dt));
    }
    RotateCenter->SetRotation(RotateCenter->Rotation() + RotateSpeed * dt);
    // Turning each card back by its parent's angle cancels the turn, so the picture stays upright
    // along its circular path.
    if (upright)
      for (int i = 0; i < n; ++i) Card(i).SetRotation(-RotateCenter->Rotation());
    if (moveSpeed > 150) moveSpeed -= 30 * dt;
    co_await engine::NextFrame{};
  }
}

// With no renderer the answer is true; when SDL cannot describe the one there is, it is false.
bool CinematicManager::SoftwareRenderer() const {
  SDL_RendererInfo info{};
  SDL_Renderer* renderer = app_.Renderer();
  return !renderer || (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
}

void CinematicManager::EndShape(ShapeCinematic& shape) {
  KillCardTweens();
  const float unit = 1.0f / stageScale_;
  for (engine::Node* n : cardNodes_) n->SetScale(unit);
  StopSteps();
  shape.Show(false);
}

// Lays the cards out on the shape's targets, then moves them from target to target. The end step
// is registered first, so an early end still hides the shape and stops the moves.
engine::Routine CinematicManager::ShapeRun(ShapeCinematic& shape, bool clock) {
  RegisterEnd([this, &shape] { EndShape(shape); });
  shape.Show(true);
  co_await engine::NextFrame{};
  Gather();
  co_await engine::WaitSeconds{0.5};
  const int n = cardCount_;
  const int c = shape.TotalItem();
  // Cards per target, kept at 1 or more because it is a divisor below. 104 cards on 12 targets
  // give 8.
  const int k = std::max(1, n / c);
  engine::Tween last;
  for (int i = 0; i < n; ++i)
    last = app_.Tweens().AnchorPos(Card(i), shape.TargetPosition(GroupSlot(i, n, c)), 0.4f).SetEase(engine::Ease::Linear);
  // These moves all take 0.4 seconds and start together, so waiting for the last one is enough.
  co_await last;
  co_await engine::WaitSeconds{0.3};
  if (clock) {
    for (int r = 1; r <= 6; ++r) {
      for (int i = 0; i < n; ++i) {
        // Each round takes every group one target further: with 12 targets, a group from slot 11
        // goes to 0 in round 1 and reaches 5 in round 6.
        const int slot = (r + GroupSlot(i, n, c)) % c;
        auto move = app_.Tweens().AnchorPos(Card(i), shape.TargetPosition(slot), 0.3f).SetEase(engine::Ease::Linear);
        // Cards of one group leave 0.02 seconds apart, so the pile strings out; the eighth starts
        // 0.14 seconds after the first.
        if (i % k != 0) move.SetDelay(static_cast<float>(i % k) * 0.02f);
      }
      co_await engine::WaitSeconds{0.4};
    }
    co_await engine::WaitSeconds{1.0};
    KillCardTweens();
    for (int i = 0; i < n; ++i) Card(i).SetActive(false);
    shape.Show(false);
    co_return;
  }
  // Square and triangle: every card runs three corners on its own; the first to finish ends
  // the figure a second later.
  for (int i = 0; i < n; ++i) {
    const int corner = GroupSlot(i, n, c);
    engine::Tween run = app_.Tweens().Sequence();
    if (i % k != 0) run.AppendInterval(static_cast<float>(i % k) * 0.03f);
    // The corners follow on from the card's own and wrap round: with 4 targets, a card at 2 visits
    // 3, 0 and 1.
    for (int m = 1; m <= 3; ++m)
      run.Append(app_.Tweens().AnchorPos(Card(i), shape.TargetPosition((corner + m) % c), 0.5f).SetEase(engine::Ease::Linear));
    run.AppendInterval(1.0f).AppendCallback([this, &shape] {
      // Each card's sequence ends in this callback. Once one has hidden the shape, later ones find
      // it inactive and return.
      if (!shape.Root().ActiveSelf()) return;
      shape.Show(false);
      for (int j = 0; j < cardCount_; ++j) Card(j).SetActive(false);
    });
  }
}

engine::Routine CinematicManager::CircleCardCinematic() {
  RegisterEnd([this] {
    KillCardTweens();
    const float unit = 1.0f / stageScale_;
    for (engine::Node* n : cardNodes_) n->SetScale(unit);
    StopSteps();
  });
  Gather();
  co_await engine::NextFrame{};
  std::vector<engine::Sprite> pictures;
  for (int i = 0; i < cardCount_; ++i) {
    engine::Node& card = Card(i);
    engine::Image* image = &CardImage(i);
    // Collected in card order, so the circle can show the same faces after these cards have faded.
    pictures.push_back(image->GetSprite());
    card.SetParent(CardHolder, true);
    app_.Tweens()
        .AnchorPos(card, {0, 0}, 0.45f)
        .SetEase(engine::Ease::Linear)
        .SetDelay(static_cast<float>(i) * 0.002f)
        .OnComplete([this, image, &card] {
          app_.Tweens().Fade(*image, 0.0f, 0.02f).OnComplete([&card] { card.SetActive(false); });
        });
  }
  // Shorter than the 0.45 second flight, so the circle begins to appear while the cards are still
  // closing in.
  co_await engine::WaitSeconds{0.25};
  _circleCardCinematic->SetPictures(pictures);
  _circleCardCinematic->InitAnimAppearCard(1.0f / stageScale_);
}

// Shared by the thumb, star and face celebrations, which differ only in the name passed on to the
// sheet view.
engine::Routine CinematicManager::SheetCinematic(const char* animname) {
  co_await engine::NextFrame{};
  FoldAway();
  _sltView->InitWinAnim(nullptr, 5.0f, animname, cardPixels_, 1.0f / stageScale_);
}

// ---- what shows ----

std::vector<engine::Rect> CinematicManager::ShownPictures() const {
  std::vector<engine::Rect> rects;
  std::vector<const engine::Node*> stack{layer_};
  while (!stack.empty()) {
    const engine::Node* n = stack.back();
    stack.pop_back();
    // An inactive node ends the walk down its branch, as nothing below it can be showing.
    if (!n->ActiveInHierarchy()) continue;
    // Both this manager and CardFigure name their picture nodes "Card", so the result covers the
    // copies and the figures' cards alike. Renaming either would drop it from here and from
    // ShownCards.
    if (const auto* image = n->GetComponent<engine::Image>())
      if (image->color.a > 0 && !image->GetSprite().Empty() && n->Name() == "Card") rects.push_back(n->WorldRect());
    for (const auto& child : n->Children()) stack.push_back(child.get());
  }
  return rects;
}

int CinematicManager::ShownCards() const { return static_cast<int>(ShownPictures().size()); }

// Looks at the card copies and at the spider, circle and sheet views; the shapes' own nodes are
// not asked.
bool CinematicManager::Showing() const {
  for (const engine::Node* n : cardNodes_)
    if (n->ActiveInHierarchy()) return true;
  return _spiderViewUsed->Root().ActiveSelf() || _circleCardCinematic->Root().ActiveSelf() || _sltView->Root().ActiveSelf();
}

}  // namespace spider::cinematic
