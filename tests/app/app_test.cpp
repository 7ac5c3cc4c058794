// The real composition root, headless: quitting and resuming, a damaged save, the result
// panel's next deal.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "shell/popup_manager.h"
#include "base/log.h"
#include "app_fixture.h"
#include "core/record_json.h"
#include "engine/image.h"
#include "engine/node.h"
#include "profile/file_paths.h"
#include "profile/profile_model.h"
#include "presentation/pool_manager.h"
#include "support/board_text.h"
#include "support/game_fixture.h"
#include "support/odd_entries.h"

namespace spider::app::test {
namespace {

std::string Position(SpiderGame& game) {
  return spider::test::BoardToText(game.Model().deskData) + "moves " + std::to_string(game.Model().MyResult.Moves);
}

TEST_F(AppTest, ClosingTheWindowSavesAndTheNextStartResumesThePosition) {
  SpiderGame& first = Start();
  EXPECT_FALSE(first.Resumed());
  ASSERT_TRUE(first.Model().isHaveMap());
  CloseNotices();
  DealFromStock();
  const std::string position = Position(first);
  const std::string map = first.Model().gameState.NameMap;
  CloseWindow();

  SpiderGame& second = Start(99);  // another seed would deal another map
  EXPECT_TRUE(second.Resumed());
  EXPECT_EQ(Position(second), position);
  EXPECT_EQ(second.Model().gameState.NameMap, map);
  EXPECT_EQ(second.Popups().TotalPopupOnStack(), 0);

  // The stacks are placed before the card back has loaded; once it is there they show it
  // untinted, as the dealt cards do.
  ASSERT_TRUE(Settle());
  Step(30);
  ASSERT_FALSE(second.Screen().Pool().ListCardStockView().empty());
  for (engine::Node* stack : second.Screen().Pool().ListCardStockView()) {
    const auto* image = stack->GetComponent<engine::Image>();
    EXPECT_FALSE(image->GetSprite().Empty());
    EXPECT_EQ(image->color, engine::Color::White());
  }
}

// Waits until the app's workers have done every job asked of them so far, so that their
// results are posted and the next frame takes them in. Two jobs that wait for each other can
// only both run once each of the two workers has finished what it took from the queue before
// them (the queue is first in, first out).
void DrainWorkers(engine::App& app) {
  constexpr int kWorkers = 2;  // the app's
  std::atomic<int> arrived{0}, left{0};
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(240);  // a hang guard only
  for (int i = 0; i < kWorkers; ++i) {
    app.Jobs().Run([&] {
      ++arrived;
      while (arrived < kWorkers && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      ++left;
      return std::function<void()>();
    });
  }
  while (left < kWorkers) {
    if (std::chrono::steady_clock::now() > giveUp + std::chrono::seconds(1)) {
      ADD_FAILURE() << "the workers never got to the end of their queue";
      std::abort();  // the jobs still hold this frame's counters
    }
    std::this_thread::yield();
  }
  EXPECT_EQ(arrived, kWorkers) << "the workers did not both get there";
}

// Decoded on workers, the pictures arrive some frames after they are asked for: the first
// ones keep the board out of sight until they are in, and after a resize the cards keep the
// pictures they have, drawn scaled, until the new ones at their size replace them. The board
// waits for its first pictures only so long (half a second of frames), so each frame lets the
// workers finish before the next: a slow machine then changes nothing but the wall-clock time.
TEST_F(AppTest, WithPicturesDecodedOnWorkersNoCardIsEverDrawnWithoutItsPicture) {
  SpiderGame& game = Start(7, true);
  // The cards in sight, and whether each face shown is at the card's width.
  auto cards = [&](bool* atWidth) {
    bool pictured = true;
    *atWidth = true;
    for (presentation::CardView* v : game.Screen().Pool().ListCardView()) {
      if (!v->visible || !v->GetNode().ActiveInHierarchy()) continue;
      const engine::Sprite& s = v->image->GetSprite();
      pictured = pictured && !s.Empty();
      if (v->shownFace) *atWidth = *atWidth && s.rect.w == game.Screen().Layout().cardW;
    }
    return pictured;
  };
  auto waitForFacesAtWidth = [&] {
    bool atWidth = false;
    for (int i = 0; i < 600 && !(game.Screen().ShowsCardPictures() && atWidth); ++i) {
      DrainWorkers(game.GetApp());
      Step();
      EXPECT_TRUE(cards(&atWidth)) << "frame " << i;
    }
    return atWidth;
  };
  ASSERT_TRUE(waitForFacesAtWidth());
  CloseNotices();
  ASSERT_TRUE(Settle());
  const int before = game.Screen().Layout().cardW;
  game.GetApp().SetWindowSize(900, 600);
  Step();
  ASSERT_NE(game.Screen().Layout().cardW, before);
  EXPECT_TRUE(waitForFacesAtWidth());
}

TEST_F(AppTest, ASettledMoveIsOnDiskWithinASecondWithoutAQuit) {
  SpiderGame& first = Start();
  CloseNotices();
  DealFromStock();
  Step(60);  // a second after the deal settled, no pause or quit
  const std::string position = Position(first);
  game.reset();  // gone without its quit handlers: as after a kill

  EXPECT_EQ(Position(Start()), position);
}

TEST_F(AppTest, ADamagedSaveStartsAFreshDealWithTheNoticeAndKeepsTheFileAside) {
  Start();
  CloseWindow();
  game.reset();
  for (const char* name : {FilePaths::kProfile, FilePaths::kProfileBackup}) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << "not a save file";
  }

  SpiderGame& second = Start();
  EXPECT_TRUE(second.SaveWasDamaged());
  EXPECT_FALSE(second.Resumed());
  EXPECT_TRUE(second.Model().isHaveMap());
  EXPECT_EQ(second.Popups().TopTitle(), "Saved Game Damaged");
  int aside = 0;
  for (const auto& f : std::filesystem::directory_iterator(folder))
    aside += f.path().filename().string().find(".bad-") != std::string::npos;
  EXPECT_GE(aside, 1);

  // The notice's button closes it, and the board takes input again.
  Step(15);
  engine::Vec2 ok;
  ASSERT_TRUE(second.Popups().FindButton("OK", ok));
  Click(ok);
  EXPECT_EQ(second.Popups().TotalPopupOnStack(), 0);
}

// The same odd entry at every name the start reads from the data folder: the window opens,
// the player is told the save was lost, and the game saves again.
TEST_F(AppTest, OddEntriesAtTheSaveCalendarPreferencesAndCacheNamesDoNotStopTheStart) {
  for (const auto& entry : spider::test::OddEntries()) {
    SCOPED_TRACE(entry.name);
    game.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {FilePaths::kProfile, FilePaths::kDailyChallenge, "preferences.json", "remote_config.json"})
      entry.make(folder / name);
    SpiderGame& g = Start();
    EXPECT_TRUE(g.SaveWasDamaged());
    // A new player's how-to-play pages come too (the preferences were lost as well).
    std::vector<std::string> notices;
    Step(15);
    for (int i = 0; i < 4 && g.Popups().TotalPopupOnStack() > 0; ++i, Step(15)) {
      notices.push_back(g.Popups().TopTitle());
      Key(SDLK_ESCAPE);
    }
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Saved Game Damaged"), notices.end());
    EXPECT_TRUE(g.SaveNow());
    game.reset();
    EXPECT_TRUE(Start().Resumed());
  }
}

TEST_F(AppTest, AFailedSaveShowsANoticeOnceAndPlayGoesOnWithTheLastGoodFileKept) {
  SpiderGame& g = Start();
  CloseNotices();
  DealFromStock();
  Step(60);
  auto read = [&] {
    std::ifstream in(folder / FilePaths::kProfile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string lastGood = read();
  // A folder at the temporary file's name refuses every write of the profile.
  std::filesystem::create_directory(folder / (std::string(FilePaths::kProfile) + ".tmp"));

  DealFromStock();
  Step(60);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 1);
  EXPECT_EQ(g.Popups().TopTitle(), "Game Not Saved");
  CloseNotices();
  DealFromStock();  // the board still takes moves
  Step(60);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);  // the failures go on, the notice is not repeated
  EXPECT_EQ(read(), lastGood);
}

// A normal session, won and dealt again, logs nothing at error level.
TEST_F(AppTest, AWonDealShowsTheResultAndItsButtonDealsTheNext) {
  SpiderGame& g = Start();
  std::vector<std::string> errors;
  SetLogSink([&errors](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  g.Model().SetDeskData(spider::test::BoardFromText(
      "0: Ks Qs Js Ts 9s 8s 7s 6s 5s 4s 3s 2s\n1: As\nF: s s s s s s s\n"));
  g.Screen().ResumeGame();
  CloseNotices();
  ASSERT_TRUE(Settle());
  const int32_t dealsBefore = g.Model().totalDealPlayed();
  const int32_t ace = g.Model().deskData.ListPile[1].ListCardInPile.back()->ID;
  Click(g.Screen().CardTouchPoint(ace));  // the ace goes onto the two, the run completes
  Step(400);
  ASSERT_EQ(g.Popups().TopTitle(), "You Win!");
  Step(240);  // the counting and the level bar end (a click during them only hurries them)

  engine::Vec2 button;
  ASSERT_TRUE(g.Popups().FindButton("New deal", button));
  Click(button);
  // The coins fly to the purse before the next deal.
  for (int i = 0; i < 600 && g.Popups().TotalPopupOnStack() > 0; ++i) Step();
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  EXPECT_EQ(g.Model().totalDealPlayed(), dealsBefore + 1);
  for (const auto& slot : g.Model().deskData.ListFoundation) EXPECT_TRUE(slot.ListCard.empty());
  EXPECT_EQ(spider::test::CheckBoardInvariants(g.Model(), 104), "");
  EXPECT_EQ(errors, std::vector<std::string>{});
  SetLogSink(nullptr);
}

}  // namespace
}  // namespace spider::app::test
