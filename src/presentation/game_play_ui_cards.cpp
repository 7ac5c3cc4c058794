// The card views of the gameplay screen: built from the model, placed where the model puts
// them, spaced, tinted and turned; and the flights the controller asks for.
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/box_collider.h"
#include "engine/ease.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/never_lost.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "presentation/game_play_ui.h"

#include "presentation/board_hud.h"
#include "presentation/pool_manager.h"
#include "presentation/sound_manager.h"

namespace spider::presentation {

using engine::Node;

namespace {
constexpr float kFlipHalf = 0.09f;       // seconds per half of a flip
constexpr float kPadSeconds = 0.2f;      // a gap that changes eases over this long
constexpr float kShakeSeconds = 0.2f;
constexpr float kRunStagger = 0.05f;     // completed run: one card after another
constexpr float kRunFlight = 0.32f;
constexpr float kOpeningFlight = 0.3f;
constexpr float kOpeningGroup = 0.2f;
constexpr float kOpeningCard = 1.0f / 60.0f;
// A hurried opening deal: the cards still waiting leave one right after another and all fly
// faster, the whole deal landing about a third of a second later; no card jumps.
constexpr float kHurriedPace = 2.5f;
constexpr float kHurriedStagger = 0.01f;
constexpr float kHeldTimeout = 0.6f;     // an accepted drop whose flight never came goes home
constexpr float kFollow = 22.0f;         // how fast a resting card glides to a new place

engine::Color ToColor(const ColorF& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

// Any id may be passed in, -1 included. The result is null when the id is outside the table, has
// no view, or names a view whose Id has since changed, so callers test the pointer before using
// it.
CardView* GamePlayUI::ViewOf(int32_t cardId) const {
  if (cardId < 0 || cardId >= static_cast<int32_t>(views_.size()) || !views_[cardId]) return nullptr;
  // A view handed back to its pool is no longer this card's.
  return views_[cardId]->Id == cardId ? views_[cardId] : nullptr;
}

// Grows views_ to fit the id, so cards may be made in any order; entries in between stay null. The
// new view has no useful position yet: BuildBoardViews sets its side, gap and place once the whole
// board exists. When the pool gives nothing, the table is left untouched.
CardView* GamePlayUI::MakeCardView(int32_t id) {
  CardView* v = pool_->SpawnCard(*cardsLayer_);
  if (!v) return nullptr;
  v->Id = id;
  v->visible = v->GetNode().ActiveSelf();  // the pool hands it out shown
  if (id >= static_cast<int32_t>(views_.size())) views_.resize(id + 1, nullptr);
  views_[id] = v;
  v->GetNode().SetSizeDelta({static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)});
  v->GetNode().SetName("Card" + std::to_string(id));
  return v;
}

// The lifted, pressed and dragged state refers to cards by id, so it is wiped together with the
// views; left behind, it would point at cards of the next deal that happen to have the same ids.
void GamePlayUI::ReleaseBoardViews() {
  pool_->DespawnAllFakes();
  pool_->DespawnAllCardView();
  std::fill(views_.begin(), views_.end(), nullptr);
  liftedCard_ = pressedCard_ = -1;
  liftedRun_.clear();
  dragging_ = false;
  liftedByKeyboard_ = false;
  ReleaseLiftHold();
  if (shadow_) shadow_->SetActive(false);
}

// The order matters: flights land first, while the views and their ids are still there for the
// completions to work on, and the views go last. Stopping the opening routine also skips its
// ending, so the input hold, openingDeal_ and the stack limit are put back here by hand.
void GamePlayUI::ClearCardViews() {
  StopAllHint();
  DropPendingKeys();  // keys meant for the old board
  // A flight of the old board still calls its completion once.
  LandAllFlights();
  // Nothing of the old board plays on: its win effect ends without going on to the
  // celebration, which its owner ends as well.
  ctx_.app.Routines().Stop(winRoutine_);
  ctx_.app.Routines().Stop(openingRoutine_);
  ctx_.app.Routines().Stop(stacksRoutine_);
  ReleaseOpeningHold();
  winEnded_ = nullptr;
  openingDeal_ = false;
  stackLimit_ = 1 << 20;
  ReleaseBoardViews();
}

// With opening set, each card starts on its back even if the model has it open; forceBack keeps it
// so until the opening deal clears it. Without it, open cards show their face from the first frame
// and no flip is played.
void GamePlayUI::BuildBoardViews(bool opening) {
  ClearCardViews();
  DeckData& deck = ctx_.model.deskData;
  // Created row by row across the piles, the order the opening deal reveals them in.
  size_t longest = 0;
  for (const auto& pile : deck.ListPile) longest = std::max(longest, pile.ListCardInPile.size());
  for (size_t row = 0; row < longest; ++row)
    for (const auto& pile : deck.ListPile)
      if (row < pile.ListCardInPile.size()) MakeCardView(pile.ListCardInPile[row]->ID);
  for (const auto& c : deck.CardStock.ListCardInStock) MakeCardView(c->ID);
  for (const auto& slot : deck.ListFoundation)
    for (const auto& c : slot.ListCard) MakeCardView(c->ID);
  for (int p = 0; p < kPileCount; ++p) {
    listPileView_[p].IsScaled = false;
    listPileView_[p].acceptsInput = true;
    listPileView_[p].node->SetActive(p < ctx_.model.GetTotalPile());
  }
  for (CardView* v : pool_->ListCardView()) {
    CardRef card = ctx_.model.FindCard(v->Id);
    // Stock cards are drawn as the stacks until their deal flies them out.
    v->motion = card && card->Location == CardLocation::InStock ? CardMotion::Hidden : CardMotion::Rest;
    v->forceBack = opening;
    v->shownFace = card && card->IsOpen() && !opening;
  }
  dirty_ = true;
  RecomputeSpacing();
  // A second pass, because padTo is known only after RecomputeSpacing. Copying it to padNow and
  // setting padT to 1 marks the gaps as settled, so a fresh board does not spread open from its
  // old spacing.
  for (CardView* v : pool_->ListCardView()) {
    v->padNow = v->padTo;
    v->padT = 1;
    v->pos = RestPosition(*v);
    RefreshCard(*v);
  }
  PlaceStacks();
  // A step of zero seconds makes the follow factor 1, so resting cards are put exactly on their
  // places instead of gliding there.
  UpdateCards(0);
  redraw_ = true;
}

// ---- where a card rests ----

PointF GamePlayUI::SlotPosition(int slot) const {
  // A slot outside the range is pulled to the nearest one, so -1, the default of a Flight, gives
  // the first slot.
  return layout_.foundation[std::clamp(slot, 0, kFoundationSlots - 1)];
}

// The place is worked out from the model and not from the view, so a card whose model entry has
// moved is at once drawn toward its new home. When the model gives no usable place, the current
// position is returned and the card stays where it is.
PointF GamePlayUI::RestPosition(const CardView& v) const {
  CardRef card = ctx_.model.FindCard(v.Id);
  if (!card) return v.pos;
  if (card->Location == CardLocation::InStock) return layout_.stockTop;
  if (card->Location == CardLocation::InFoundation) {
    const auto& slots = ctx_.model.deskData.ListFoundation;
    for (size_t s = 0; s < slots.size(); ++s)
      for (const auto& c : slots[s].ListCard)
        if (c->ID == v.Id) return SlotPosition(static_cast<int>(s));
    return v.pos;
  }
  const PileData* pile = ctx_.model.deskData.ListPile.size() > static_cast<size_t>(std::max(0, card->CurrentPileStay))
                             ? &ctx_.model.deskData.ListPile[card->CurrentPileStay]
                             : nullptr;
  if (!pile || card->CurrentPileStay < 0 || card->CurrentPileStay >= kPileCount) return v.pos;
  // Positions are card centres with y growing downward. Each card under this one adds its current,
  // possibly still easing, gap. With tableauTop 50, cardH 100 and gaps of 20 and 30, the third
  // card rests at 50 + 50 + 20 + 30 = 150.
  float y = layout_.tableauTop + layout_.cardH * 0.5f;
  for (const auto& c : pile->ListCardInPile) {
    if (c->ID == v.Id) break;
    if (CardView* below = ViewOf(c->ID)) y += below->padNow;
  }
  return {layout_.pileX[card->CurrentPileStay], y};
}

// ---- spacing, tint and sides ----

void GamePlayUI::RecomputeSpacing() {
  const auto& settings = ctx_.model.Settings();
  SpacingContext sc;
  sc.landscape = !layout_.portrait;
  sc.aspect = layout_.width / layout_.height;
  sc.heightUnits = layout_.heightUnits;
  sc.reservedUnits = layout_.reservedUnits;
  for (const auto& pile : ctx_.model.deskData.ListPile) {
    // listPileView_ and pileX are indexed by pile id, so an id beyond kPileCount must not get
    // through.
    if (pile.Id < 0 || pile.Id >= kPileCount) continue;
    sc.compressed = listPileView_[pile.Id].IsScaled;
    spacingScratch_.resize(pile.ListCardInPile.size());
    for (size_t i = 0; i < pile.ListCardInPile.size(); ++i) {
      const auto& c = pile.ListCardInPile[i];
      spacingScratch_[i] = {c->IsOpen(), pile.IsCanMoveAtIndex(static_cast<int>(i))};
    }
    // Takes the open and movable flags from spacingScratch_ and fills padScratch_ with one gap per
    // card, in layout units. Both vectors are members so that their storage is reused from pile to
    // pile.
    PileSpacingInto(settings, sc, spacingScratch_, padScratch_);
    for (size_t i = 0; i < pile.ListCardInPile.size(); ++i) {
      CardView* v = ViewOf(pile.ListCardInPile[i]->ID);
      if (!v) continue;
      v->canMove = spacingScratch_[i].canMove;
      // Gaps are whole pixels: 37 units at a unit of 0.5 give 18.5, rounded to 19. An ease starts
      // only when this target changes, and from padNow, so a gap that changes again halfway
      // carries on from where it is without a jump.
      const float px = std::round(padScratch_[i] * layout_.unit);
      if (px != v->padTo) {
        v->padFrom = v->padNow;
        v->padTo = px;
        v->padT = 0;
      }
    }
  }
  for (const auto& slot : ctx_.model.deskData.ListFoundation)
    for (const auto& c : slot.ListCard)
      if (CardView* v = ViewOf(c->ID)) v->canMove = false;
}

// Draws the side in shownFace, not the one the model asks for, so a turning card keeps its old
// picture until the flip is half done. Whoever changes shownFace outside a flip calls this
// afterwards, or the old picture stays on.
void GamePlayUI::RefreshCard(CardView& v) {
  CardRef card = ctx_.model.FindCard(v.Id);
  if (!card) return;
  const int face = std::clamp(card->NumberID, 0, 51);
  const engine::Sprite& picture = v.shownFace ? art_->Face(face) : art_->Back();
  v.image->SetSprite(picture);
  const bool plain = picture.Empty();
  // A missing picture still shows a card: a plain face with its rank and suit, or a plain back.
  if (plain) {
    v.image->color = v.shownFace ? engine::Color::Hex(0xFAFAFA) : engine::Color::Hex(0x8E2430);
  } else {
    // The dimmed tint is for face-up cards at rest in a pile that cannot be moved. Flying and held
    // cards keep the active colour, as do backs and foundation cards.
    const bool blocked = v.shownFace && !v.canMove && card->Location == CardLocation::InPile && v.motion == CardMotion::Rest;
    v.image->color = ToColor(blocked ? ctx_.model.Settings().blockCardColor : ctx_.model.Settings().activeCardColor);
  }
  const bool showText = plain && v.shownFace;
  if (v.fallback->GetNode().ActiveSelf() != showText) v.fallback->GetNode().SetActive(showText);
  if (showText) {
    v.fallback->SetText(std::string(RankText(card->NumberID)) + SuitText(card->NumberID));
    v.fallback->SetFontSize(layout_.cardW * 0.3f);
    v.fallback->alignment = engine::Alignment::UpperLeft;
    v.fallback->color = IsRedSuit(card->NumberID) ? engine::Color::Hex(0xC62828) : engine::Color::Hex(0x212121);
  }
}

int GamePlayUI::PlainFaces() const {
  int n = 0;
  for (CardView* v : pool_->ListCardView())
    if (v->visible && v->fallback->GetNode().ActiveSelf()) ++n;
  return n;
}

void GamePlayUI::Restack(int pile) {
  // FinishFlight passes -1 when none of its cards ended in a pile; nothing is reordered then.
  if (pile < 0 || pile >= static_cast<int>(ctx_.model.deskData.ListPile.size())) return;
  for (const auto& c : ctx_.model.deskData.ListPile[pile].ListCardInPile)
    if (CardView* v = ViewOf(c->ID); v && v->motion == CardMotion::Rest) v->GetNode().SetAsLastSibling();
  // Whatever still moves stays above the piles.
  for (CardView* v : pool_->ListCardView())
    if (v->motion == CardMotion::Flying || v->motion == CardMotion::Held) v->GetNode().SetAsLastSibling();
  // The order of these calls is the drawing order, since each one moves its node to the end:
  // resting cards from the bottom of the pile up, then moving cards, then the fakes above them
  // all.
  for (CardView* v : pool_->ListCardViewFake()) v->GetNode().SetAsLastSibling();
}

// Advances each card by one frame and notes whether anything changed. A dirty board first gets its
// gaps, stacks and pictures brought up to date, because the step below eases toward those targets.
// Flying cards are not positioned here: UpdateFlights owns their pos, while flips, shakes and
// visibility are still handled for them.
void GamePlayUI::UpdateCards(float dt) {
  if (dirty_) {
    dirty_ = false;
    redraw_ = true;
    RecomputeSpacing();
    PlaceStacks();
    // Pictures that arrived, and tints that follow what can move now.
    for (CardView* v : pool_->ListCardView())
      if (v->flipT < 0) RefreshCard(*v);
  }
  // The exponential makes the glide independent of the frame rate: at 60 frames a second a card
  // covers about 31% of the remaining way per frame, and two half-length frames cover the same
  // distance as one.
  const float follow = dt > 0 ? 1.0f - std::exp(-kFollow * dt) : 1.0f;
  const DeckData& deck = ctx_.model.deskData;
  bool moved = false;
  gliding_ = false;
  auto step = [&](CardView& v, PointF rest, bool shown) {
    // The eased gap is cut to whole pixels, so halfway from 10 to 19 it is 14 and not 14.5. The
    // last step assigns padTo itself, so the gap ends exactly on its target.
    if (v.padT < 1) {
      v.padT = std::min(1.0f, v.padT + dt / kPadSeconds);
      v.padNow = std::trunc(engine::Lerp(v.padFrom, v.padTo, v.padT));
      if (v.padT >= 1) v.padNow = v.padTo;
      moved = true;
    }
    // The timeout counts only once the run has been let go: a drag or a keyboard lift may last as
    // long as the player likes. Starting a flight resets holdT and changes the motion, which ends
    // the wait. On expiry the card falls into the Rest branch below and glides back in the same
    // frame.
    if (v.motion == CardMotion::Held && !dragging_ && !liftedByKeyboard_) {
      v.holdT += dt;
      if (v.holdT > kHeldTimeout) v.motion = CardMotion::Rest;
    }
    if (v.motion == CardMotion::Rest) {
      const float dx = rest.x - v.pos.x, dy = rest.y - v.pos.y;
      // The glide alone would only get closer and closer, so within half a pixel the card is set
      // on its place; otherwise the board would ask for redraws long after it looks still.
      if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f) {
        v.pos = {v.pos.x + dx * follow, v.pos.y + dy * follow};
        moved = true;
        gliding_ = true;
      } else {
        v.pos = rest;
      }
    }
    CardRef card = ctx_.model.FindCard(v.Id);
    const bool wantFace = card && card->IsOpen() && !v.forceBack;
    // A hidden card takes its new side without a flip, so it does not start turning when it next
    // appears.
    if (!shown) {
      v.shownFace = wantFace;
      v.flipT = -1;
    } else if (v.flipT < 0 && wantFace != v.shownFace) {
      v.flipT = 0;
    }
    float flipScale = 1;
    // The card narrows for 0.09 s and widens for another 0.09 s: the scale is 0.5 at 0.045 s, held
    // at 0.02 at 0.09 s and 0.5 again at 0.135 s. The picture changes in the frame that crosses
    // the middle, where the card is narrowest; comparing the time before and after the step
    // catches that crossing even when a frame is long.
    if (v.flipT >= 0) {
      const float before = v.flipT;
      v.flipT += dt;
      if (before < kFlipHalf && v.flipT >= kFlipHalf) {
        v.shownFace = wantFace;
        RefreshCard(v);
      }
      if (v.flipT >= 2 * kFlipHalf) {
        v.flipT = -1;
        v.shownFace = wantFace;
      } else {
        flipScale = std::max(0.02f, std::abs(1.0f - v.flipT / kFlipHalf));
      }
      moved = true;
    }
    float offset = 0;
    // Three swings that die out over 0.2 s. A twelfth of the way in, the sine is 1 and the fade
    // 11/12, so the card stands 16.5 units to the side. Only the drawn offset changes, not pos, so
    // the card needs no return to its place afterwards.
    if (v.shakeT >= 0) {
      v.shakeT += dt;
      if (v.shakeT >= kShakeSeconds) {
        v.shakeT = -1;
      } else {
        const float k = v.shakeT / kShakeSeconds;
        offset = 18.0f * layout_.unit * std::sin(k * 6.2831853f * 3.0f) * (1.0f - k);
      }
      moved = true;
    }
    if (v.visible != shown) {
      v.visible = shown;
      v.GetNode().SetActive(shown);
      moved = true;
    }
    if (shown) v.Apply(flipScale, offset);
  };
  // Piles bottom up, so each card finds the gaps under it already advanced.
  for (const auto& pile : deck.ListPile) {
    if (pile.Id < 0 || pile.Id >= kPileCount) continue;
    float y = layout_.tableauTop + layout_.cardH * 0.5f;
    for (const auto& c : pile.ListCardInPile) {
      CardView* v = ViewOf(c->ID);
      if (!v) continue;
      const bool shown = v->motion != CardMotion::Hidden;
      step(*v, {layout_.pileX[pile.Id], y}, shown);
      y += v->padNow;
    }
  }
  for (const auto& c : deck.CardStock.ListCardInStock)
    if (CardView* v = ViewOf(c->ID)) step(*v, layout_.stockTop, v->motion == CardMotion::Flying);
  // At rest only the last card of a slot is drawn, as it covers the others. Flying cards are shown
  // as well, and a card that has arrived keeps its Flying motion until its whole flight ends, so a
  // run does not vanish card by card as it lands.
  for (size_t s = 0; s < deck.ListFoundation.size(); ++s) {
    const auto& list = deck.ListFoundation[s].ListCard;
    for (size_t i = 0; i < list.size(); ++i)
      if (CardView* v = ViewOf(list[i]->ID))
        step(*v, SlotPosition(static_cast<int>(s)), v->motion == CardMotion::Flying || (v->motion != CardMotion::Hidden && i + 1 == list.size()));
  }
  if (moved) {
    redraw_ = true;
    if (focusShown_) PlaceFocus();
  }
  UpdatePileColliders();
}

// The collider reaches one gap above the tableau and one gap below the top card, and an empty pile
// keeps the height of one card so that it can still be hit. With tableauTop 100, cardH 140, gap 10
// and the top card resting at y 250, it spans 90 to 330. The negated y turns the downward layout
// coordinate into the upward one of the nodes.
void GamePlayUI::UpdatePileColliders() {
  const auto& piles = ctx_.model.deskData.ListPile;
  for (int p = 0; p < kPileCount; ++p) {
    float bottom = layout_.tableauTop + layout_.cardH;
    if (p < static_cast<int>(piles.size()) && !piles[p].Empty()) {
      if (CardView* top = ViewOf(piles[p].ListCardInPile.back()->ID)) bottom = std::max(bottom, RestPosition(*top).y + layout_.cardH * 0.5f);
    }
    Node& n = *listPileView_[p].collider;
    const float top = layout_.tableauTop - layout_.gap;
    n.SetAnchors({0, 1}, {0, 1});
    n.SetPivot({0.5f, 1.0f});
    n.SetSizeDelta({layout_.cardW + layout_.gap, bottom - top + layout_.gap});
    n.SetAnchoredPosition({layout_.pileX[p], -top});
  }
}

// ---- stock stacks ----

void GamePlayUI::ShowBackOn(engine::Image& stack) const {
  stack.SetSprite(art_->Back());
  stack.color = art_->Back().Empty() ? engine::Color::Hex(0x8E2430) : engine::Color::White();
}

// Brings the number of stacks to what the stock needs, capped by stackLimit_; its usual value of 1
// << 20 is in effect no cap. StackArrival raises the cap one by one to let the stacks in.
void GamePlayUI::PlaceStacks() {
  const int full = StockStackCount(ctx_.model.deskData.GetTotalCardOnStock(), std::max(1, ctx_.model.GetTotalPile()));
  const int want = std::min(stackLimit_, full);
  while (static_cast<int>(pool_->ListCardStockView().size()) > want) pool_->DespawnCardStock(*pool_->ListCardStockView().back());
  while (static_cast<int>(pool_->ListCardStockView().size()) < want) {
    Node* stack = pool_->SpawnCardStockView(*stockLayer_);
    // Without this break an empty-handed pool would keep the loop going for good, as the size
    // would not grow.
    if (!stack) break;
    ShowBackOn(*stack->GetComponent<engine::Image>());
  }
  const auto& stacks = pool_->ListCardStockView();
  const int n = static_cast<int>(stacks.size());
  // Places are counted from the full number of stacks: with five in all and two arrived, they take
  // places 4 and 3, just as they would with all five in. A stack that is being tweened keeps its
  // position, since setting it here would fight the drop animation.
  for (int i = 0; i < n; ++i) {
    // The last handed out is the top stack, drawn last. While they arrive, each takes the
    // place it keeps once all are in, so a stack still dropping in lands where it stays.
    const PointF c = layout_.StackCenter(full - 1 - i);
    stacks[i]->SetSizeDelta({static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)});
    if (!ctx_.app.Tweens().IsTweening(*stacks[i])) stacks[i]->SetAnchoredPosition({std::round(c.x), std::round(-c.y)});
    stacks[i]->SetAsLastSibling();
  }
}

int GamePlayUI::StackCount() const { return static_cast<int>(pool_->ListCardStockView().size()); }

// ---- flights ----

std::vector<int32_t> GamePlayUI::RunFrom(int32_t cardId) const {
  // Collects the card and everything lying on it: in a pile of 5, 9, 12, asking for 9 gives 9 and
  // 12. A card that is not in a pile comes back alone, so the result is not empty.
  std::vector<int32_t> run;
  CardRef card = ctx_.model.FindCard(cardId);
  if (!card || card->Location != CardLocation::InPile) {
    run.push_back(cardId);
    return run;
  }
  const auto& pile = ctx_.model.deskData.ListPile[card->CurrentPileStay].ListCardInPile;
  bool on = false;
  for (const auto& c : pile) {
    on = on || c->ID == cardId;
    if (on) run.push_back(c->ID);
  }
  if (run.empty()) run.push_back(cardId);
  return run;
}

int GamePlayUI::FlightCount() const {
  int n = 0;
  for (const auto& f : flights_) n += f.active ? 1 : 0;
  return n;
}

// Takes over the cards and returns the flight's index in flights_, which stays its own until it
// finishes. Start positions and delays are reset here, so a caller that staggers its cards must
// write flightDelay after this call.
int GamePlayUI::StartFlight(Flight flight) {
  flight.active = true;
  // The rules wait for this: it runs exactly once, even if the flight is dropped unfinished.
  if (flight.onLanded) flight.onLanded = engine::NeverLost(std::move(flight.onLanded));
  ++flightsStarted_;
  for (int32_t id : flight.cards) {
    CardView* v = ViewOf(id);
    if (!v) continue;
    // A card still in another flight leaves it where it is: the old flight counts it landed.
    v->motion = CardMotion::Flying;
    v->departed = false;
    v->landed = false;
    v->holdT = 0;
    v->flightDelay = 0;  // callers that stagger a flight set it after this
    v->flightFrom = v->pos;
  }
  // Finished entries are reused, so the vector grows only when all its flights are in the air.
  // Indices therefore stay valid for running flights, while references into the vector may not
  // survive a start.
  int index = -1;
  for (size_t i = 0; i < flights_.size(); ++i)
    if (!flights_[i].active) index = static_cast<int>(i);
  if (index < 0) {
    flights_.push_back(std::move(flight));
    index = static_cast<int>(flights_.size()) - 1;
  } else {
    flights_[index] = std::move(flight);
  }
  // Written last, when the index is known. This moves a card out of any earlier flight, which from
  // now on skips it when it moves, lands or waits for its cards.
  for (int32_t id : flights_[index].cards)
    if (CardView* v = ViewOf(id)) v->flight = index;
  MarkDirty();
  return index;
}

void GamePlayUI::UpdateFlights(float dt) {
  finished_.clear();
  bool moved = false;
  for (size_t fi = 0; fi < flights_.size(); ++fi) {
    Flight& f = flights_[fi];
    if (!f.active) continue;
    f.t += dt * f.pace;
    bool all = true;
    for (int32_t id : f.cards) {
      CardView* v = ViewOf(id);
      // Cards without a view, taken by another flight or already landed do not hold this one up. A
      // flight left with no cards of its own finishes in its next update, so its completion still
      // runs.
      if (!v || v->flight != static_cast<int>(fi) || v->landed) continue;
      const float local = (f.t - v->flightDelay) / std::max(0.001f, f.duration);
      if (local < 0) {
        all = false;
        continue;
      }
      // The start is read again when the delay is over, because a waiting card may have been moved
      // since StartFlight. Raising the node now puts the card that leaves last on top.
      if (!v->departed) {
        v->departed = true;
        v->flightFrom = v->pos;
        v->GetNode().SetAsLastSibling();
      }
      // Looked up every frame, so a flight ends in the right place even if the window is resized
      // or the gaps of the pile change on the way.
      const PointF target = f.target == Flight::Target::Slot ? SlotPosition(f.slot) : RestPosition(*v);
      moved = true;
      if (local >= 1) {
        v->pos = target;
        v->landed = true;
        continue;
      }
      all = false;
      const float e = engine::Evaluate(f.ease, local);
      v->pos = {engine::Lerp(v->flightFrom.x, target.x, e), engine::Lerp(v->flightFrom.y, target.y, e)};
      if (f.arc > 0) {
        // A sweep to the side of the straight line, toward the top of the window, and never
        // past its edges.
        const float dx = target.x - v->flightFrom.x, dy = target.y - v->flightFrom.y;
        // The unit normal of the path is turned so that it points up (negative y). For a way of
        // 300 across and 400 down, len is 500 and the normal (-0.8, 0.6) becomes (0.8, -0.6). The
        // hop peaks halfway and is zero at both ends; it is capped at 35% of the way, here 175
        // pixels, so short flights stay flat.
        const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
        float nx = -dy / len, ny = dx / len;
        if (ny > 0 || (ny == 0 && nx > 0)) {
          nx = -nx;
          ny = -ny;
        }
        const float hop = std::min(f.arc, 0.35f * len) * std::sin(local * 3.14159265f);
        v->pos.x = std::clamp(v->pos.x + nx * hop, layout_.cardW * 0.5f, layout_.width - layout_.cardW * 0.5f);
        v->pos.y = std::max(v->pos.y + ny * hop, layout_.cardH * 0.5f);
      }
    }
    if (all) finished_.push_back(static_cast<int>(fi));
  }
  if (moved) ++movingFrames_;
  // Completions run only after the loop: one of them may start a flight, which can reallocate
  // flights_ under the reference used above. FinishFlight checks the active flag again, as an
  // earlier completion may have landed this flight already.
  for (size_t i = 0; i < finished_.size(); ++i) FinishFlight(finished_[i]);
}

// Also ends a flight that is still under way: its cards are put straight on their targets, which
// is what LandAllFlights relies on. Cards that a newer flight has taken over are left to it.
void GamePlayUI::FinishFlight(int index) {
  if (index < 0 || index >= static_cast<int>(flights_.size()) || !flights_[index].active) return;
  Flight& f = flights_[index];
  f.active = false;
  int lastPile = -1;
  for (int32_t id : f.cards) {
    CardView* v = ViewOf(id);
    if (!v || v->flight != index) continue;
    v->flight = -1;
    v->landed = true;
    v->pos = f.target == Flight::Target::Slot ? SlotPosition(f.slot) : RestPosition(*v);
    v->motion = f.hideOnLanding ? CardMotion::Hidden : CardMotion::Rest;
    if (f.flipOnLanding) v->forceBack = false;
    if (f.hideOnLanding) v->forceBack = false;
    CardRef card = ctx_.model.FindCard(id);
    if (card && card->Location == CardLocation::InPile) lastPile = card->CurrentPileStay;
  }
  Restack(lastPile);
  MarkDirty();
  // The completion is moved out and the entry emptied before it is called. It may start a flight
  // that reuses this very entry or reallocates the vector, so f must not be touched after the
  // call.
  Action done = std::move(f.onLanded);
  f.onLanded = nullptr;
  f.cards.clear();
  if (done) done();
}

void GamePlayUI::LandAllFlights() {
  // Completions may start further flights; those land too, within reason.
  for (int guard = 0; guard < 1000; ++guard) {
    int active = -1;
    for (size_t i = 0; i < flights_.size(); ++i)
      if (flights_[i].active) active = static_cast<int>(i);
    if (active < 0) return;
    FinishFlight(active);
  }
  LogError("board: flights keep starting while the board is torn down");
}

void GamePlayUI::FlyCardsToPile(int32_t cardId, int32_t pile, float seconds, Action onLanded) {
  (void)pile;
  Flight f;
  f.cards = RunFrom(cardId);
  // Short hops quicker, long ones within the board's 0.2 to 0.35 s.
  f.duration = std::clamp(seconds + 0.07f, 0.2f, 0.35f);
  f.ease = engine::Ease::OutCubic;
  f.onLanded = std::move(onLanded);
  // The run now belongs to the flight, so it stops counting as lifted; its cards fly from where
  // they were let go.
  if (liftedCard_ == cardId) {
    liftedCard_ = -1;
    liftedRun_.clear();
  }
  StartFlight(std::move(f));
}

void GamePlayUI::FlyDealtCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) {
  (void)pile;
  CardView* v = ViewOf(cardId);
  // The start at the stock has to be set before StartFlight, which takes pos as the origin. The
  // back is forced until landing; once FinishFlight clears forceBack, UpdateCards sees an open
  // card showing its back and turns it.
  if (v) {
    v->pos = layout_.stockTop;
    v->forceBack = true;
    v->shownFace = false;
    RefreshCard(*v);
  }
  Flight f;
  f.cards = {cardId};
  f.duration = std::clamp(seconds + 0.06f, 0.2f, 0.35f);
  f.ease = engine::Ease::OutQuad;
  f.flipOnLanding = true;
  f.onLanded = std::move(onLanded);
  StartFlight(std::move(f));
}

void GamePlayUI::FlyCardsToStock(const std::vector<int32_t>& cardIds, Action onAllLanded) {
  Flight f;
  f.cards = cardIds;
  f.duration = 0.3f;
  f.ease = engine::Ease::OutCubic;
  f.hideOnLanding = true;
  f.onLanded = std::move(onAllLanded);
  for (size_t i = 0; i < cardIds.size(); ++i)
    if (CardView* v = ViewOf(cardIds[i])) {
      v->forceBack = true;
    }
  const int index = StartFlight(std::move(f));
  // The cards leave 0.03 s apart: the tenth waits 0.27 s and arrives at 0.57 s. The single
  // completion runs after the last one, and the cards are then hidden, the stacks standing for
  // them.
  for (size_t i = 0; i < cardIds.size(); ++i)
    if (CardView* v = ViewOf(cardIds[i])) v->flightDelay = 0.03f * static_cast<float>(i);
  (void)index;
}

void GamePlayUI::FlyRunToFoundation(int32_t kingId, int32_t slot, Action onLanded) {
  ctx_.sound.PlaySoundFx(TypeSound::card_to_foundation);
  Flight f;
  // The run is read from the model, so the King must still lie in its pile at this moment;
  // anywhere else RunFrom returns the King alone.
  f.cards = RunFrom(kingId);
  f.duration = kRunFlight;
  f.ease = engine::Ease::OutCubic;
  f.target = Flight::Target::Slot;
  f.slot = slot;
  f.arc = layout_.cardH * 0.9f;
  lastRunArc_ = f.arc;
  f.onLanded = std::move(onLanded);
  const std::vector<int32_t> run = f.cards;
  StartFlight(std::move(f));
  // The Ace leaves first, the King last, so the King lands on top.
  const int n = static_cast<int>(run.size());
  // In a run of 13 the King, at k = 0, waits 12 x 0.05 = 0.6 s and lands at about 0.92 s.
  for (int k = 0; k < n; ++k)
    if (CardView* v = ViewOf(run[k])) v->flightDelay = kRunStagger * static_cast<float>(n - 1 - k);
}

void GamePlayUI::FlyRunToPile(int32_t kingId, int32_t pile, Action onLanded) {
  (void)pile;
  Flight f;
  f.cards = RunFrom(kingId);
  f.duration = 0.28f;
  f.ease = engine::Ease::OutCubic;
  f.onLanded = std::move(onLanded);
  const std::vector<int32_t> run = f.cards;
  StartFlight(std::move(f));
  // The reverse of the way to the foundation: the King leaves first and each following card is
  // raised above it as it departs, which gives the order of a pile.
  for (size_t k = 0; k < run.size(); ++k)
    if (CardView* v = ViewOf(run[k])) v->flightDelay = 0.02f * static_cast<float>(k);
}

void GamePlayUI::FlyShuffledCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) {
  (void)pile;
  Flight f;
  f.cards = {cardId};
  f.duration = std::clamp(seconds, 0.2f, 0.4f);
  f.ease = engine::Ease::OutCubic;
  f.arc = layout_.cardH * 0.3f;
  f.onLanded = std::move(onLanded);
  StartFlight(std::move(f));
}

// Only starts the timers, for the card and all that lies on it; UpdateCards plays the shake. A
// repeated call starts it over.
void GamePlayUI::ShakeCard(int32_t cardId) {
  for (int32_t id : RunFrom(cardId))
    if (CardView* v = ViewOf(id)) v->shakeT = 0;
  redraw_ = true;
}

// ---- new and restored boards ----

void GamePlayUI::LoadUIGamePlay() {
  ApplyLayout();
  ResetGamePlay();
  hud_->Write();
  hud_->ResetStageTime();
  gamePlayed_ = false;
  // Has to come before the input lock and the opening state are set: through ClearCardViews it
  // releases openingHold_ and resets openingDeal_ and stackLimit_, which would undo them.
  BuildBoardViews(true);  // clears the old board's views first
  // The opening deal holds the board through the rules' one lock.
  if (controller_) openingHold_ = controller_->LockInput("opening deal");
  // Keeps the pile cards out of sight until OpeningDeal has moved them to the stock; otherwise the
  // finished layout would flash up first.
  for (CardView* v : pool_->ListCardView()) {
    CardRef card = ctx_.model.FindCard(v->Id);
    if (card && card->Location == CardLocation::InPile) v->motion = CardMotion::Hidden;
  }
  // The stacks come in after the deal.
  stackLimit_ = 0;
  while (!pool_->ListCardStockView().empty()) pool_->DespawnCardStock(*pool_->ListCardStockView().back());
  ctx_.app.Routines().Stop(openingRoutine_);
  openingDeal_ = true;
  openingPace_ = 1;
  openingRoutine_ = ctx_.app.Routines().Start(OpeningDeal(), *root_);
  hud_->FadeBarIn();
  IsGameStarted = true;
  if (ctx_.onNewDealLaidOut) ctx_.onNewDealLaidOut();
}

// Runs in steps over many frames: fly all pile cards out in one flight, wait for it, let the
// stacks in, free the input, then turn the open cards. As flipOnLanding is not set, the cards land
// on their backs and wait for that last step.
engine::Routine GamePlayUI::OpeningDeal() {
  ctx_.sound.PlaySoundFx(TypeSound::deal_card);
  co_await engine::NextFrame{};
  std::vector<int32_t> cards;
  for (CardView* v : pool_->ListCardView()) {
    CardRef card = ctx_.model.FindCard(v->Id);
    if (card && card->Location == CardLocation::InPile) cards.push_back(v->Id);
  }
  for (int32_t id : cards)
    if (CardView* v = ViewOf(id)) {
      v->pos = layout_.stockTop;
      v->motion = CardMotion::Rest;
    }
  // The flag outlives this routine: a torn-down board lands the flight after it stopped.
  auto dealt = std::make_shared<bool>(false);
  Flight f;
  f.cards = cards;
  f.duration = kOpeningFlight;
  f.ease = engine::Ease::OutQuad;
  f.opening = true;
  f.onLanded = [dealt] { *dealt = true; };
  const int flight = StartFlight(std::move(f));
  // Groups of ten leave 0.2 s apart, with a sixtieth of a second between cards: card 23 waits 2 x
  // 0.2 + 3/60 = 0.45 s. In a deal of 54 the last one leaves at 1.05 s and lands at 1.35 s.
  for (size_t k = 0; k < cards.size(); ++k)
    if (CardView* v = ViewOf(cards[k]))
      v->flightDelay = kOpeningGroup * static_cast<float>(k / 10) + kOpeningCard * static_cast<float>(k % 10);
  if (openingPace_ > 1) Hurry(flight);  // a press came before the cards set off
  // A plain loop: a lambda built inside co_await is destroyed twice by this compiler.
  while (!*dealt) co_await engine::NextFrame{};
  ctx_.sound.StopEffects();
  // Face-up cards turn one after another, pile by pile.
  std::vector<int32_t> flips;
  for (const auto& pile : ctx_.model.deskData.ListPile)
    for (const auto& c : pile.ListCardInPile)
      if (c->IsOpen()) flips.push_back(c->ID);
  std::stable_sort(flips.begin(), flips.end(), [this](int32_t a, int32_t b) {
    return ctx_.model.FindCard(a)->CurrentPileStay < ctx_.model.FindCard(b)->CurrentPileStay;
  });
  // Closed cards look the same either way, so their forced back can go at once. Open ones keep it
  // until their turn in the loop below.
  for (CardView* v : pool_->ListCardView()) {
    CardRef card = ctx_.model.FindCard(v->Id);
    if (card && !card->IsOpen()) v->forceBack = false;
  }
  stacksRoutine_ = ctx_.app.Routines().Start(StackArrival(StockStackCount(ctx_.model.deskData.GetTotalCardOnStock(),
                                                                          std::max(1, ctx_.model.GetTotalPile()))),
                                             *root_);
  // The player may act from here on, while the open cards are still turning and the stacks still
  // dropping in.
  ReleaseOpeningHold();
  openingDeal_ = false;
  for (int32_t id : flips) {
    if (CardView* v = ViewOf(id)) v->forceBack = false;
    co_await engine::WaitSeconds{0.02 / openingPace_};
  }
}

void GamePlayUI::ReleaseOpeningHold() {
  if (!openingHold_) return;
  openingHold_->Release();
  openingHold_.reset();
}

// Works once per deal. A press before the flight exists only records the pace, which OpeningDeal
// checks after starting it; the pace also shortens the waits between the flips, from 0.02 s to
// 0.008 s.
void GamePlayUI::HurryOpeningDeal() {
  if (!openingDeal_ || openingPace_ > 1) return;
  openingPace_ = kHurriedPace;
  for (size_t i = 0; i < flights_.size(); ++i)
    if (flights_[i].active && flights_[i].opening) Hurry(static_cast<int>(i));
  redraw_ = true;
}

// Cards already on their way keep their delay, since changing it would make them jump; they just
// fly faster. Waiting cards are lined up from the current flight time, and the minimum keeps any
// from leaving later than planned. With 54 still waiting, the last needs 0.53 + 0.3 = 0.83 s of
// flight time, about 0.33 s at 2.5 times the pace.
void GamePlayUI::Hurry(int index) {
  Flight& f = flights_[index];
  f.pace = kHurriedPace;
  float next = f.t;
  for (int32_t id : f.cards) {
    CardView* v = ViewOf(id);
    if (!v || v->flight != index || v->departed) continue;
    v->flightDelay = std::min(v->flightDelay, next);
    next += kHurriedStagger;
  }
}

// PlaceStacks creates the next stack and sets it on its final place, which is read back as the end
// of the tween before the stack is lifted above it. Later rounds leave it alone while it is
// tweening.
engine::Routine GamePlayUI::StackArrival(int count) {
  for (int i = 0; i < count; ++i) {
    stackLimit_ = i + 1;
    PlaceStacks();
    if (pool_->ListCardStockView().empty()) break;
    Node* stack = pool_->ListCardStockView().back();
    // Each stack drops into place from a little above.
    const engine::Vec2 at = stack->AnchoredPosition();
    stack->SetAnchoredPosition({at.x, at.y + layout_.cardH * 0.6f});
    ctx_.app.Tweens().AnchorPos(*stack, at, 0.3f).SetEase(engine::Ease::OutCirc);
    co_await engine::WaitSeconds{0.05};
  }
  stackLimit_ = 1 << 20;
  PlaceStacks();
  // Stacks that were still dropping in were left alone: place them once they are down (the
  // window may have changed under them).
  co_await engine::WaitSeconds{0.3};
  PlaceStacks();
  redraw_ = true;
}

// The layout comes before the views, which take their size and places from it. The controller's
// checks come last, when the restored board is complete.
void GamePlayUI::ResumeGame() {
  ctx_.app.Routines().Stop(openingRoutine_);
  ReleaseOpeningHold();
  openingDeal_ = false;
  ctx_.app.Routines().Stop(stacksRoutine_);
  stackLimit_ = 1 << 20;
  ApplyLayout();
  BuildBoardViews(false);
  IsGameStarted = true;
  gamePlayed_ = true;
  hud_->Write();
  hud_->ResetStageTime();
  if (controller_) {
    controller_->RecheckActiveAutoComplete();
    controller_->RecheckStuck(false);
  }
}

}  // namespace spider::presentation
