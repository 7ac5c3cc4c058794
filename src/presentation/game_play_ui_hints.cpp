// Hints: the requested one (copies of the cards glide to their target), the idle markers,
// the empty-pile and stock glows; and the short win celebration.
#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/ease.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/tween_manager.h"
#include "presentation/board_text_info.h"
#include "presentation/game_play_ui.h"
#include "presentation/pool_manager.h"
#include "presentation/sound_manager.h"

namespace spider::presentation {

using engine::Node;

namespace {
// Bounds how many hints one request acts out. With 7 hints the first 5 are taken and a closing
// text says that more exist.
constexpr int kMaxShownHints = 5;
constexpr float kHintGlide = 0.5f;
// Counted from the moment the glide is over, so one hint stays on the board for kHintGlide +
// kHintFade = 1 second.
constexpr float kHintFade = 0.5f;
}  // namespace

// An earlier hint is stopped first because both would use the same hintCards_ and hintGlow_. An
// empty list therefore still clears the old hint and starts nothing. isHint_ goes up here, not in
// the routine, so that OnAnyInput can end the hint from this moment on.
void GamePlayUI::ShowHintCard(const std::vector<HintData>& hints) {
  StopAllHint();
  if (hints.empty()) return;
  isHint_ = true;
  hintRoutine_ = ctx_.app.Routines().Start(HintRoutine(hints), *root_);
}

// Takes the list by value: the coroutine keeps its own copy across the waits, when the caller's
// list may already be gone. StopAllHint can end it at any co_await, which is why the cleanup at
// the end of each hint is repeated there.
engine::Routine GamePlayUI::HintRoutine(std::vector<HintData> hints) {
  co_await engine::NextFrame{};
  const int n = std::min<int>(static_cast<int>(hints.size()), kMaxShownHints);
  for (int i = 0; i < n; ++i) {
    const HintData h = hints[i];
    const std::vector<int32_t> run = RunFrom(h.IdCard);
    CardView* base = ViewOf(h.IdCard);
    const auto& piles = ctx_.model.deskData.ListPile;
    if (!base || h.IdPileTarget < 0 || h.IdPileTarget >= static_cast<int32_t>(piles.size())) continue;
    // Where the run would land: one gap below the target pile's top card.
    PointF dest{layout_.pileX[h.IdPileTarget], layout_.tableauTop + layout_.cardH * 0.5f};
    // An empty pile has no top card to measure from, so dest stays at the centre of the pile's
    // slot. Positions are card centres, hence the half card height added to tableauTop.
    const auto& target = piles[h.IdPileTarget].ListCardInPile;
    if (!target.empty())
      if (CardView* top = ViewOf(target.back()->ID)) {
        const PointF t = RestPosition(*top);
        dest = {t.x, t.y + ctx_.model.Settings().PaddingTopCardCanMoveNormal * layout_.unit};
      }
    // Copies of the run, above everything, and the glow behind them.
    hintCards_.clear();
    for (int32_t id : run) {
      CardView* real = ViewOf(id);
      CardView* fake = pool_->SpawnCardViewFake(*cardsLayer_);
      if (!real || !fake) continue;
      // The copy carries the real card's id, so the glide below can find the card it stands for
      // and start from its place.
      fake->Id = id;
      fake->pos = real->pos;
      fake->shownFace = real->shownFace;
      fake->canMove = true;
      fake->motion = CardMotion::Flying;
      fake->GetNode().SetSizeDelta({static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)});
      RefreshCard(*fake);
      fake->image->color = engine::Color::White();
      fake->GetNode().SetActive(true);
      fake->Apply(1, 0);
      hintCards_.push_back(fake);
    }
    // Layout y grows downward, so the largest y is the lowest copy. With centres at 200, 230 and
    // 260, bottom - start.y is 60, the part of the run that hangs below its first card.
    const PointF start = base->pos;
    float bottom = start.y;
    for (CardView* f : hintCards_) bottom = std::max(bottom, f->pos.y);
    // Takes the centre of the run's first card. The pivot is the glow's top middle and node y
    // grows upward, so the sign is turned: for at.y 300, a card height of 140 and m 16, the top
    // edge lies at 300 - 70 - 16 = 214 and is set as -214.
    auto placeGlow = [&](PointF at) {
      hintGlow_->SetAnchors({0, 1}, {0, 1});
      hintGlow_->SetPivot({0.5f, 1.0f});
      const float m = 16.0f * layout_.unit;
      hintGlow_->SetSizeDelta({layout_.cardW + 2 * m, bottom - start.y + layout_.cardH + 2 * m});
      hintGlow_->SetAnchoredPosition({at.x, -(at.y - layout_.cardH * 0.5f - m)});
    };
    hintGlow_->SetActive(true);
    hintGlow_->SetSiblingIndex(0);
    hintGlow_->SetParent(cardsLayer_);
    // The order matters: the glow goes above all that is in the layer, then each copy goes above
    // the glow. Raised after the copies, it would cover them.
    hintGlow_->SetAsLastSibling();
    for (CardView* f : hintCards_) f->GetNode().SetAsLastSibling();
    auto* glowImage = hintGlow_->GetComponent<engine::Image>();
    glowImage->color = engine::Color::White();
    placeGlow(start);
    // The total shown is the full number of hints, not the five that are acted out: for 7 hints
    // the first reads 1 and 7. A placeholder that the translated text lacks is passed over.
    boardTextInfo_->ShowInfo(
        [&] {
          std::string text = Localized("TEXT_MOVE_CARD_OF");
          auto put = [&text](const std::string& key, const std::string& value) {
            if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
          };
          put("{0}", std::to_string(i + 1));
          put("{1}", std::to_string(hints.size()));
          return text;
        }(),
        1.0f);
    co_await engine::NextFrame{};
    // The copies lift a little, glide to the target and fade there.
    for (float t = 0; t < kHintGlide + kHintFade;) {
      const float dt = static_cast<float>(ctx_.app.DeltaTime());
      t += dt;
      const float glide = engine::Evaluate(engine::Ease::InSine, std::min(1.0f, t / kHintGlide));
      // Glide and fade follow each other. At t = 0.25 the copies are under way and opaque; at t =
      // 0.75 they rest on the target at fade 1 - 0.25 / 0.5 = 0.5; from t = 1 on the fade is held
      // at 0.
      const float fade = t <= kHintGlide ? 1.0f : std::max(0.0f, 1.0f - (t - kHintGlide) / kHintFade);
      const PointF offset{(dest.x - start.x) * glide, (dest.y - start.y) * glide};
      for (size_t k = 0; k < hintCards_.size(); ++k) {
        CardView* f = hintCards_[k];
        CardView* real = ViewOf(f->Id);
        // While the real card has a view, each frame starts again from its place, so the offsets
        // do not add up from frame to frame and the copies follow a card that moves.
        const PointF from = real ? real->pos : f->pos;
        f->pos = {from.x + offset.x, from.y + offset.y};
        f->image->color = engine::Color::White().WithAlpha(fade);
        f->Apply(1, 0);
      }
      placeGlow({start.x + offset.x, start.y + offset.y});
      glowImage->color = engine::Color::White().WithAlpha(fade);
      redraw_ = true;
      co_await engine::NextFrame{};
    }
    RemoveHintGlows();
    pool_->DespawnAllFakes();
    hintCards_.clear();
  }
  if (static_cast<int>(hints.size()) > kMaxShownHints) ShowBoardText("TEXT_ADDITIONAL_MOVES_NOT_SHOWN", 2.0f);
  isHint_ = false;
}

// hintGlow_ is only lent to cardsLayer_ while a hint runs, so that it can lie between the cards
// and the copies. Here it goes back to fxLayer_.
void GamePlayUI::RemoveHintGlows() {
  hintGlow_->SetActive(false);
  hintGlow_->SetParent(fxLayer_);
  afkGlow_->SetActive(false);
}

// The routine may be stopped in the middle of a wait, before it turns its marker off, so the run
// glow, the pile markers and the stock glow are all hidden here. The handle is emptied because
// others test its Id() to learn whether a routine runs.
void GamePlayUI::StopAutoHint() {
  ctx_.app.Routines().Stop(autoHintRoutine_);
  autoHintRoutine_ = {};
  afkGlow_->SetActive(false);
  for (PileView& pv : listPileView_) pv.imgHintAfk->GetNode().SetActive(false);
  stockGlow_->SetActive(false);
}

void GamePlayUI::StopAllHint() {
  // Read before anything is stopped, since the lines below clear both signs. Without a running
  // hint the board's text and the idle time are left alone.
  const bool running = isHint_ || autoHintRoutine_.Id() != 0;
  ctx_.app.Routines().Stop(hintRoutine_);
  hintRoutine_ = {};
  StopAutoHint();
  RemoveHintGlows();
  pool_->DespawnAllFakes();
  hintCards_.clear();
  StopAllHintPileAndStock();
  if (running) {
    boardTextInfo_->ForceHideInfor();
    if (controller_) controller_->ResetTimeInteractGame();
  }
  isHint_ = false;
}

void GamePlayUI::StopAllHintPileAndStock() {
  for (PileView& pv : listPileView_) {
    // The tween goes first; left alive, it would write its own alpha over the zero set next.
    pv.tweenColor.Kill();
    pv.imgHint->color = engine::Color::White().WithAlpha(0);
    pv.imgHintAfk->GetNode().SetActive(false);
  }
  // Once the sequence is killed, its last step cannot be relied on to hide the glow, so that is
  // done directly.
  stockGlowTween_.Kill();
  stockGlow_->SetActive(false);
}

// Replaces the idle markers only; a requested hint is not touched. The new routine has no end of
// its own and runs until StopAutoHint.
void GamePlayUI::ShowAutoHintCard(const std::vector<AutoHintData>& hints) {
  StopAutoHint();
  if (hints.empty()) return;
  autoHintRoutine_ = ctx_.app.Routines().Start(AutoHintRoutine(hints), *root_);
}

// Cycles through the list for ever: three hints give 0, 1, 2, 0 and so on. The list must not be
// empty, as its size is the divisor; ShowAutoHintCard sees to that. A hint whose card, pile or
// stock cannot be marked shows nothing but still takes both waits.
engine::Routine GamePlayUI::AutoHintRoutine(std::vector<AutoHintData> hints) {
  co_await engine::NextFrame{};
  const auto& s = ctx_.model.Settings();
  for (size_t i = 0;; i = (i + 1) % hints.size()) {
    const AutoHintData h = hints[i];
    if (h.type == 1) {
      if (CardView* v = ViewOf(h.value); v && v->visible) {
        const float m = 16.0f * layout_.unit;
        const std::vector<int32_t> run = RunFrom(h.value);
        CardView* top = ViewOf(run.back());
        // The distance between the centres of the run's first and last cards; a single card gives
        // 0 and the glow is then one card high plus the margins.
        const float runH = top ? top->pos.y - v->pos.y : 0;
        afkGlow_->SetAnchors({0, 1}, {0, 1});
        afkGlow_->SetPivot({0.5f, 1.0f});
        afkGlow_->SetSizeDelta({layout_.cardW + 2 * m, runH + layout_.cardH + 2 * m});
        afkGlow_->SetAnchoredPosition({v->pos.x, -(v->pos.y - layout_.cardH * 0.5f - m)});
        afkGlow_->SetActive(true);
      }
    } else if (h.type == 2) {
      if (h.value >= 0 && h.value < kPileCount) listPileView_[h.value].imgHintAfk->GetNode().SetActive(true);
    } else if (h.type == 3) {
      if (StackCount() > 0) {
        const PointF at = layout_.stockTop;
        stockGlow_->SetAnchors({0, 1}, {0, 1});
        stockGlow_->SetPivot({0.5f, 0.5f});
        stockGlow_->SetSizeDelta({layout_.cardW * 1.32f, layout_.cardH * 172.0f / 140.0f});
        stockGlow_->SetAnchoredPosition({at.x, -at.y});
        stockGlow_->GetComponent<engine::Image>()->color = engine::Color::White().WithAlpha(0.8f);
        stockGlow_->SetActive(true);
      }
    }
    redraw_ = true;
    co_await engine::WaitSeconds{s.TimeAutoHint};
    // The marker is dark for TimeNextAutoHint before the next one lights up. All kinds are
    // switched off, so this step need not know which one was shown.
    afkGlow_->SetActive(false);
    for (PileView& pv : listPileView_) pv.imgHintAfk->GetNode().SetActive(false);
    stockGlow_->SetActive(false);
    redraw_ = true;
    co_await engine::WaitSeconds{s.TimeNextAutoHint};
  }
}

// Lights one pile for 0.2 + 1.8 + 0.2 = 2.2 seconds. A repeated call finishes the earlier sequence
// and starts again from clear, so two fades do not work on the same image.
void GamePlayUI::HintThisPile(int32_t pile) {
  if (pile < 0 || pile >= kPileCount) return;
  PileView& pv = listPileView_[pile];
  pv.tweenColor.Complete();
  pv.imgHint->color = engine::Color::White().WithAlpha(0);
  pv.tweenColor = ctx_.app.Tweens().Sequence();
  pv.tweenColor.Append(ctx_.app.Tweens().Fade(*pv.imgHint, 1.0f, 0.2f))
      .AppendInterval(1.8f)
      .Append(ctx_.app.Tweens().Fade(*pv.imgHint, 0.0f, 0.2f));
}

void GamePlayUI::HintStock() {
  if (StackCount() == 0) return;
  // The earlier sequence ends by hiding the glow, so it has to be stopped before this call shows
  // it again.
  stockGlowTween_.Kill();
  const PointF at = layout_.stockTop;
  stockGlow_->SetAnchors({0, 1}, {0, 1});
  stockGlow_->SetPivot({0.5f, 0.5f});
  stockGlow_->SetSizeDelta({layout_.cardW * 1.32f, layout_.cardH * 172.0f / 140.0f});
  stockGlow_->SetAnchoredPosition({at.x, -at.y});
  stockGlow_->SetActive(true);
  auto* image = stockGlow_->GetComponent<engine::Image>();
  // The idle marker leaves this same image at alpha 0.8, so the fade in needs a fresh start from
  // 0.
  image->color = engine::Color::White().WithAlpha(0);
  ShowBoardText("TEXT_DEAL_ANOTHER", 2.0f);
  stockGlowTween_ = ctx_.app.Tweens().Sequence();
  stockGlowTween_.Append(ctx_.app.Tweens().Fade(*image, 1.0f, 0.3f).SetEase(engine::Ease::Linear))
      .AppendInterval(1.7f)
      .Append(ctx_.app.Tweens().Fade(*image, 0.0f, 0.3f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] { stockGlow_->SetActive(false); });
}

// ---- the win ----

void GamePlayUI::PlayCinematicWin(Action onEnded) {
  IsGameStarted = false;
  // Hints go before the Kings hop, so that no copies or glows stay on the won board.
  StopAllHint();
  if (winEnded_) {
    // A second win before the first ended: the first ends now.
    Action earlier = std::move(winEnded_);
    earlier();
  }
  // Stored before the routine starts, because the routine reads winEnded_ when it is done. The old
  // routine is stopped next; left running, it would end the new win too early.
  winEnded_ = std::move(onEnded);
  ctx_.app.Routines().Stop(winRoutine_);
  winRoutine_ = ctx_.app.Routines().Start(CelebrationRoutine(nullptr), *root_);
}

// Ends with the stored callback, after 0.08 seconds for each King and 0.6 more: eight Kings take 8
// * 0.08 + 0.6 = 1.24 seconds. The last hop of 0.35 seconds fits into that final wait.
engine::Routine GamePlayUI::CelebrationRoutine(Action) {
  ctx_.sound.PlaySoundFx(TypeSound::cinematic_win);
  // The Kings on the foundation hop one after another. Ids, not the model's cards: the board
  // may be replaced during a wait.
  std::vector<int32_t> kings;
  for (const auto& slot : ctx_.model.deskData.ListFoundation)
    if (!slot.ListCard.empty()) kings.push_back(slot.ListCard.back()->ID);
  for (int32_t id : kings) {
    // Looked up only when its turn comes. A card that has lost its view by then is passed over,
    // but its short wait still runs.
    if (CardView* king = ViewOf(id)) {
      Flight f;
      f.cards = {king->Id};
      f.duration = 0.35f;
      f.arc = layout_.cardH * 0.5f;
      StartFlight(std::move(f));
    }
    co_await engine::WaitSeconds{0.08};
  }
  co_await engine::WaitSeconds{0.6};
  if (winEnded_) {
    // The member is emptied before the call, so a callback that starts another win does not find
    // itself still stored and get called twice.
    Action ended = std::move(winEnded_);
    winEnded_ = nullptr;
    ended();
  }
}

}  // namespace spider::presentation
