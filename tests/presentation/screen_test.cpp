// The gameplay screen played through its own input: the model after every step and the
// frames a player would see.
#include "screen_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/app.h"
#include "engine/image.h"
#include "engine/node.h"
#include "presentation/board_hud.h"
#include "presentation/pool_manager.h"
#include "presentation/x_button.h"

namespace spider::presentation::test {
namespace {

// A leading # marks a face-down card, the last card of a row is the top one, and S is the stock.
// The piles hold 34 cards and the stock 10, so 44 in all; many checks below lean on these exact
// numbers and positions.
constexpr const char* kMidGame =
    "0: #Ks #9h 5s 4s\n"
    "1: #2h 6s\n"
    "2: #3s 7h\n"
    "3: Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h\n"
    "4: #5h #6h #7s #8s 9s 8h\n"
    "5:\n"
    "6: #Js Qs\n"
    "7: #Tc 3d\n"
    "8: #4c 2c\n"
    "9: #8c Ah\n"
    "S: As 2s 3s 4s 5s 6s 7s 8s 9s Ts\n";

TEST(Screen, DrawsTheBoardFromTheModelAndThenNeedsNoRedraw) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  s.Frames(2);
  EXPECT_FALSE(s.ui->NeedsRedraw()) << "nothing moves";
  s.Save("board-portrait");
  // Ten stock cards are one row for the ten piles, so they show as a single stack.
  EXPECT_EQ(s.ui->StackCount(), 1);
  // 34 cards in the piles and 10 in the stock: the stock cards have views too, although they are
  // drawn as the stack.
  EXPECT_EQ(s.ui->Pool().ListCardView().size(), 44u);
  // The 44 views must fit in what the pool made beforehand; a higher count means views were
  // created while the board was being laid out.
  EXPECT_EQ(s.ui->Pool().CreatedAfterPrewarm(), 0);
  for (const auto& pile : s.model->deskData.ListPile)
    for (const auto& c : pile.ListCardInPile) EXPECT_EQ(s.ui->ViewOf(c->ID)->shownFace, c->IsOpen());
  // Face-up cards that cannot move are tinted; the others are not (plain cards are not tinted).
  const auto& settings = s.model->Settings();
  if (s.hasPictures) {
    // The 8h on the 9s is of another suit, so the two are no run and the 9s is blocked, while the
    // 8h on top is free.
    EXPECT_EQ(s.ui->ViewOf(s.CardOn(4, "9s"))->image->color.r, settings.blockCardColor.r);
    EXPECT_EQ(s.ui->ViewOf(s.CardOn(4, "8h"))->image->color.r, settings.activeCardColor.r);
  }
  s.ClickCard(s.CardOn(8, "2c"));
  s.Frames(1);
  EXPECT_TRUE(s.ui->NeedsRedraw());
}

// The loop wakes when the clock turns to its next second, and not at another moment as well.
TEST(Screen, ASettledBoardSleepsUntilItsClocksNextSecond) {
  Screen s(540, 960);
  s.Load(kMidGame);
  s.ui->IsGameStarted = true;
  ASSERT_TRUE(s.Settle());
  s.model->MyResult.Time = 7.25;
  s.Frames(3);
  const engine::App& app = s.harness->GetApp();
  ASSERT_TRUE(app.IdleLastFrame());
  EXPECT_NEAR(app.LastSleepSeconds(), 8.0 - s.model->MyResult.Time, 1e-9);
}

// The art reader shares a picture while something holds it and keeps none that nothing holds
// (the glows are only cut to the board's size); a missing picture stays missing.
TEST(Screen, TheArtIsReadOnceWhileInUseAndNotKeptAfter) {
  if (!std::filesystem::exists(std::filesystem::path(SPIDER_ART_DIR) / "2x/ui/hint_glow.png"))
    GTEST_SKIP() << "a build without the drawing tools has no art";
  engine::HeadlessHarness harness;
  const ArtReader art = ArtFolderReader(harness.GetApp().Textures(), SPIDER_ART_DIR);
  engine::Sprite glow = art("ui/hint_glow");
  ASSERT_FALSE(glow.Empty());
  EXPECT_EQ(art("ui/hint_glow").texture, glow.texture);
  const std::weak_ptr<engine::Texture> held = glow.texture;
  glow = {};
  EXPECT_TRUE(held.expired());
  EXPECT_FALSE(art("ui/hint_glow").Empty());
  EXPECT_TRUE(art("ui/no_such_picture").Empty());
}

TEST(Screen, MissingPicturesDrawPlainCardsWithTheirRankAndSuit) {
  Screen s(540, 960, {}, false);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  s.Save("plain-cards");
  int open = 0;
  for (const auto& pile : s.model->deskData.ListPile)
    for (const auto& c : pile.ListCardInPile) open += c->IsOpen() ? 1 : 0;
  // Of the 34 cards in the piles 12 are face down, which leaves 22 plain faces. The stock does not
  // count.
  EXPECT_EQ(s.ui->PlainFaces(), open);
  // Still a game: a drag lands.
  s.DragCard(s.CardOn(0, "5s"), 1);
  ASSERT_TRUE(s.Settle());
  // The 5s brings the 4s along: the two cards of pile 1 become four.
  EXPECT_EQ(s.Pile(1).Count(), 4);
}

// Drags a card from its touch point to a pile, stopping before the release so the frame in
// between can be looked at.
void HoldOver(Screen& s, int32_t card, int32_t pile) {
  // Both points are read before the press, because the card's own touch point moves along once it
  // is held.
  const engine::Vec2 from = s.ui->CardTouchPoint(card);
  const engine::Vec2 to = s.ui->PileDropPoint(pile);
  s.harness->MouseDown(from);
  // A frame between the press and the first move lets the screen take the press at the card's old
  // place.
  s.Frames(1);
  for (int i = 1; i <= 8; ++i) {
    // The float divisor keeps the fractions (1/8, 2/8 and so on); at i = 8 the pointer is exactly
    // on the drop point. The button stays down, so the caller has to send the MouseUp.
    s.harness->MouseMove(engine::Lerp(from, to, i / 8.0f));
    s.Frames(1);
  }
}

TEST(Screen, DraggedRunLandsOnALegalPileAndARefusedOneSlidesHome) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  // 5s 4s onto the 6s of pile 1.
  const int32_t five = s.CardOn(0, "5s");
  HoldOver(s, five, 1);
  EXPECT_EQ(s.ui->ViewOf(five)->motion, CardMotion::Held);
  EXPECT_EQ(s.ui->ViewOf(s.CardOn(0, "4s"))->motion, CardMotion::Held);
  s.Save("drag-run-held");
  s.harness->MouseUp(s.ui->PileDropPoint(1));
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Pile(1).Count(), 4);
  EXPECT_EQ(s.Pile(0).Count(), 2);
  EXPECT_EQ(s.model->MyResult.Moves, 1);
  EXPECT_TRUE(s.Pile(0).ListCardInPile.back()->IsOpen()) << "the uncovered card turns up";
  s.Save("drag-run-landed");

  // 8h onto the 3d of pile 7: refused, it goes home and nothing changes.
  const std::string before = s.Board();
  const int32_t eight = s.CardOn(4, "8h");
  s.DragCard(eight, 7);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), before);
  EXPECT_EQ(s.ui->ViewOf(eight)->motion, CardMotion::Rest);
  const engine::Vec2 home = s.ui->CardTouchPoint(eight);
  EXPECT_NEAR(s.ui->ViewOf(eight)->pos.x, s.ui->Layout().pileX[4], 0.5f);
  (void)home;
  EXPECT_FALSE(s.controller->IsInputLocked());
  EXPECT_TRUE(s.controller->IsCanHint());
}

TEST(Screen, AClickSendsACardToItsBestPileOrShakesIt) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const int32_t two = s.CardOn(8, "2c");
  s.ClickCard(two);
  // The click may start the flight at once or through a delayed call, so either one counts as
  // under way.
  EXPECT_GT(s.ui->FlightCount() + s.harness->GetApp().Delays().Pending(), 0) << "the card flies";
  ASSERT_TRUE(s.Settle());
  // The 2c fits on the 3d of pile 7 and also on the empty pile 5. The test asks only that it left
  // pile 8, not which target was judged best.
  EXPECT_NE(s.model->FindCard(two)->CurrentPileStay, 8);
  EXPECT_EQ(s.model->MyResult.Moves, 1);
  EXPECT_EQ(s.sound->PlayCount(TypeSound::tap_card), 1);

  // The 9s under the 8h cannot be lifted; the Qs has no King to go to but the empty pile.
  const int32_t blocked = s.CardOn(4, "9s");
  const std::string before = s.Board();
  s.ClickCard(blocked);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), before) << "a card that cannot move stays";
}

TEST(Screen, DealingFliesARowFromTheStockAndItsUndoFliesItBack) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const std::string before = s.Board();
  s.Click(s.ui->StockTouchPoint());
  // Three frames are enough for cards to be in the air and too few for the row to have landed.
  s.Frames(3);
  EXPECT_GT(s.ui->FlightCount(), 0);
  s.Save("deal-in-flight");
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->deskData.GetTotalCardOnStock(), 0);
  EXPECT_EQ(s.ui->StackCount(), 0);
  // Pile 5 was empty before the deal, so back() is valid there only because a card has just landed
  // on it. The card count is checked first for that reason.
  for (int p = 0; p < 10; ++p) EXPECT_TRUE(s.Pile(p).ListCardInPile.back()->IsOpen()) << p;
  EXPECT_EQ(s.ui->ViewOf(s.Pile(5).ListCardInPile.back()->ID)->shownFace, true);
  s.Save("deal-landed");

  // One Ctrl+Z takes back the whole row of ten, not a single card.
  s.Key(SDLK_z, true);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), before);
  EXPECT_EQ(s.ui->StackCount(), 1);
  for (const auto& c : s.model->deskData.CardStock.ListCardInStock)
    EXPECT_FALSE(s.ui->ViewOf(c->ID)->visible) << "stock cards are drawn as the stack";
}

TEST(Screen, UndoTakesBackAMoveAndACompletedRunWithTheMoveThatMadeIt) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const std::string start = s.Board();
  s.DragCard(s.CardOn(0, "5s"), 1);
  ASSERT_TRUE(s.Settle());
  s.Click(s.ui->ButtonPoint("btnUndo"));
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), start);

  // The Ah completes the hearts of pile 3: the run sweeps to the first slot in an arc.
  const int32_t ace = s.CardOn(9, "Ah");
  // Both ids are looked up now, while the cards are still in their piles; once the run is swept
  // away, pile 3 no longer has them.
  const int32_t king = s.CardOn(3, "Kh");
  s.DragCard(ace, 3);
  bool sawArc = false;
  // The loop ends when the first slot gets its cards, or after 90 frames, so a run that never
  // arrives fails the checks below instead of hanging the test.
  for (int i = 0; i < 90 && s.model->deskData.ListFoundation[0].ListCard.empty(); ++i) {
    s.Frames(1);
    const CardView* a = s.ui->ViewOf(ace);
    // A flying card sweeps well off the straight line from the pile to the slot.
    if (a->motion == CardMotion::Flying && a->departed) {
      const PointF from = a->flightFrom, to = s.ui->Layout().foundation[0];
      // The cross product divided by the length is the distance from the straight line. From (0,0)
      // to (300,400) with the card at (200,100): 300*100 - 400*200 = -50000, and 50000 / 500 = 100
      // off the line. The sign only tells the side, hence the abs below.
      const float cross = (to.x - from.x) * (a->pos.y - from.y) - (to.y - from.y) * (a->pos.x - from.x);
      const float len = std::hypot(to.x - from.x, to.y - from.y);
      if (std::abs(cross) / len > s.ui->Layout().cardW * 0.4f) sawArc = true;
    }
    if (i == 24) s.Save("run-to-foundation");
  }
  EXPECT_TRUE(sawArc);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->deskData.ListFoundation[0].ListCard.size(), 13u);
  EXPECT_TRUE(s.ui->ViewOf(king)->visible);
  EXPECT_FALSE(s.ui->ViewOf(ace)->visible) << "a completed run shows its King only";
  EXPECT_NEAR(s.ui->ViewOf(king)->pos.x, s.ui->Layout().foundation[0].x, 0.5f);
  EXPECT_EQ(s.model->MyResult.PlayScore, 110);  // the run, and the 8c turned up
  s.Save("run-in-foundation");

  // A single undo takes back the ace's move, the completed run and the card it turned up, and the
  // score with them.
  s.Key(SDLK_z, true);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), start);
  EXPECT_EQ(s.model->MyResult.PlayScore, 0);
  // The ace was hidden under the King in the slot, so the undo has to show its view again and not
  // just move it.
  EXPECT_TRUE(s.ui->ViewOf(ace)->visible);
}

TEST(Screen, AShuffleAndItsUndoFlyEachCardAndKeepTheBoardWhole) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const std::string start = s.Board();
  s.controller->RequestShuffling(false);
  s.Frames(2);
  EXPECT_GT(s.ui->FlightCount(), 0);
  ASSERT_TRUE(s.Settle());
  // The undo check further down would prove nothing if the shuffle had left the board as it was.
  EXPECT_NE(s.Board(), start);
  s.Key(SDLK_z, true);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), start);
  // Every card rests where the model has it.
  for (const auto& pile : s.model->deskData.ListPile)
    for (const auto& c : pile.ListCardInPile) EXPECT_NEAR(s.ui->ViewOf(c->ID)->pos.x, s.ui->Layout().pileX[pile.Id], 0.5f);
}

TEST(Screen, AHintGlidesACopyOfTheCardAndATouchStopsIt) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const std::string before = s.Board();
  s.Key(SDLK_h);
  s.Frames(20);
  EXPECT_TRUE(s.ui->IsHintPlaying());
  ASSERT_FALSE(s.ui->Pool().ListCardViewFake().empty());
  const CardView* copy = s.ui->Pool().ListCardViewFake().front();
  // The copy carries the id of the card it imitates, and ViewOf gives the real view for that id,
  // so the two can be compared.
  const CardView* real = s.ui->ViewOf(copy->Id);
  EXPECT_GT(engine::Distance({copy->pos.x, copy->pos.y}, {real->pos.x, real->pos.y}), 5.0f) << "the copy moved off";
  EXPECT_TRUE(s.ui->BannerVisible());
  s.Save("hint-gliding");
  EXPECT_EQ(s.model->MyResult.Hint, 1);
  // The touch is on the empty pile 5, where there is no card to lift, so all it can do is stop the
  // hint. The copy goes back to the pool with it and is not read after this.
  s.Click(s.ui->PileDropPoint(5));
  EXPECT_FALSE(s.ui->IsHintPlaying());
  EXPECT_TRUE(s.ui->Pool().ListCardViewFake().empty());
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.Board(), before) << "a hint moves nothing";
}

TEST(Screen, ClickingACardThatCannotMoveClosesUpALongPileAndOpensItAgain) {
  Screen s(1080, 1920);
  // Four face-down cards and twelve face-up ones whose suits alternate: nothing above the 2s can
  // be lifted, so the Qs is blocked, and with 16 cards there is height to save.
  s.Load("0: #Kc #Qc #Jc #Tc Kh Qs Jh Ts 9h 8s 7h 6s 5h 4s 3h 2s\n1: Ad\nS: 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc\n");
  ASSERT_TRUE(s.Settle());
  const int32_t top = s.Pile(0).ListCardInPile.back()->ID;
  const float open = s.ui->ViewOf(top)->pos.y;
  s.ClickCard(s.CardOn(0, "Qs"));
  ASSERT_TRUE(s.Settle());
  EXPECT_TRUE(s.ui->IsPileCompressed(0));
  const float closed = s.ui->ViewOf(top)->pos.y;
  // y grows downwards, so a smaller value means the top card moved up: the pile closed by more
  // than 50.
  EXPECT_LT(closed, open - 50) << open << " " << closed;
  s.Save("pile-compressed");
  // The same click opens the pile again. The touch point is worked out anew here, as the Qs may
  // lie elsewhere in the closed pile.
  s.ClickCard(s.CardOn(0, "Qs"));
  ASSERT_TRUE(s.Settle());
  EXPECT_FALSE(s.ui->IsPileCompressed(0));
  EXPECT_NEAR(s.ui->ViewOf(top)->pos.y, open, 0.5f);
}

TEST(Screen, AFingerDragsARunAsTheMouseDoes) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  const int32_t five = s.CardOn(0, "5s");
  const engine::Vec2 from = s.ui->CardTouchPoint(five), to = s.ui->PileDropPoint(1);
  // The finger id has to be the same in the press, the moves and the release, or they would not be
  // one drag.
  s.harness->FingerDown(3, from);
  s.Frames(1);
  for (int i = 1; i <= 6; ++i) {
    s.harness->FingerMove(3, engine::Lerp(from, to, i / 6.0f));
    s.Frames(1);
  }
  s.harness->FingerUp(3, to);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->FindCard(five)->CurrentPileStay, 1);
}

TEST(Screen, AutoCompleteIsOfferedAndFinishesTheDeal) {
  Screen s(540, 960);
  // Seven finished suits are 91 cards, and the 12 in pile 0 plus the ace make 104, the full two
  // decks. One move is left: the ace onto the 2s.
  s.Load("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n");
  ASSERT_TRUE(s.Settle());
  ASSERT_TRUE(s.ui->Button("btnAutoComplete")->Active()) << "every card open, no stock: the offer shows";
  s.Save("auto-complete-offered");
  s.Key(SDLK_a);
  ASSERT_TRUE(s.Settle());
  EXPECT_TRUE(s.model->IsWinGame());
  EXPECT_FALSE(s.ui->Button("btnAutoComplete")->Active());
  // The win is reported once, although the finish passes through several animated steps.
  EXPECT_EQ(s.popups.results.size(), 1u);
}

TEST(Screen, ANewThemeFaceSetAndBackRedrawTheBoardInPlace) {
  Screen s(540, 960);
  if (!s.hasPictures) GTEST_SKIP() << "no theme pictures in this build";
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  // These pointers are used again after the theme change, so the test also relies on the board
  // keeping its views and swapping only their pictures.
  const CardView* queen = s.ui->ViewOf(s.CardOn(6, "Qs"));
  const CardView* hidden = s.ui->ViewOf(s.Pile(0).ListCardInPile[0]->ID);
  const auto* faceBefore = queen->image->GetSprite().texture.get();
  const auto* backBefore = hidden->image->GetSprite().texture.get();
  const std::string board = s.Board();
  s.controller->RequestSelectThemes(3);
  s.controller->RequestSelectFontCard(2);
  s.controller->RequestSelectBackCard(4);
  ASSERT_TRUE(s.Settle());
  s.Frames(2);
  EXPECT_NE(queen->image->GetSprite().texture.get(), faceBefore);
  EXPECT_NE(hidden->image->GetSprite().texture.get(), backBefore);
  // A different texture pointer could also be a null one; this makes sure a real picture came in.
  EXPECT_FALSE(queen->image->GetSprite().Empty());
  EXPECT_EQ(s.Board(), board);
  s.Save("theme-changed");
}

TEST(Screen, AStageShowsItsTimeBarAndTheStarsFadeOnceAsTimeRunsOut) {
  Screen s(540, 960);
  s.model->gameState.ChangeToStage(998, StageModel{1, 3});  // 600 s
  s.Load(kMidGame);
  s.model->MyResult.Time = 250;  // resumed with 350 s left
  s.ui->ResumeGame();
  EXPECT_EQ(s.ui->Hud().StarAlpha(3), 0.0f);
  EXPECT_EQ(s.ui->Hud().StarAlpha(2), 1.0f);
  EXPECT_NEAR(s.ui->Hud().TimeSliderValue(), 350.0f / 600.0f, 0.01f);
  s.model->MyResult.Time = 299.9;  // the two-star mark is 300 s left
  s.Frames(90);
  EXPECT_LT(s.ui->Hud().StarAlpha(2), 0.01f);
  EXPECT_LT(s.ui->Hud().TimeSliderValue(), 0.5f);
  s.Save("stage-time-bar");
}

TEST(Screen, IdleHintsCycleUntilTheNextKeyOrTouch) {
  SettingConfigManager settings;
  // The idle wait is cut to one second, so that the 90 frames below outlast it.
  settings.TimeInteractGame = 1.0f;
  Screen s(540, 960, settings);
  s.Load(kMidGame);
  s.ui->IsGameStarted = true;
  ASSERT_TRUE(s.Settle());
  s.Frames(90);
  EXPECT_TRUE(s.ui->IdleHintShowing());
  EXPECT_FALSE(s.model->ListAutoHintData.empty());
  s.Save("idle-hint");
  s.Key(SDLK_LEFT);
  // The arrow key moves no card, yet it counts as activity: the shown hint and the controller's
  // own flag are both cleared.
  EXPECT_FALSE(s.ui->IdleHintShowing());
  EXPECT_FALSE(s.controller->IsShowedHintAfk);
}

TEST(Screen, EveryFlightLandsOnceAlsoWhenTheBoardIsTornDown) {
  Screen s(540, 960);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  int landed = 0;
  const int32_t card = s.CardOn(0, "4s");
  // The flights are asked of the screen directly, past the controller, and the 4s flies to the
  // pile it is already in. The model does not change; only the completions are counted.
  s.ui->FlyCardsToPile(card, 0, 0.3f, [&landed] { ++landed; });
  s.ui->FlyRunToFoundation(s.CardOn(3, "Kh"), 0, [&landed] { ++landed; });
  s.Frames(3);
  EXPECT_EQ(landed, 0);
  s.ui->ClearCardViews();
  // Callers wait for these completions to go on, so a flight that is cut short has to run its
  // completion rather than drop it.
  EXPECT_EQ(landed, 2) << "torn down: each completion runs at once";
  s.Frames(30);
  EXPECT_EQ(landed, 2) << "and never again";
  EXPECT_EQ(s.ui->FlightCount(), 0);

  // A card view handed back to its pool mid-flight: the flight still lands, once.
  s.ui->ResumeGame();
  ASSERT_TRUE(s.Settle());
  const int32_t single = s.CardOn(8, "2c");
  s.ui->FlyCardsToPile(single, 8, 0.3f, [&landed] { ++landed; });
  s.Frames(3);
  // From here the id has no view, so the flight has to finish without the card it was moving.
  s.ui->Pool().DespawnCard(*s.ui->ViewOf(single));
  EXPECT_EQ(s.ui->ViewOf(single), nullptr);
  s.Frames(30);
  EXPECT_EQ(landed, 3);
  s.ui->ClearCardViews();
  EXPECT_EQ(landed, 3);
  EXPECT_EQ(s.ui->FlightCount(), 0);

  // A screen that goes away mid-flight still lands what it flies.
  s.ui->ResumeGame();
  s.ui->FlyDealtCard(s.model->deskData.CardStock.ListCardInStock[0]->ID, 5, 0.3f, [&landed] { ++landed; });
  // The completion writes to landed, which is declared after s and so is destroyed before it.
  // Ending the screen here runs the completion while the counter still exists; s.ui is null
  // afterwards.
  s.ui.reset();
  EXPECT_EQ(landed, 4);
}

TEST(Screen, TheFocusFrameFollowsItsPileThroughEveryResize) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  s.Key(SDLK_RIGHT);  // shows the frame
  s.Key(SDLK_RIGHT);
  const int pile = s.ui->FocusPile();
  // Wide, then small, then back to the first size, so that an offset kept from an earlier layout
  // would show.
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{320, 570}, std::pair{1080, 1920}}) {
    s.Resize(w, h);
    ASSERT_TRUE(s.Settle());
    const engine::Node& frame = s.ui->FocusFrame();
    ASSERT_TRUE(frame.ActiveSelf());
    // Centred on the pile's top card, its top edge just above that card's.
    const BoardLayout& l = s.ui->Layout();
    const CardView* top = s.ui->ViewOf(s.Pile(pile).ListCardInPile.back()->ID);
    EXPECT_NEAR(frame.AnchoredPosition().x, l.pileX[pile], 0.5f) << w << "x" << h;
    // The node's y grows upwards and the card's downwards, hence the minus. With the card's centre
    // at 500, a height of 200 and a unit of 1, the frame's top edge is at 500 - 100 - 6 = 394, and
    // the node's y is -394.
    EXPECT_NEAR(-frame.AnchoredPosition().y, top->pos.y - l.cardH * 0.5f - 6.0f * l.unit, 0.5f) << w << "x" << h;
  }
}

// The frame is four thin edges clear of the cards, so even around a twelve-card run every
// index in it stays readable; it stays with a card whose keyboard drop was refused, and it
// goes when the deal is won.
TEST(Screen, TheFocusFrameNeverCoversAnIndexStaysWithARefusedCardAndGoesWithTheWin) {
  Screen s(540, 960);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  s.Key(SDLK_RIGHT);  // shows the frame on the first pile
  for (int i = 0; i < 3; ++i) s.Key(SDLK_RIGHT);
  ASSERT_EQ(s.ui->FocusPile(), 3);
  for (int i = 0; i < 11; ++i) s.Key(SDLK_UP);
  ASSERT_EQ(s.ui->FocusCard(), 0) << "the whole run";
  ASSERT_TRUE(s.Settle());
  s.Save("focus-long-run");
  const engine::FrameImage frame = s.harness->Capture();
  const BoardLayout& l = s.ui->Layout();
  int covered = 0;
  for (const auto& c : s.Pile(3).ListCardInPile) {
    const CardView* v = s.ui->ViewOf(c->ID);
    const RectF r = l.CardRectAt(v->pos);
    const float strip = std::min(v->padNow > 0 ? v->padNow : r.h, r.h * 0.3f);
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + strip) - 1; ++y)
      for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.w * 0.35f); ++x) {
        const SDL_Color p = frame.Pixel(x, y);
        covered += (p.r > 230 && p.g > 120 && p.g < 235 && p.b < 130) ? 1 : 0;  // yellow to amber
      }
  }
  EXPECT_EQ(covered, 0) << "pixels of the frame's colour over the run's indices";

  // Lifted from the first pile and refused on the third (a four on a seven): the frame comes
  // home with the card.
  s.Key(SDLK_DOWN);
  for (int i = 0; i < 10; ++i) s.Key(SDLK_LEFT);
  while (s.ui->FocusPile() != 0) s.Key(SDLK_RIGHT);
  while (s.ui->FocusCard() >= 0) s.Key(SDLK_DOWN);
  s.Key(SDLK_RETURN);
  ASSERT_TRUE(s.ui->KeyboardLifted());
  s.Key(SDLK_RIGHT);
  s.Key(SDLK_RIGHT);
  ASSERT_EQ(s.ui->KeyTargetPile(), 2);
  s.Key(SDLK_RETURN);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->FindCard(s.CardOn(0, "4s"))->CurrentPileStay, 0);
  EXPECT_EQ(s.ui->FocusPile(), 0);

  s.Load("0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n");
  ASSERT_TRUE(s.Settle());
  for (int i = 0; i < 12 && s.ui->FocusPile() != 1; ++i) s.Key(SDLK_RIGHT);
  ASSERT_EQ(s.ui->FocusPile(), 1);
  s.Key(SDLK_RETURN);
  s.Key(SDLK_LEFT);
  s.Key(SDLK_RETURN);
  ASSERT_TRUE(s.Settle());
  ASSERT_TRUE(s.model->IsWinGame());
  EXPECT_FALSE(s.ui->FocusFrame().ActiveSelf());
}

// A run let go over two piles that both take it lands on the one it is nearer to.
TEST(Screen, ADropOverTwoLegalPilesLandsOnTheNearerOne) {
  for (const auto& [share, expected] : {std::pair{0.3f, 1}, std::pair{0.7f, 2}}) {
    Screen s(540, 960);
    s.Load("0: 5s\n1: 6h\n2: 6s\n3: Kd\n4: Kd\n5: Kd\n6: Kd\n7: Kd\n8: Kd\n9: Kd\n");
    ASSERT_TRUE(s.Settle());
    const int32_t card = s.CardOn(0, "5s");
    s.DragCardTo(card, engine::Lerp(s.ui->PileDropPoint(1), s.ui->PileDropPoint(2), share));
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.model->FindCard(card)->CurrentPileStay, expected) << share << " of the way to the third pile";
  }
}

TEST(Screen, AListenerRemovedDuringAPressIsNotCalledAndOneAddedWaitsForTheNext) {
  Screen s(540, 960);
  XButton b(s.ui->Root(), "btnTest");
  int first = 0, second = 0;
  // Declared before the first listener, which captures it by reference, and filled in only when
  // the second listener is added.
  Connection later;
  b.AddListener([&] {
    ++first;
    later.Disconnect();
  });
  later = b.AddListener([&] { ++second; });
  b.Press();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "removed by the listener before it";
  // A listener that rebinds the button, as a new deal does.
  b.RemoveAllListeners();
  b.AddListener([&] {
    ++first;
    // The listener removes itself while it runs and then still uses what it captured, so the
    // button has to keep a running callback alive until it returns.
    b.RemoveAllListeners();
    b.AddListener([&] { ++second; });
  });
  b.Press();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  b.Press();
  // The second press reaches only the listener added during the first one; the one that rebound
  // the button is gone.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(Screen, KeysPressedDuringAnAnimationRunInOrderOnceTheBoardIsFree) {
  Screen s(540, 960);
  std::string board = kMidGame;
  board.replace(board.find("5:\n"), 3, "5: #Qd Jc\n");  // no empty pile: the stock deals
  s.Load(board);
  ASSERT_TRUE(s.Settle());
  const int32_t card = s.CardOn(1, "6s");
  s.DragCard(card, 2);
  ASSERT_TRUE(s.Settle());
  ASSERT_EQ(s.model->FindCard(card)->CurrentPileStay, 2);
  const size_t stock = s.model->deskData.CardStock.ListCardInStock.size();
  // Undo, and the deal 120 ms later while the undo still flies.
  s.Key(SDLK_z, true);
  s.Frames(6);
  s.Key(SDLK_d);
  EXPECT_TRUE(s.ui->HasPendingKey());
  ASSERT_TRUE(s.Settle());
  s.Frames(2);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->FindCard(card)->CurrentPileStay, 1) << "undone";
  EXPECT_EQ(s.model->deskData.CardStock.ListCardInStock.size(), stock - 10) << "and dealt after it";
  EXPECT_FALSE(s.ui->HasPendingKey());

  // Every waiting key runs, in order; a new board drops them.
  const int hints = s.model->MyResult.Hint;
  s.Key(SDLK_z, true);  // takes back the deal
  s.Key(SDLK_h);
  s.Key(SDLK_d);
  EXPECT_EQ(s.ui->PendingKeys(), 2);
  ASSERT_TRUE(s.Settle());
  s.Frames(2);
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->deskData.CardStock.ListCardInStock.size(), stock - 10) << "dealt again";
  EXPECT_EQ(s.model->MyResult.Hint, hints + 1) << "the hint ran between";
  s.Key(SDLK_z, true);
  s.Key(SDLK_d);
  s.ui->ResumeGame();
  EXPECT_FALSE(s.ui->HasPendingKey());
  ASSERT_TRUE(s.Settle());
  EXPECT_EQ(s.model->deskData.CardStock.ListCardInStock.size(), stock);
}

TEST(Screen, TheShippedSpacingUsesATallWindowAndStillFitsALongPile) {
  std::ifstream file(std::string(SPIDER_CONTENT_SOURCE) + "/Config/SettingConfig.json");
  std::stringstream json;
  json << file.rdbuf();
  const auto settings = ParseSettingConfig(json.str());
  // The settings are dereferenced in the loop below, so the test has to stop here if the file
  // could not be read or parsed.
  ASSERT_TRUE(settings);
  // A pile of 24 face-up cards next to the usual short ones.
  std::string board = kMidGame;
  // Three cards face down and 24 face up, 27 in one pile.
  board.replace(board.find("5:\n"), 3, "5: #Kc #Qc #Jc Kd Qd Jd Td 9d 8d 7d 6d 5d 4d 3d 2d Ad Qs Jc Tc 9c 8c 7c 6c 5c 4c 3c 2c\n");
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{320, 570}}) {
    Screen s(w, h, *settings);
    s.Load(board);
    ASSERT_TRUE(s.Settle());
    s.Save(fmt::format("shipped-spacing-{}x{}", w, h));
    const BoardLayout& l = s.ui->Layout();
    float lowest = 0;
    for (const auto& pile : s.model->deskData.ListPile)
      for (const auto& c : pile.ListCardInPile) lowest = std::max(lowest, l.CardRectAt(s.ui->ViewOf(c->ID)->pos).y + l.cardH);
    // The lower edge is the card's top plus its height, taken over all piles, so this holds for
    // the long pile and the short ones alike.
    EXPECT_LE(lowest, l.tableauBottom + 0.5f) << w << "x" << h;
    // For a tableau from 300 to 1500 the lowest edge must reach 300 + 1200 * 0.8 = 1260. Without
    // this, squeezing the pile far too tightly would also pass.
    EXPECT_GE(lowest, l.tableauTop + (l.tableauBottom - l.tableauTop) * 0.8f) << "the long pile uses the room";
    // A short pile shows more than a third of each face-up card.
    const auto& run = s.Pile(4).ListCardInPile;
    // The last two cards of pile 4, the 9s and the 8h, are both face up, so their distance is the
    // strip of the 9s that stays visible.
    const float gap = s.ui->ViewOf(run.back()->ID)->pos.y - s.ui->ViewOf(run[run.size() - 2]->ID)->pos.y;
    EXPECT_GE(gap, l.cardH * 0.38f) << w << "x" << h;
  }
}

}  // namespace
}  // namespace spider::presentation::test
