// The player's input on the board: pointer presses, drags and drops, clicks, the keyboard and
// the cursor.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "core/player_actions.h"
#include "engine/app.h"
#include "engine/box_collider.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "presentation/game_play_ui.h"
#include "presentation/pool_manager.h"
#include "presentation/sound_manager.h"
#include "presentation/x_button.h"

namespace spider::presentation {

using engine::Vec2;

// Turns y over between the engine's upward axis and the layout's downward one. At a height of 720,
// world y 700 becomes 20, and ToWorld brings 20 back to 700; x is the same in both.
PointF GamePlayUI::ToScreen(Vec2 world) const { return {world.x, layout_.height - world.y}; }
Vec2 GamePlayUI::ToWorld(PointF screen) const { return {screen.x, layout_.height - screen.y}; }

// The world point where a press would hit this card. A card at rest is measured at its place in
// the layout, one in motion where it is now. Without a view the result is the zero point.
Vec2 GamePlayUI::CardTouchPoint(int32_t cardId) const {
  CardView* v = ViewOf(cardId);
  if (!v) return {};
  const PointF rest = v->motion == CardMotion::Rest ? RestPosition(*v) : v->pos;
  // The visible strip of a covered card: just under its top edge.
  const float strip = std::max(2.0f, std::min(v->padNow, static_cast<float>(layout_.cardH)) * 0.5f);
  // Half of the visible strip below the top edge. With padNow 30 and a card height of 140, a
  // centre at y 300 gives 300 - 70 + 15 = 245. A padNow above the card height is cut to it, which
  // gives the card's centre.
  return ToWorld({rest.x, rest.y - layout_.cardH * 0.5f + strip});
}

Vec2 GamePlayUI::PileDropPoint(int32_t pile) const {
  const auto& piles = ctx_.model.deskData.ListPile;
  if (pile < 0 || pile >= static_cast<int32_t>(piles.size())) return {};
  if (piles[pile].Empty()) return ToWorld({layout_.pileX[pile], layout_.tableauTop + layout_.cardH * 0.5f});
  CardView* top = ViewOf(piles[pile].ListCardInPile.back()->ID);
  const PointF p = top ? RestPosition(*top) : PointF{layout_.pileX[pile], layout_.tableauTop};
  return ToWorld({p.x, p.y + layout_.cardH * 0.3f});
}

Vec2 GamePlayUI::StockTouchPoint() const { return ToWorld(layout_.stockTop); }

Vec2 GamePlayUI::ButtonPoint(const std::string& name) const {
  XButton* b = Button(name);
  return b ? b->GetNode().WorldPosition() : Vec2{};
}

// Returns the id of the uppermost resting card under p, or -1. Cards that are held or in flight
// are passed over, so they cannot be pressed. Face-down cards are returned too; whether a card may
// move is for the callers to ask.
int32_t GamePlayUI::CardAt(PointF p) const {
  const auto& piles = ctx_.model.deskData.ListPile;
  for (const auto& pile : piles) {
    if (pile.Id < 0 || pile.Id >= kPileCount) continue;
    // The top card first: it covers the ones beneath.
    for (auto it = pile.ListCardInPile.rbegin(); it != pile.ListCardInPile.rend(); ++it) {
      CardView* v = ViewOf((*it)->ID);
      if (!v || v->motion != CardMotion::Rest) continue;
      if (layout_.CardRectAt(RestPosition(*v)).Contains(p)) return v->Id;
    }
  }
  return -1;
}

bool GamePlayUI::StockAt(PointF p) const {
  const int n = StackCount();
  if (n == 0) return false;
  // Each deal still waiting has its own spot, and a press on one of them counts as a press on the
  // stock.
  for (int i = 0; i < n; ++i)
    if (layout_.CardRectAt(layout_.StackCenter(i)).Contains(p)) return true;
  return false;
}

// Called for presses and keys alike, so the first input ends a requested hint as well as the idle
// markers. With none of the three signs up, nothing is touched.
void GamePlayUI::OnAnyInput() {
  if (isHint_ || (controller_ && controller_->IsShowedHintAfk) || autoHintRoutine_.Id() != 0) StopAllHint();
}

// Only notes what was pressed; OnBeginDrag or OnClick acts on it later. Hints end even when the
// board is locked. The old notes are cleared before the lock is tested, so a refused press leaves
// nothing that a later click could match.
void GamePlayUI::OnPointerDown(const engine::PointerEvent& e) {
  OnAnyInput();
  pressedCard_ = -1;
  pressedStock_ = false;
  if (InputLocked() || !controller_ || liftedByKeyboard_) return;
  const PointF p = ToScreen(e.position);
  if (StockAt(p)) {
    pressedStock_ = true;
    return;
  }
  const int32_t id = CardAt(p);
  if (id < 0) return;
  CardRef card = ctx_.model.FindCard(id);
  // The clamp keeps the index inside listPileView_ for a card whose pile number is outside the
  // row.
  if (!card || !listPileView_[std::clamp(card->CurrentPileStay, 0, kPileCount - 1)].acceptsInput) return;
  pressedCard_ = id;
  // The way from the pointer to the card's centre, so the card does not jump under the pointer.
  // Pressed at (100, 200) with the centre at (110, 230), the offset is (10, 30); a pointer at
  // (150, 200) then puts the centre at (160, 230).
  if (CardView* v = ViewOf(id)) grabOffset_ = {v->pos.x - p.x, v->pos.y - p.y};
}

void GamePlayUI::OnBeginDrag(const engine::PointerEvent& e) {
  // The lock is tested again, since the board may have been locked between the press and the start
  // of the drag.
  if (pressedCard_ < 0 || InputLocked() || !controller_) return;
  if (!controller_->IsCanDragCard(pressedCard_)) return;
  // Held for the whole drag, so other input finds the board locked. DropLifted and CancelLift give
  // it back through ReleaseLiftHold.
  liftHold_ = controller_->LockInput("lift");
  controller_->ResetTimeInteractGame();
  dragging_ = true;
  LiftRun(pressedCard_, ToScreen(e.position));
}

void GamePlayUI::OnDrag(const engine::PointerEvent& e) {
  if (!dragging_) return;
  const PointF p = ToScreen(e.position);
  MoveLifted({p.x + grabOffset_.x, p.y + grabOffset_.y});
  // A long drag counts as play, so the idle time starts again with each movement.
  if (controller_) controller_->ResetTimeInteractGame();
}

void GamePlayUI::OnEndDrag(const engine::PointerEvent& e) {
  if (!dragging_) return;
  ++releases_;
  const PointF p = ToScreen(e.position);
  // The run is brought to the point of release first, because PilesUnderLifted measures from where
  // the lifted card now is.
  MoveLifted({p.x + grabOffset_.x, p.y + grabOffset_.y});
  dragging_ = false;
  DropLifted(PilesUnderLifted());
}

// A click counts only where it began: pressed on one card and released over another, it does
// nothing. The end of a drag is turned away here, as OnEndDrag has dealt with it.
void GamePlayUI::OnClick(const engine::PointerEvent& e) {
  if (InputLocked() || !actions_ || dragging_ || e.dragging) return;
  ++releases_;
  const PointF p = ToScreen(e.position);
  if (pressedStock_ && StockAt(p)) {
    PressStock();
    return;
  }
  const int32_t id = CardAt(p);
  if (id < 0 || id != pressedCard_) return;
  pressedCard_ = -1;
  // A click is the tap: the card goes to its best pile, or shakes; a card that cannot be
  // lifted toggles its pile's spacing.
  actions_->TapCard(id);
}

// The one way to deal for the mouse, the D key and the focus on the stock. An empty stock or a
// locked board stops it before the game is marked as played.
void GamePlayUI::PressStock() {
  if (!actions_ || InputLocked() || StackCount() == 0) return;
  OnAnyInput();
  SetGamePlayed();
  actions_->TapStock();
}

// Shared by drag and keyboard; both take liftHold_ before calling. liftedCard_ and liftedRun_ are
// set first because ShowTargets and MoveLifted read them.
void GamePlayUI::LiftRun(int32_t cardId, PointF grab) {
  (void)grab;
  liftedCard_ = cardId;
  liftedRun_ = RunFrom(cardId);
  CardView* base = ViewOf(cardId);
  liftedFrom_ = base ? base->pos : PointF{};
  for (int32_t id : liftedRun_)
    if (CardView* v = ViewOf(id)) {
      v->motion = CardMotion::Held;
      v->holdT = 0;
      v->shakeT = -1;
    }
  shadow_->SetActive(true);  // a plain dark shade stands in for a missing picture
  // The shade is raised above the resting cards, then the run's cards in order above the shade, so
  // each card still covers the one before it.
  shadow_->SetAsLastSibling();
  for (int32_t id : liftedRun_)
    if (CardView* v = ViewOf(id)) v->GetNode().SetAsLastSibling();
  ShowTargets(true);
  // Moves by nothing, but gives the shade its size and place under the run.
  MoveLifted(liftedFrom_);
  ctx_.sound.PlaySoundFx(TypeSound::tap);
}

// The point given is the centre of the run's first card. All cards shift by the same step, which
// keeps their gaps: from (100, 200) to (130, 180), each card moves by (30, -20).
void GamePlayUI::MoveLifted(PointF to) {
  if (liftedRun_.empty()) return;
  CardView* base = ViewOf(liftedRun_.front());
  if (!base) return;
  const float dx = to.x - base->pos.x, dy = to.y - base->pos.y;
  float bottom = to.y;
  for (int32_t id : liftedRun_)
    if (CardView* v = ViewOf(id)) {
      v->pos = {v->pos.x + dx, v->pos.y + dy};
      bottom = std::max(bottom, v->pos.y);
      v->Apply(1, 0);
    }
  // The soft shadow under the whole run, a little down and to the right.
  const float margin = 10.0f * layout_.unit;
  const float w = layout_.cardW + 2 * margin;
  const float h = bottom - to.y + layout_.cardH + 2 * margin;
  shadow_->SetAnchors({0, 1}, {0, 1});
  shadow_->SetPivot({0.5f, 1.0f});
  shadow_->SetSizeDelta({w, h});
  // With a margin of 10 the shade moves 6 to the right and its top edge lies 2 above the card. As
  // it is 20 higher than the run, it shows 18 below it.
  shadow_->SetAnchoredPosition({std::round(to.x + margin * 0.6f), std::round(-(to.y - layout_.cardH * 0.5f - margin + margin * 0.8f))});
  redraw_ = true;
}

// Tests the box of the run's first card only, however long the run is. The result may hold the
// pile the run came from; DropLifted takes that one out.
std::vector<int32_t> GamePlayUI::PilesUnderLifted() const {
  std::vector<int32_t> piles;
  CardView* base = liftedRun_.empty() ? nullptr : ViewOf(liftedRun_.front());
  if (!base) return piles;
  // Every pile collider the lifted card overlaps, nearest first.
  const Vec2 center = ToWorld(base->pos);
  auto hits = engine::OverlapBox(*pilesLayer_, center, {static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)}, "Card");
  std::vector<std::pair<float, int32_t>> found;
  for (const auto& hit : hits) {
    if (hit.node->Tag() != "Pile" || !hit.node->Parent()) continue;
    for (const PileView& pv : listPileView_) {
      // The tagged collider sits on a child of the pile's node, so the parent is compared. Piles
      // beyond those in use in this game are left out.
      if (pv.node != hit.node->Parent() || pv.Id >= ctx_.model.GetTotalPile()) continue;
      const Vec2 target = PileDropPoint(pv.Id);
      found.emplace_back(engine::Distance(center, target), pv.Id);
    }
  }
  // Sorts by distance, then by pile number when two are equally far. Pile 3 at 40 and pile 4 at 25
  // give 4, 3, so the nearest is first in line.
  std::sort(found.begin(), found.end());
  for (const auto& [d, id] : found) piles.push_back(id);
  return piles;
}

// May be called when nothing is held: after the reset a second call returns at once.
void GamePlayUI::ReleaseLiftHold() {
  if (!liftHold_) return;
  liftHold_->Release();
  liftHold_.reset();
}

// Ends a lift from either the mouse or the keyboard by offering the run to the given piles. The
// card and run are copied first, because the refusal path clears the members before the flight
// home needs them.
void GamePlayUI::DropLifted(const std::vector<int32_t>& piles) {
  // The drop is a move of its own, which takes the board again.
  ReleaseLiftHold();
  ShowTargets(false);
  shadow_->SetActive(false);
  const int32_t card = liftedCard_;
  const std::vector<int32_t> run = liftedRun_;
  liftedByKeyboard_ = false;
  if (card < 0 || !actions_) {
    CancelLift();
    return;
  }
  CardRef data = ctx_.model.FindCard(card);
  // The run's own pile is no move and is taken out. A release over nothing else then counts as
  // putting the cards back: they slide home without the sound or the shake.
  const int32_t from = data ? data->CurrentPileStay : -1;
  std::vector<int32_t> others;
  for (int32_t p : piles)
    if (p != from) others.push_back(p);
  // The cards hold where they were let go until their flight starts, a frame later.
  for (int32_t id : run)
    if (CardView* v = ViewOf(id)) v->holdT = 0;
  const bool accepted = !others.empty() && actions_->DropCard(card, others);
  if (accepted) return;
  if (!others.empty()) {
    ctx_.sound.PlaySoundFx(TypeSound::wrong_card);
  }
  // Refused: the run slides home and gives a short shake.
  liftedCard_ = -1;
  liftedRun_.clear();
  Flight f;
  f.cards = run;
  f.duration = 0.2f;
  f.ease = engine::Ease::OutCubic;
  const bool shake = !others.empty();
  // Captures by value, as the flight lands long after this call has returned.
  f.onLanded = [this, card, shake] {
    if (shake) ShakeCard(card);
  };
  StartFlight(std::move(f));
}

// Gives up a lift without asking for a move, so the model stays as it was and there is neither
// sound nor shake. With nothing lifted it still hides the glows and the shade and frees the board.
void GamePlayUI::CancelLift() {
  ShowTargets(false);
  shadow_->SetActive(false);
  // Copied before the clear, since the flight home still needs the ids.
  const std::vector<int32_t> run = liftedRun_;
  liftedCard_ = -1;
  liftedRun_.clear();
  liftedByKeyboard_ = false;
  dragging_ = false;
  ReleaseLiftHold();
  if (run.empty()) return;
  Flight f;
  f.cards = run;
  f.duration = 0.2f;
  f.ease = engine::Ease::OutCubic;
  StartFlight(std::move(f));
}

// Lights the piles that would take the lifted card. With show false the card is null, no pile
// passes the test and every glow goes out, so the same loop also clears.
void GamePlayUI::ShowTargets(bool show) {
  CardRef card = show && liftedCard_ >= 0 ? ctx_.model.FindCard(liftedCard_) : nullptr;
  const auto& piles = ctx_.model.deskData.ListPile;
  for (PileView& pv : listPileView_) {
    bool legal = false;
    PointF at{layout_.pileX[pv.Id], layout_.tableauTop + layout_.cardH * 0.5f};
    if (card && pv.Id < static_cast<int32_t>(piles.size()) && pv.Id != card->CurrentPileStay) {
      const auto& list = piles[pv.Id].ListCardInPile;
      // Suit plays no part: a 7 lights any pile with an open 8 on top, and also an empty one. The
      // run's own pile was ruled out above.
      legal = list.empty() || (list.back()->IsOpen() && list.back()->Rank() == card->Rank() + 1);
      if (!list.empty())
        if (CardView* top = ViewOf(list.back()->ID)) at = RestPosition(*top);
    }
    engine::Node& glow = pv.targetGlow->GetNode();
    glow.SetActive(legal);
    if (legal) {
      glow.SetAnchoredPosition({at.x, -at.y});
      glow.SetSizeDelta({layout_.cardW * 1.32f, layout_.cardH * 172.0f / 140.0f});
    }
  }
  redraw_ = true;
}

// ---- keyboard ----

bool GamePlayUI::OnBackKey() {
  // True means the key is used up: it put a keyboard lift back. A mouse drag, or nothing lifted,
  // gives false and leaves the key to the caller.
  if (liftedCard_ < 0 || !liftedByKeyboard_) return false;
  CancelLift();
  PlaceFocus();
  return true;
}

void GamePlayUI::OnEvent(const SDL_Event& e) {
  // Nobody need wait for the opening deal: any press hurries it. A key that acts on the board
  // then waits for it as for any animation.
  if (!covered_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)) HurryOpeningDeal();
  switch (e.type) {
    case SDL_KEYDOWN:
      if (ctx_.ownsKeys) HandleKey(e.key);
      break;
    case SDL_MOUSEMOTION:
      // SDL also reports finger movement as mouse motion under this id; the cursor should follow a
      // real mouse only.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        UpdateCursor(ToScreen(ctx_.app.WindowToWorld({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)})));
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A mouse press puts the keyboard's frame away; the next arrow, Enter or Space brings it
      // back where it was.
      if (focusShown_) {
        focusShown_ = false;
        focus_->SetActive(false);
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The pictures drawn into textures are gone: draw them again.
      art_->ForgetFaces();
      art_->ForgetBack();
      art_->ForgetTable();
      layoutPending_ = true;
      break;
    default:
      break;
  }
}

void GamePlayUI::HandleKey(const SDL_KeyboardEvent& key) {
  // A key held down hurries the deal once, not with every repeat.
  if (!key.repeat) HurryOpeningDeal();
  OnKey(key);
}

// Shows the hand during a drag and over whatever could be picked up or dealt. On a locked board
// without a drag it is the arrow.
void GamePlayUI::UpdateCursor(PointF p) {
  if (!handCursor_ || !arrowCursor_) return;
  bool hand = dragging_;
  if (!dragging_ && !InputLocked() && controller_) {
    if (StockAt(p)) {
      hand = true;
    } else if (int32_t id = CardAt(p); id >= 0) {
      hand = controller_->IsCanDragCard(id);
    }
  }
  // Motion events come in a stream, so the cursor is set only when it changes.
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_SetCursor(hand ? handCursor_ : arrowCursor_);
}

void GamePlayUI::OnKey(const SDL_KeyboardEvent& key) {
  // Repeats pass for the arrows alone. Otherwise a held Space would lift and drop the run over and
  // over, and a held D would keep dealing.
  if (key.repeat && key.keysym.sym != SDLK_LEFT && key.keysym.sym != SDLK_RIGHT && key.keysym.sym != SDLK_UP &&
      key.keysym.sym != SDLK_DOWN)
    return;
  const SDL_Keycode sym = key.keysym.sym;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  // Comes before the lock and the queue, so full screen can be switched even while the board is
  // busy.
  if (sym == SDLK_F11) {
    if (ctx_.onToggleFullScreen) ctx_.onToggleFullScreen();
    return;
  }
  if (sym == SDLK_ESCAPE) return;  // the back key: the app asks OnBackKey first
  OnAnyInput();
  if (!controller_ || !actions_) return;
  // A key also queues when others are waiting though the board is free; run at once, it would
  // overtake them.
  if (KeysWait() || keyCount_ > 0) {
    QueueKey(sym, ctrl);
    return;
  }
  RunKey(sym, ctrl);
}

// A board without a controller counts as locked.
bool GamePlayUI::InputLocked() const { return !controller_ || controller_->IsInputLocked(); }

// A keyboard lift holds the board for everything but its own keys.
bool GamePlayUI::KeysWait() const {
  if (dragging_ || !controller_) return true;
  // A keyboard lift accounts for one hold of its own. Alone it gives 1 > 1, so its keys run; with
  // an animation on top, 2 > 1 makes them wait. Without such a lift a single hold is enough.
  return controller_->InputHolds() > (liftHold_ && liftedByKeyboard_ ? 1 : 0);
}

// A ring: keyHead_ is the oldest key and the new one goes keyCount_ places after it. In a ring of
// 4 with head 3 and 2 waiting, it lands at 5 % 4 = 1. When full, the new key is dropped and the
// older ones stay.
void GamePlayUI::QueueKey(SDL_Keycode sym, bool ctrl) {
  if (keyCount_ == kKeyQueue) {
    LogWarning("board: {} keys wait already; key {} dropped", kKeyQueue, static_cast<int>(sym));
    return;
  }
  keyQueue_[(keyHead_ + keyCount_) % kKeyQueue] = {sym, ctrl};
  ++keyCount_;
}

void GamePlayUI::RunPendingKeys() {
  // One key may lock the board again (a drop, a deal): the rest wait for that to end.
  while (keyCount_ > 0 && !KeysWait() && !covered_ && controller_ && actions_) {
    const QueuedKey key = keyQueue_[keyHead_];
    // Taken out of the queue before it runs, so the key is not found there again if running it
    // leads back here.
    keyHead_ = (keyHead_ + 1) % kKeyQueue;
    --keyCount_;
    RunKey(key.sym, key.ctrl);
  }
}

// Runs one key on a board that is free for it, straight from OnKey or later from the queue. During
// a keyboard lift the letter keys do nothing, so no deal or menu starts with cards in the air.
void GamePlayUI::RunKey(SDL_Keycode sym, bool ctrl) {
  ++releases_;
  if (ctrl && sym == SDLK_z) {
    // The run is put back first, so that undo meets a board with nothing lifted.
    if (liftedByKeyboard_) CancelLift();
    Button("btnUndo")->Press();
    return;
  }
  // Other Ctrl combinations end here; without this, Ctrl+D would deal.
  if (ctrl) return;
  switch (sym) {
    case SDLK_d:
      if (!liftedByKeyboard_) PressStock();
      return;
    case SDLK_h:
      if (!liftedByKeyboard_) Button("btnHint")->Press();
      return;
    case SDLK_a:
      if (!liftedByKeyboard_ && Button("btnAutoComplete")->Active()) Button("btnAutoComplete")->Press();
      return;
    // The bar's other buttons, so that the menu, the settings and the themes are there without a mouse.
    case SDLK_m:
      if (!liftedByKeyboard_) Button("btnPause")->Press();
      return;
    case SDLK_s:
      if (!liftedByKeyboard_) Button("btnSettingGamePlay")->Press();
      return;
    case SDLK_t:
      if (!liftedByKeyboard_) Button("btnThemeGamePlay")->Press();
      return;
    case SDLK_LEFT: MoveFocus(-1, 0); return;
    case SDLK_RIGHT: MoveFocus(1, 0); return;
    case SDLK_UP: MoveFocus(0, -1); return;
    case SDLK_DOWN: MoveFocus(0, 1); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      break;
    default:
      return;
  }
  // The first press only shows the frame, so the player sees which card is meant before anything
  // moves. The next press lifts, and the one after that drops.
  if (!focusShown_) {
    focusShown_ = true;
    PlaceFocus();
    return;
  }
  if (liftedByKeyboard_) {
    // Both are copied before the drop, because a refused drop sets liftedCard_ to -1.
    const int32_t target = keyTargetPile_;
    const int32_t liftedCardId = liftedCard_;
    CardRef card = ctx_.model.FindCard(liftedCard_);
    if (!card || target == card->CurrentPileStay) {
      CancelLift();
    } else {
      DropLifted({target});
      // With the card: on the target when the move was taken, back home when refused.
      if (CardRef moved = ctx_.model.FindCard(liftedCardId)) focusPile_ = moved->CurrentPileStay;
    }
    focusCard_ = -1;
    PlaceFocus();
    return;
  }
  // Tested only after the lifted case: a keyboard lift locks the board itself, and an earlier test
  // would keep it from ever being dropped.
  if (InputLocked()) return;
  if (focusPile_ >= kPileCount) {
    PressStock();
    return;
  }
  const auto& piles = ctx_.model.deskData.ListPile;
  if (focusPile_ >= static_cast<int>(piles.size()) || piles[focusPile_].Empty()) return;
  const auto& list = piles[focusPile_].ListCardInPile;
  // -1 stands for the top card. The pile may have become shorter since the focus was set, so a
  // focus of 6 in a pile of 4 falls back to index 3.
  const int index = focusCard_ < 0 ? static_cast<int>(list.size()) - 1 : std::min(focusCard_, static_cast<int>(list.size()) - 1);
  const int32_t id = list[index]->ID;
  if (!controller_->IsCanDragCard(id)) {
    actions_->TapCard(id);  // a face-up card that cannot move: the pile's spacing toggles
    return;
  }
  liftedByKeyboard_ = true;
  // The board is locked before the run leaves its place. The mouse is shut out from here on, while
  // KeysWait lets the lift's own keys through.
  liftHold_ = controller_->LockInput("lift");
  LiftRun(id, {});
  keyTargetPile_ = focusPile_;
  CardView* v = ViewOf(id);
  // Raised by a quarter of a card height, so the run is seen to be held although it is still over
  // its own pile.
  if (v) MoveLifted({v->pos.x, v->pos.y - layout_.cardH * 0.25f});
  PlaceFocus();
}

void GamePlayUI::MoveFocus(int dx, int dy) {
  if (!focusShown_) {
    focusShown_ = true;
    PlaceFocus();
    return;
  }
  // At least 1, because the count is the divisor when the focus wraps round.
  const int piles = std::max(1, ctx_.model.GetTotalPile());
  // With a run in hand, left and right choose the target and up and down do nothing. Every pile is
  // a stop, whether it takes the run or not; that is settled at the drop.
  if (liftedByKeyboard_) {
    if (dx == 0) return;
    // Adding the count keeps the sum from going below zero, where % would give a negative result:
    // from pile 0 to the left in a row of 10, (0 - 1 + 10) % 10 = 9.
    keyTargetPile_ = (keyTargetPile_ + dx + piles) % piles;
    const Vec2 drop = PileDropPoint(keyTargetPile_);
    const PointF at = ToScreen(drop);
    MoveLifted({at.x, at.y + layout_.cardH * 0.2f});
    PlaceFocus();
    return;
  }
  if (dx != 0) {
    // Piles, then the stock at the end of the row.
    const int stops = piles + (StackCount() > 0 ? 1 : 0);
    focusPile_ = (focusPile_ + dx + stops) % stops;
    focusCard_ = -1;
  } else if (focusPile_ < piles) {
    const auto& list = ctx_.model.deskData.ListPile[focusPile_].ListCardInPile;
    if (!list.empty()) {
      // Index 0 is the card at the bottom of the pile, so up, with dy -1, reaches one card deeper.
      // In a pile of 5 the focus goes from 4 to 3 if the run from 3 can move; otherwise it stays.
      int index = focusCard_ < 0 ? static_cast<int>(list.size()) - 1 : focusCard_;
      const int next = index + dy;
      // Up goes down the movable run (a longer run), down goes back toward the top card.
      if (next >= 0 && next < static_cast<int>(list.size()) && ctx_.model.deskData.ListPile[focusPile_].IsCanMoveAtIndex(next))
        index = next;
      // The top card is stored as -1, not as its index, so the focus stays on the top when the
      // pile grows or shrinks.
      focusCard_ = index == static_cast<int>(list.size()) - 1 ? -1 : index;
    }
  }
  PlaceFocus();
}

// Fits the frame to the focus as it stands now: round the lifted run, the stock, or a pile from
// the focused card to its top. Whatever changes the focus or the lift by key calls this
// afterwards.
void GamePlayUI::PlaceFocus() {
  focus_->SetActive(focusShown_);
  if (!focusShown_) return;
  const int piles = ctx_.model.GetTotalPile();
  PointF at;
  float h = layout_.cardH;
  if (liftedByKeyboard_ && !liftedRun_.empty()) {
    CardView* v = ViewOf(liftedRun_.front());
    CardView* last = ViewOf(liftedRun_.back());
    at = v ? v->pos : PointF{};
    // The frame grows by the distance between the first and last centres: two gaps of 30 under a
    // card of 140 give a height of 200 before the margins.
    if (v && last) h += last->pos.y - v->pos.y;
  } else if (focusPile_ >= piles) {
    at = layout_.stockTop;
  } else {
    const auto& list = ctx_.model.deskData.ListPile[focusPile_].ListCardInPile;
    // The slot itself, which is what the frame surrounds when the pile is empty.
    at = {layout_.pileX[focusPile_], layout_.tableauTop + layout_.cardH * 0.5f};
    if (!list.empty()) {
      const int index = focusCard_ < 0 ? static_cast<int>(list.size()) - 1 : std::min(focusCard_, static_cast<int>(list.size()) - 1);
      CardView* v = ViewOf(list[index]->ID);
      if (v) at = RestPosition(*v);
      // The frame wraps the whole run from the focused card up.
      if (CardView* top = ViewOf(list.back()->ID)) h += RestPosition(*top).y - at.y;
    }
  }
  const float margin = 6.0f * layout_.unit;
  focus_->SetAnchors({0, 1}, {0, 1});
  focus_->SetPivot({0.5f, 1.0f});
  focus_->SetSizeDelta({layout_.cardW + 2 * margin, h + 2 * margin});
  focus_->SetAnchoredPosition({at.x, -(at.y - layout_.cardH * 0.5f - margin)});
  // Inside the margin, clear of the cards: top, bottom, left, right.
  const float t = std::max(2.0f, std::round(3.0f * layout_.unit));
  struct Edge {
    Vec2 min, max, pivot, size;
  };
  // Each strip is stretched along its side by its anchors, so the 0 in its size adds nothing to
  // that length and only the thickness t is given.
  const Edge edges[] = {{{0, 1}, {1, 1}, {0.5f, 1}, {0, t}},
                        {{0, 0}, {1, 0}, {0.5f, 0}, {0, t}},
                        {{0, 0}, {0, 1}, {0, 0.5f}, {t, 0}},
                        {{1, 0}, {1, 1}, {1, 0.5f}, {t, 0}}};
  // Stops at whichever is fewer, the child nodes or the four edges, so neither list is read past
  // its end.
  for (size_t i = 0; i < focus_->Children().size() && i < std::size(edges); ++i) {
    engine::Node& edge = *focus_->Children()[i];
    edge.SetAnchors(edges[i].min, edges[i].max);
    edge.SetPivot(edges[i].pivot);
    edge.SetSizeDelta(edges[i].size);
    edge.SetAnchoredPosition({});
  }
  // Raised last, above cards that have since been brought to the front of the same parent.
  focus_->SetAsLastSibling();
  redraw_ = true;
}

}  // namespace spider::presentation
