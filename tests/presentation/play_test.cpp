// Whole deals played through the screen: a prepared deal's solver line by mouse and by the
// keyboard alone, to the win; and the window turned between its shapes mid-game.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/node.h"

#include "presentation/pool_manager.h"
#include "screen_fixture.h"

namespace spider::presentation::test {
namespace {

// A deal and the moves that win it. A move is either "D", a deal from the stock, or a card id and
// a target pile joined by '>'.
struct Line {
  std::vector<int32_t> cards;
  std::vector<std::string> moves;
};

// Joins two sources: the map's own file gives the cards, and the folder's solutions file, with one
// JSON object per line, gives the moves. Without an entry for the map the moves stay empty, which
// callers should check before they index them. A missing map file makes the parse throw.
Line ReadLine(const std::string& folder, const std::string& map) {
  Line line;
  std::ifstream mapFile(std::string(SPIDER_CONTENT_SOURCE) + "/Data/" + folder + "/" + map + ".json");
  const auto json = nlohmann::json::parse(mapFile);
  line.cards = json.at("ListCard").get<std::vector<int32_t>>();
  std::ifstream solutions(std::string(SPIDER_CONTENT_SOURCE) + "/solutions/" + folder + ".jsonl");
  for (std::string text; std::getline(solutions, text);) {
    const auto entry = nlohmann::json::parse(text);
    if (entry.at("map") != map) continue;
    std::istringstream moves(entry.at("moves").get<std::string>());
    for (std::string m; moves >> m;) line.moves.push_back(m);
  }
  return line;
}

// Splits "57>3" into card 57 and pile 3. "D" has to be sorted out before the call, because stoi
// throws on it.
std::pair<int32_t, int32_t> Move(const std::string& m) {
  const auto at = m.find('>');
  return {std::stoi(m.substr(0, at)), std::stoi(m.substr(at + 1))};
}

// Follows the solver line with the mouse and checks the board after every step, so a failure names
// the first move that went wrong and not just a game that was not won.
TEST(Play, APreparedDealWonByDraggingItsSolverLine) {
  Screen s(540, 960);
  const Line line = ReadLine("Type1", "Map_1_39");
  ASSERT_FALSE(line.moves.empty());
  s.Deal(line.cards);
  // Twenty frames are a third of a second at the fixture's fixed rate, which catches the cards
  // still on their way for the picture.
  s.Frames(20);
  s.Save("opening-deal");
  ASSERT_TRUE(s.Settle());
  s.Save("opening-dealt");
  int step = 0;
  for (const std::string& m : line.moves) {
    ++step;
    if (m == "D") {
      s.Click(s.ui->StockTouchPoint());
    } else {
      const auto [card, pile] = Move(m);
      ASSERT_EQ(s.model->FindCard(card)->Location, CardLocation::InPile) << "step " << step;
      s.DragCard(card, pile, 4);
      ASSERT_TRUE(s.Settle()) << "step " << step;
      // Checked after settling and by the card's own pile: a refused drop sends no error here, it
      // shows as a card that is not on its target.
      ASSERT_EQ(s.model->FindCard(card)->CurrentPileStay, pile) << "step " << step << " " << m;
    }
    ASSERT_TRUE(s.Settle()) << "step " << step;
    ASSERT_EQ(spider::test::CheckBoardInvariants(*s.model, 104), "") << "step " << step;
    if (step == static_cast<int>(line.moves.size()) / 2) s.Save("solver-line-midway");
  }
  EXPECT_TRUE(s.model->IsWinGame());
  ASSERT_EQ(s.popups.results.size(), 1u) << "the win sequence reaches the result screen";
  s.Save("solver-line-won");
}

// The frame as drawn, then drawn again whole: the same pixels.
void ExpectDrawnAsWhole(Screen& s, const std::string& when) {
  engine::App& app = s.harness->GetApp();
  const engine::FrameImage drawn = app.Capture();
  app.DrawWholeNext();
  const engine::FrameImage whole = app.Capture();
  ASSERT_FALSE(whole.Empty());
  ASSERT_EQ(drawn.DifferingPixels(whole), 0) << when;
}

// Only what changed is drawn again each frame; through an opening deal, drags, flights,
// dealt rows, hints and the clock, no frame shows anything a whole redraw would not.
TEST(Play, EveryFrameDrawnOnlyWhereItChangedLooksAsDrawnWhole) {
  Screen s(540, 960);
  const Line line = ReadLine("Type1", "Map_1_39");
  ASSERT_GE(line.moves.size(), 12u);
  s.Deal(line.cards);
  int64_t redrawn = 0, frames = 0;
  auto step = [&](const std::string& when) {
    s.Frames(1);
    redrawn += s.harness->GetApp().LastDraw().RedrawnPixels();
    ++frames;
    ExpectDrawnAsWhole(s, when + ", frame " + std::to_string(frames));
  };
  for (int i = 0; i < 150 && (s.ui->IsAnimating() || s.controller->IsInputLocked()); ++i) step("opening deal");
  for (size_t m = 0; m < 12 && !::testing::Test::HasFatalFailure(); ++m) {
    const std::string& move = line.moves[m];
    if (move == "D") {
      s.harness->MouseDown(s.ui->StockTouchPoint());
      step(move);
      s.harness->MouseUp(s.ui->StockTouchPoint());
    } else {
      const auto [card, pile] = Move(move);
      const engine::Vec2 from = s.ui->CardTouchPoint(card), to = s.ui->PileDropPoint(pile);
      s.harness->MouseDown(from);
      step(move);
      for (int i = 1; i <= 6; ++i) {
        s.harness->MouseMove(engine::Lerp(from, to, static_cast<float>(i) / 6));
        step(move);
      }
      s.harness->MouseUp(to);
    }
    for (int i = 0; i < 40; ++i) step(move);
  }
  s.Key(SDLK_h);
  for (int i = 0; i < 90 && !::testing::Test::HasFatalFailure(); ++i) step("hint");
  // Far less than every frame whole.
  EXPECT_LT(redrawn, frames * 540 * 960 / 3);
}

// Brings the keyboard focus to a pile and down its run to a card.
void FocusCard(Screen& s, int32_t card) {
  CardRef data = s.model->FindCard(card);
  const int pile = data->CurrentPileStay;
  // Only the right arrow is used, so a pile to the left is reached by going round the end. Twelve
  // presses are enough for ten piles, and the limit keeps a stuck focus from looping for ever.
  for (int i = 0; i < 12 && s.ui->FocusPile() != pile; ++i) s.Key(SDLK_RIGHT);
  ASSERT_EQ(s.ui->FocusPile(), pile);
  const int index = s.Pile(pile).IndexOf(card);
  const int top = s.Pile(pile).Count() - 1;
  // A negative FocusCard stands for the top card, so it is read as the last index before
  // comparing. Each press goes one card deeper; a full run has 13 cards, so 12 presses reach its
  // far end.
  for (int i = 0; i < 13 && (s.ui->FocusCard() < 0 ? top : s.ui->FocusCard()) != index; ++i) s.Key(SDLK_UP);
  ASSERT_EQ(s.ui->FocusCard() < 0 ? top : s.ui->FocusCard(), index);
}

// Each card move takes three stages: focus the card, lift it with Return, then steer to the target
// pile and drop it with Space. The lift is checked by itself, so that a card which cannot be
// picked up is told apart from a wrong drop.
TEST(Play, AWholeDealPlayedWithTheKeyboardAlone) {
  Screen s(540, 960);
  const Line line = ReadLine("DailyChallenge", "Day_21_07");
  ASSERT_FALSE(line.moves.empty());
  s.Deal(line.cards);
  ASSERT_TRUE(s.Settle());
  s.Key(SDLK_RIGHT);  // the first arrow shows the focus
  int step = 0;
  for (const std::string& m : line.moves) {
    ++step;
    if (m == "D") {
      s.Key(SDLK_d);
    } else {
      const auto [card, pile] = Move(m);
      FocusCard(s, card);
      s.Key(SDLK_RETURN);
      ASSERT_TRUE(s.ui->KeyboardLifted()) << "step " << step;
      // The target is steered with the right arrow alone as well, again with room for a full round
      // of the piles.
      for (int i = 0; i < 12 && s.ui->KeyTargetPile() != pile; ++i) s.Key(SDLK_RIGHT);
      if (step == 3) s.Save("keyboard-lifted");
      s.Key(SDLK_SPACE);
      ASSERT_TRUE(s.Settle()) << "step " << step;
      ASSERT_EQ(s.model->FindCard(card)->CurrentPileStay, pile) << "step " << step << " " << m;
    }
    ASSERT_TRUE(s.Settle()) << "step " << step;
  }
  EXPECT_TRUE(s.model->IsWinGame());
  EXPECT_EQ(s.popups.results.size(), 1u);
}

// A release (a drop, a tap, a keyboard drop) starts its card moving on the next frame, on a
// fresh deal as on a resumed board, and no frame in between would let the loop sleep; the
// board is free again within the flight's own time.
TEST(Play, EveryAnswerToAReleaseStartsMovingOnTheNextFrame) {
  const Line line = ReadLine("Type1", "Map_1_39");
  ASSERT_NE(line.moves.front(), "D");
  const auto [card, pile] = Move(line.moves.front());
  struct Case {
    const char* name;
    bool resumed;
    std::function<void(Screen&)> release;  // ends with the frame that handled the release
  };
  const Case cases[] = {
      {"drop", false, [&](Screen& s) { s.DragCard(card, pile, 3); }},
      {"tap", false, [&](Screen& s) { s.ClickCard(card); }},
      {"keyboard drop", false,
       [&](Screen& s) {
         s.Key(SDLK_RIGHT);
         FocusCard(s, card);
         s.Key(SDLK_RETURN);
         for (int i = 0; i < 12 && s.ui->KeyTargetPile() != pile; ++i) s.Key(SDLK_RIGHT);
         s.Key(SDLK_RETURN);
       }},
      {"drop on a resumed board", true, [&](Screen& s) { s.DragCard(card, pile, 3); }},
  };
  for (const Case& c : cases) {
    Screen s(540, 960);
    s.Deal(line.cards);
    ASSERT_TRUE(s.Settle()) << c.name;
    if (c.resumed) {
      s.ui->ResumeGame();
      ASSERT_TRUE(s.Settle()) << c.name;
    }
    const int32_t from = s.model->FindCard(card)->CurrentPileStay;
    c.release(s);
    ASSERT_TRUE(s.controller->IsInputLocked()) << c.name << ": the move was not taken";
    const PointF before = s.ui->ViewOf(card)->pos;
    EXPECT_FALSE(s.harness->GetApp().IdleLastFrame()) << c.name;
    s.Frames(1);
    const PointF after = s.ui->ViewOf(card)->pos;
    EXPECT_TRUE(before.x != after.x || before.y != after.y) << c.name << ": the card did not move on the next frame";
    EXPECT_FALSE(s.harness->GetApp().IdleLastFrame()) << c.name << ": the loop would sleep while the card flies";
    int frames = 1;
    while (s.controller->IsInputLocked() && frames < 600) {
      s.Frames(1);
      ++frames;
      if (s.controller->IsInputLocked()) {
        EXPECT_FALSE(s.harness->GetApp().IdleLastFrame()) << c.name << " frame " << frames;
      }
    }
    EXPECT_LE(frames, 0.35 * 60 + 3) << c.name << ": the board stayed locked past the flight";
    EXPECT_NE(s.model->FindCard(card)->CurrentPileStay, from) << c.name;
  }
}

// The keys of a whole solver line, worked out ahead on a copy of the game, sent at fifteen a
// second without waiting for any card to land: every key runs, in order, to the win.
TEST(Play, AWholeSolverLineTypedAheadOfTheCardsIsPlayedInOrder) {
  const Line line = ReadLine("DailyChallenge", "Day_21_07");
  ASSERT_FALSE(line.moves.empty());
  spider::test::GameHarness sim;
  ASSERT_TRUE(sim.controller.LoadListCard(line.cards, "test"));
  sim.Settle();
  std::vector<SDL_Keycode> keys{SDLK_RIGHT};  // shows the focus on the first pile
  const int piles = sim.model.GetTotalPile();
  int focus = 0;
  for (const std::string& m : line.moves) {
    if (m == "D") {
      keys.push_back(SDLK_d);
      sim.Deal();
      continue;
    }
    const auto [card, pile] = Move(m);
    const int from = sim.model.FindCard(card)->CurrentPileStay;
    const PileData& list = sim.model.deskData.ListPile[from];
    // The stock is the last stop of the row while it has cards.
    const int stops = piles + (sim.model.GetTotalStock() > 0 ? 1 : 0);
    keys.insert(keys.end(), (from - focus + stops) % stops, SDLK_RIGHT);
    keys.insert(keys.end(), list.Count() - 1 - list.IndexOf(card), SDLK_UP);
    keys.push_back(SDLK_RETURN);
    keys.insert(keys.end(), (pile - from + piles) % piles, SDLK_RIGHT);
    keys.push_back(SDLK_SPACE);
    ASSERT_TRUE(sim.Drop(card, pile)) << m;
    focus = pile;
  }
  ASSERT_TRUE(sim.model.IsWinGame());

  Screen s(540, 960);
  s.Deal(line.cards);
  ASSERT_TRUE(s.Settle());
  int most = 0;
  for (SDL_Keycode key : keys) {
    s.Key(key);
    s.Frames(3);
    most = std::max(most, s.ui->PendingKeys());
  }
  ASSERT_TRUE(s.Settle(20000));
  EXPECT_EQ(s.ui->PendingKeys(), 0);
  EXPECT_TRUE(s.model->IsWinGame()) << s.Board();
  EXPECT_EQ(s.model->MyResult.Moves, sim.model.MyResult.Moves);
  EXPECT_GT(most, 3) << "the keys never had to wait";
}

TEST(Play, TheBoardLaysItselfOutAgainForEveryShapeAndHand) {
  Screen s(540, 960);
  const Line line = ReadLine("Type1", "Map_1_39");
  s.Deal(line.cards);
  ASSERT_TRUE(s.Settle());
  // Mixes both kinds of input: the keyboard for a deal and the mouse for a card. An ASSERT in the
  // lambda ends this one move, not the test.
  auto play = [&s](const std::string& m) {
    if (m == "D") {
      s.Key(SDLK_d);
    } else {
      const auto [card, pile] = Move(m);
      s.DragCard(card, pile, 3);
    }
    ASSERT_TRUE(s.Settle());
  };
  int next = 0;
  // Twenty moves give the piles uneven lengths and a mix of open and closed cards before the
  // window turns. The index is kept, because the line goes on from there after the last shape.
  for (; next < 20; ++next) play(line.moves[next]);
  struct Shape {
    int w, h;
    bool left;
    int code;
    const char* name;
  };
  const Shape shapes[] = {{960, 540, false, 3, "landscape-right"}, {960, 540, true, 2, "landscape-left"},
                          {540, 960, true, 0, "portrait-left"},    {540, 960, false, 1, "portrait-right"},
                          {360, 480, false, 1, "small-portrait"},  {480, 360, false, 3, "small-landscape"}};
  for (const Shape& shape : shapes) {
    // The request carries no value and switches the hand over, so it is sent only when the model's
    // hand differs from the one wanted.
    if (s.model->isLeftHandedOn != shape.left) s.controller->RequestChangeLeftHand(nullptr);
    s.Resize(shape.w, shape.h);
    ASSERT_TRUE(s.Settle());
    const BoardLayout& l = s.ui->Layout();
    EXPECT_EQ(l.code, shape.code) << shape.name;
    // Every card lies inside the window, and the piles stay clear of the bar.
    for (const auto& pile : s.model->deskData.ListPile)
      for (const auto& c : pile.ListCardInPile) {
        // Looks at the views and not at the model, since it is the drawn positions that have to
        // follow the new layout. The half unit in the checks allows for rounding.
        const CardView* v = s.ui->ViewOf(c->ID);
        const RectF r = l.CardRectAt(v->pos);
        EXPECT_GE(r.x, -0.5f) << shape.name;
        EXPECT_LE(r.x + r.w, l.width + 0.5f) << shape.name;
        EXPECT_GE(r.y, l.hud.h - 0.5f) << shape.name;
        EXPECT_LE(r.y + r.h, l.tableauBottom + 0.5f) << shape.name;
      }
    s.Save(std::string("resize-") + shape.name);
  }
  // Still playable after the turns.
  if (line.moves[next] == "D") play(line.moves[next++]);
  // If the next entry was a deal, it has been played by now, and the entry after it must be a card
  // move for Move to read it.
  const auto [card, pile] = Move(line.moves[next]);
  play(line.moves[next]);
  EXPECT_EQ(s.model->FindCard(card)->CurrentPileStay, pile);
}

TEST(Play, AFreshDealShowsOneStockStackPerDealLeftEachInItsOwnPlace) {
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    Screen s(w, h);
    s.Deal(ReadLine("Type1", "Map_1_39").cards);
    ASSERT_TRUE(s.Settle());
    s.Frames(30);  // nothing else happens: no move redraws the stock for it
    const auto& stacks = s.ui->Pool().ListCardStockView();
    ASSERT_EQ(stacks.size(), 5u) << w << "x" << h;
    const BoardLayout& l = s.ui->Layout();
    for (int i = 0; i < 5; ++i) {
      // The views are listed in the opposite order to the layout's places: view 0 belongs at
      // centre 4 and view 4 at centre 0.
      const PointF c = l.StackCenter(4 - i);
      EXPECT_NEAR(stacks[i]->AnchoredPosition().x, c.x, 1.0f) << w << "x" << h << " stack " << i;
      // The anchored position counts y upwards and the layout counts it downwards, hence the minus
      // sign.
      EXPECT_NEAR(-stacks[i]->AnchoredPosition().y, c.y, 1.0f) << w << "x" << h << " stack " << i;
    }
    s.Save(w > h ? "deal-stock-landscape" : "deal-stock-portrait");
  }
}

// Frames from the start of a deal until the board takes a move; `press` runs after the
// first three frames.
int FramesUntilInput(Screen& s, const std::function<void()>& press) {
  s.Deal(ReadLine("Type1", "Map_1_39").cards);
  s.Frames(3);
  if (press) press();
  int frames = 3;
  while (s.controller->IsInputLocked() && frames < 600) {
    s.Frames(1);
    ++frames;
  }
  return frames;
}

// Nobody waits for the opening deal: a click or a key hurries it, and the cards still
// fly (no card moves more than a fifth of the window in a frame) to the same places. A board
// key pressed meanwhile acts once the deal is down.
TEST(Play, APressDuringTheOpeningDealHurriesItToTheSameBoard) {
  // The undisturbed deal is the reference: the hurried ones must end with the same board and with
  // each card in the same place.
  Screen calm(1080, 1920);
  const int calmFrames = FramesUntilInput(calm, nullptr);
  ASSERT_TRUE(calm.Settle());
  EXPECT_FALSE(calm.ui->IsDealingOpening());

  const std::vector<std::pair<std::string, std::function<void(Screen&)>>> presses{
      {"click", [](Screen& s) { s.Click({540, 900}); }},
      {"key", [](Screen& s) { s.Key(SDLK_LEFT); }},
  };
  for (const auto& [name, press] : presses) {
    Screen s(1080, 1920);
    std::map<int32_t, PointF> flying;  // where each card in the air was a frame ago
    float fastest = 0;
    // Measures how far each flying card moves per frame. The distance is taken before the entry is
    // renewed or erased, so the last hop from the air to its landing place counts too; a card that
    // jumped there would show up here. A card's first frame in the air has nothing to compare
    // with.
    s.harness->GetApp().onUpdate.Connect([&](double) {
      for (CardView* v : s.ui->Pool().ListCardView()) {
        if (auto at = flying.find(v->Id); at != flying.end())
          fastest = std::max(fastest, std::hypot(v->pos.x - at->second.x, v->pos.y - at->second.y));
        if (v->motion == CardMotion::Flying && v->departed)
          flying[v->Id] = v->pos;
        else
          flying.erase(v->Id);
      }
    });
    const int frames = FramesUntilInput(s, [&] { press(s); });
    EXPECT_LT(frames, 40) << name << " (calm: " << calmFrames << " frames)";
    EXPECT_LT(fastest, 1920 / 5.0f) << name;
    ASSERT_TRUE(s.Settle()) << name;
    EXPECT_EQ(s.Board(), calm.Board()) << name;
    for (CardView* v : s.ui->Pool().ListCardView()) {
      CardView* same = calm.ui->ViewOf(v->Id);
      ASSERT_NE(same, nullptr);
      EXPECT_NEAR(v->pos.x, same->pos.x, 0.5f) << name << " card " << v->Id;
      EXPECT_NEAR(v->pos.y, same->pos.y, 0.5f) << name << " card " << v->Id;
    }
  }
  // Guards the comparison itself: if the calm deal were already short, finishing under 40 frames
  // would prove nothing about the press.
  EXPECT_GT(calmFrames, 60);

  Screen keyed(1080, 1920);
  keyed.Deal(ReadLine("Type1", "Map_1_39").cards);
  keyed.Frames(3);
  // Read while the opening cards are still flying. The expected drop of ten is one deal from the
  // stock, so the key must have acted exactly once.
  const int stock = keyed.model->deskData.GetTotalCardOnStock();
  keyed.Key(SDLK_d);
  ASSERT_TRUE(keyed.Settle());
  EXPECT_EQ(keyed.model->deskData.GetTotalCardOnStock(), stock - 10);
}

}  // namespace
}  // namespace spider::presentation::test
