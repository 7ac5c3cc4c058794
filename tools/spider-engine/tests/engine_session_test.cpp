/*
 * Drives the session in process through its JSON lines and compares the answers and the board
 * before and after. Most checks build a known deal or a saved board, run a few commands and read
 * the result back with the state command. Refusals are tested by taking a snapshot first and
 * expecting the same text afterwards. Some tests write temporary content folders, and the last one
 * checks the shipped settings file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine_session.h"

namespace spider {
namespace {

namespace fs = std::filesystem;

// A face is rank times four plus suit, with the ace as rank 0, spades as 0 and hearts as 2. So 9♠
// is 8 * 4 = 32 and 2♥ is 1 * 4 + 2 = 6.
constexpr int32_t kNineSpades = 8 * 4;
constexpr int32_t kTenSpades = 9 * 4;
constexpr int32_t kTwoHearts = 1 * 4 + 2;

// A full deal whose tops are known: pile 0 shows 9♠ (card 50), pile 1 shows 10♠ (card 51),
// pile 2 shows 2♥ (card 52). Card ids are list positions.
std::vector<int32_t> KnownDeal() {
  // Positions 0 to 53 go to the ten piles row by row, so position 50 falls on pile 0; the fifty
  // from 54 on are the stock, enough for five deals.
  std::vector<int32_t> list;
  for (int32_t i = 0; i < 104; ++i) list.push_back(i % 52);
  list[50] = kNineSpades;
  list[51] = kTenSpades;
  list[52] = kTwoHearts;
  return list;
}

// GoogleTest builds a new object for each test, so every test starts with its own session.
struct SessionTest : ::testing::Test {
  SessionTest() : session(SPIDER_CONTENT_DIR) {}

  // Sends the command as text, so parsing is tested too, and checks that banners and notices are
  // present in errors as well as successes.
  Json Run(const Json& command) {
    Json answer = Json::parse(session.HandleLine(command.dump()));
    EXPECT_TRUE(answer.contains("banners") && answer.contains("notices")) << answer.dump();
    return answer;
  }
  Json Load() { return Run({{"cmd", "load"}, {"ListCard", KnownDeal()}}); }
  std::string Board() { return Run({{"cmd", "state"}})["deskData"].dump(); }
  // Everything a command could change that the driver shows: board, history, mode, scores, wallet.
  std::string Everything() {
    // Adding 0 to an item reads its balance without changing it, so taking this snapshot does not
    // disturb what it compares.
    Json all = {{"state", Run({{"cmd", "state"}})}, {"result", Run({{"cmd", "result"}})}};
    for (const char* item : {"CUR1", "CUR2", "USED_STAR"}) all[item] = Run({{"cmd", "item"}, {"id", item}, {"add", 0}})["value"];
    return all.dump();
  }

  EngineSession session;
};

TEST_F(SessionTest, PlaysMovesTapsDealsAndUndoAsAPlayerWould) {
  ASSERT_TRUE(Load()["ok"]);
  const std::string loaded = Board();

  // 9♠ does not go on 2♥, and a refused move must leave the board as it was.
  EXPECT_EQ(Run({{"cmd", "move"}, {"card", 50}, {"pile", 2}})["accepted"], false);
  EXPECT_EQ(Board(), loaded);
  // 9♠ goes on 10♠, one rank higher.
  EXPECT_EQ(Run({{"cmd", "move"}, {"card", 50}, {"pile", 1}})["accepted"], true);

  Json state = Run({{"cmd", "state"}});
  EXPECT_EQ(state["MyResult"]["Moves"], 1);
  ASSERT_EQ(state["moveHistory"].size(), 1u);
  EXPECT_EQ(state["moveHistory"][0]["IdCard"], 50);
  EXPECT_EQ(state["deskData"]["ListPile"][1]["ListCardInPile"].back()["ID"], 50);
  EXPECT_EQ(state["won"], false);

  Run({{"cmd", "undo"}});
  EXPECT_EQ(Run({{"cmd", "state"}})["moveHistory"].size(), 0u);
  // The undo put 9♠ back on pile 0, so a tap finds the same target that the move named.
  EXPECT_EQ(Run({{"cmd", "tap"}, {"card", 50}})["target"], 1);

  Json dealt = Run({{"cmd", "deal"}});
  ASSERT_EQ(dealt["dealt"].size(), 10u);
  // Card 54 is the first after the 54 cards in the piles. Ten of the fifty stock cards are now
  // out, which leaves four deals.
  EXPECT_EQ(dealt["dealt"][0], 54);
  EXPECT_EQ(Run({{"cmd", "state"}})["totalStockDeck"], 4);
}

TEST_F(SessionTest, BadCommandsAnswerAnErrorAndChangeNothing) {
  // A stage game, so that a refused load that switched to the classic mode would show.
  ASSERT_TRUE(Run({{"cmd", "stage"}, {"stage", 12}, {"seed", 99}})["ok"]);
  const std::string before = Everything();
  // Several numbers would turn into valid ones if they were cut to 32 bits: pile 4294967297 is
  // 2^32 + 1 and would become 1, and 18446744073709551615 would become -1. Others have the wrong
  // JSON type, such as 50.0 or true for a card, or miss a member. Each must be refused before
  // anything changes.
  const std::vector<std::string> bad = {
      "not json",
      "[1,2]",
      R"({"nocmd":1})",
      R"({"cmd":"fly"})",
      R"({"cmd":"move","card":999,"pile":1})",
      R"({"cmd":"move","card":50,"pile":10})",
      R"({"cmd":"move","card":50,"pile":-1})",
      R"({"cmd":"move","card":"50","pile":1})",
      R"({"cmd":"move","card":50})",
      R"({"cmd":"tap","card":12345678901})",
      R"({"cmd":"set","name":"isFlying","value":true})",
      R"({"cmd":"set","name":"isUnrestrictedDeal","value":3})",
      R"({"cmd":"set","name":"typeMap","value":3})",
      R"({"cmd":"load"})",
      R"({"cmd":"load","ListCard":"1,2"})",
      R"({"cmd":"load","ListCard":[1,2.5]})",
      R"({"cmd":"stage","stage":-1})",
      R"({"cmd":"stage","stage":12,"seed":"x"})",
      R"({"cmd":"load","ListCard":[1,2,3]})",
      R"({"cmd":"load","path":"Data/Type1/NoSuchMap"})",
      R"({"cmd":"load","deskData":{"ListPile":[]}})",
      R"({"cmd":"shuffle","seed":3})",
      R"({"cmd":"autocomplete"})",
      R"({"cmd":"idle","seconds":-1})",
      R"({"cmd":"item","id":"CUR9","add":1})",
      // Hostile text: deep nesting before another member, a NUL byte, bytes that are not UTF-8.
      R"({"cmd":"move","card":)" + std::string(5000, '[') + std::string(5000, ']') + R"(,"pile":1})",
      std::string(R"({"cmd":"deal"})") + '\0' + "garbage",
      "{\"cmd\":\"\xFF\xFE\"}",
      "{\"cmd\":\"deal\",\"x\":tru\xC3}",
      // Numbers that are not integers of their range.
      R"({"cmd":"item","id":"coin","add":18446744073709551615})",
      R"({"cmd":"tap","card":50.0})",
      R"({"cmd":"move","card":true,"pile":1})",
      R"({"cmd":"move","card":50,"pile":4294967297})",
      R"({"cmd":"stage","stage":12,"seed":-1})",
      R"({"cmd":"load","ListCard":[18446744073709551615,1,2,3,4,5,6,7,8,9]})",
  };
  for (const auto& line : bad) {
    Json answer = Json::parse(session.HandleLine(line));
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << line;
    EXPECT_TRUE(answer["banners"].is_array() && answer["notices"].is_array()) << line;
    // The snapshot is taken after every line, so a failure names the command that changed
    // something.
    EXPECT_EQ(Everything(), before) << line;
  }
}

// Runs the same seeded session with and without refused commands before a shuffle that names no
// seed. Had the refused command's seed 3 replaced the random source, the later moves could differ.
TEST(Session, ARefusedShuffleKeepsTheRandomSource) {
  auto shuffleAfter = [](const std::vector<std::string>& first) {
    EngineSession session(SPIDER_CONTENT_DIR);
    // A fixed starting source makes the two runs comparable.
    session.Controller().Random() = RandomSource(5);
    session.HandleLine(Json{{"cmd", "load"}, {"ListCard", KnownDeal()}}.dump());
    for (const auto& line : first) EXPECT_EQ(Json::parse(session.HandleLine(line))["ok"], false) << line;
    // One CUR2 pays for the shuffle; it is added after the refused commands, which must fail for
    // lack of it.
    session.HandleLine(R"({"cmd":"item","id":"CUR2","add":1})");
    return Json::parse(session.HandleLine(R"({"cmd":"shuffle"})"))["moves"];
  };
  const Json plain = shuffleAfter({});
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(shuffleAfter({R"({"cmd":"shuffle","seed":3})"}), plain) << "refused for want of a stick";
}

// Content with the tables but without the maps: the new-game press finds no map to read.
TEST(Session, ARefusedNewDealChangesNothing) {
  const fs::path content = fs::temp_directory_path() / ("spider-engine-nomaps-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left.
  fs::remove_all(content);
  fs::create_directories(content);
  fs::copy(fs::path(SPIDER_CONTENT_DIR) / "Config", content / "Config", fs::copy_options::recursive);
  {
    // The inner block ends the session before its content folder is deleted.
    EngineSession session(content.string());
    auto run = [&session](const std::string& line) { return Json::parse(session.HandleLine(line)); };
    ASSERT_TRUE(run(Json{{"cmd", "load"}, {"ListCard", KnownDeal()}}.dump())["ok"]);
    // The stage game gives the refused press a mode, a board and a history to leave alone.
    ASSERT_TRUE(run(R"({"cmd":"stage","stage":3,"seed":5})")["ok"]);
    // Read from the model and compared apart from the state answer, so a press that counts a game
    // before it fails would show.
    const int32_t played = session.Model().totalDealPlayed();
    const Json before = run(R"({"cmd":"state"})");
    EXPECT_EQ(run(R"({"cmd":"newdeal","seed":7})")["ok"], false);
    EXPECT_EQ(run(R"({"cmd":"state"})"), before);
    EXPECT_EQ(session.Model().totalDealPlayed(), played);
  }
  fs::remove_all(content);
}

TEST_F(SessionTest, RefusedMapKeepsTheBoardAndSaysWhy) {
  Load();
  const std::string before = Board();
  // One list for each limit: 105 entries are one more than two packs hold, 52 is one past the
  // highest face 51, and ten times -1 gives piles without a card.
  std::vector<int32_t> tooLong(105, 1), badValue = KnownDeal(), emptyPile(10, -1);
  badValue[3] = 52;
  for (const auto& list : {tooLong, badValue, emptyPile}) {
    Json answer = Run({{"cmd", "load"}, {"ListCard", list}});
    EXPECT_EQ(answer["ok"], false);
    ASSERT_EQ(answer["notices"].size(), 1u);
    // A list sent inside the command has no path, so the notice names the member it came from.
    EXPECT_EQ(answer["notices"][0], "Can't load level map : ListCard");
  }
  EXPECT_EQ(Board(), before);
}

TEST_F(SessionTest, StrictRuleRefusesADealWhileAPileIsEmpty) {
  // Pile 0 holds a lone 9♠ (card 0); every other pile a 10♠; the stock is all 2♥.
  std::vector<int32_t> list(104, -1);
  // Position p below 10 is the first card of pile p. Positions 10 to 53 stay -1, which means no
  // card, so each pile holds just one.
  list[0] = kNineSpades;
  for (int32_t p = 1; p < 10; ++p) list[p] = kTenSpades;
  for (int32_t i = 54; i < 104; ++i) list[i] = kTwoHearts;
  ASSERT_TRUE(Run({{"cmd", "load"}, {"ListCard", list}})["ok"]);
  ASSERT_TRUE(Run({{"cmd", "set"}, {"name", "isUnrestrictedDeal"}, {"value", false}})["ok"]);
  // This takes the only card off pile 0 and creates the empty pile that the strict rule objects
  // to.
  ASSERT_EQ(Run({{"cmd", "move"}, {"card", 0}, {"pile", 1}})["accepted"], true);

  Json refused = Run({{"cmd", "deal"}});
  EXPECT_TRUE(refused["dealt"].empty());
  EXPECT_EQ(refused["banners"], Json::array({"TEXT_FILL_ALL_EMPTY_CARD"}));

  // The board is unchanged since the refusal, so the setting alone decides whether the ten cards
  // come out.
  Run({{"cmd", "set"}, {"name", "isUnrestrictedDeal"}, {"value", true}});
  EXPECT_EQ(Run({{"cmd", "deal"}})["dealt"].size(), 10u);
}

TEST_F(SessionTest, StagesAreDealtFromTheirSeed) {
  ASSERT_TRUE(Run({{"cmd", "stage"}, {"stage", 12}, {"seed", 99}})["ok"]);
  // Board covers the cards but not the rest of the state, so the comparison is about the deal
  // itself.
  const std::string first = Board();
  Run({{"cmd", "stage"}, {"stage", 12}, {"seed", 99}});
  EXPECT_EQ(Board(), first);
  Run({{"cmd", "stage"}, {"stage", 12}, {"seed", 100}});
  EXPECT_NE(Board(), first);
}

// A saved board: each pile a list of faces, all face up, no stock; ids count up.
Json SavedBoard(const std::vector<std::vector<int32_t>>& piles) {
  Json list = Json::array();
  // Ids run on from pile to pile, so a card's id is the number of cards listed before it.
  int32_t id = 0;
  for (size_t p = 0; p < piles.size(); ++p) {
    Json cards = Json::array();
    // Status 0 is face up and Location 1 a card in a pile; the stock and foundation cards built
    // further down use Location 0 and 2.
    for (int32_t face : piles[p])
      cards.push_back({{"ID", id++}, {"NumberID", face}, {"Status", 0}, {"Location", 1},
                       {"CurrentPileStay", p}, {"LastPileStay", -1}});
    list.push_back({{"Id", p}, {"ListCardInPile", cards}});
  }
  return {{"CardStock", {{"ListCardInStock", Json::array()}}}, {"ListPile", list}, {"ListFoundation", Json::array()}};
}

TEST_F(SessionTest, HintsShufflesAutoCompleteAndResults) {
  ASSERT_TRUE(Load()["ok"]);
  Json hint = Run({{"cmd", "hint"}});
  ASSERT_TRUE(hint["ok"]) << hint.dump();
  ASSERT_FALSE(hint["hints"].empty());
  EXPECT_EQ(hint["hints"][0], (Json{{"IdCard", 50}, {"IdPileTarget", 1}}));
  EXPECT_EQ(hint["flashStock"], false);
  EXPECT_EQ(hint["shuffleOffered"], false);
  EXPECT_FALSE(Run({{"cmd", "autohint"}})["autoHints"].empty());
  // Sixty seconds of idle time bring up hints without a request for them.
  EXPECT_FALSE(Run({{"cmd", "idle"}, {"seconds", 60}})["autoHints"].empty());
  EXPECT_EQ(Run({{"cmd", "stuck"}})["shuffleOffered"], false);

  // A shuffle costs one CUR2. The first try has none to spend; after two are added, one shuffle
  // leaves one.
  EXPECT_EQ(Run({{"cmd", "shuffle"}, {"seed", 3}})["ok"], false) << "no magic stick yet";
  EXPECT_EQ(Run({{"cmd", "item"}, {"id", "CUR2"}, {"add", 2}})["value"], 2);
  Json shuffle = Run({{"cmd", "shuffle"}, {"seed", 3}});
  ASSERT_TRUE(shuffle["ok"]) << shuffle.dump();
  EXPECT_FALSE(shuffle["moves"].empty());
  EXPECT_EQ(shuffle["sticks"], 1);

  EXPECT_EQ(Run({{"cmd", "autocomplete"}})["ok"], false) << "not offered here";
  // K♠ to 8♠, 7♠ to 2♠, A♠, and a K♥ on each other pile (ids: 0-5, 6-11, 12, 13-19).
  std::vector<std::vector<int32_t>> piles(10, {12 * 4 + 2});
  piles[0] = {48, 44, 40, 36, 32, 28};
  piles[1] = {24, 20, 16, 12, 8, 4};
  piles[2] = {0};
  ASSERT_TRUE(Run({{"cmd", "load"}, {"deskData", SavedBoard(piles)}})["ok"]);
  ASSERT_TRUE(Run({{"cmd", "move"}, {"card", 12}, {"pile", 1}})["accepted"]);  // A♠ onto 2♠
  // Moving the ace left pile 2 empty and all cards face up, with the spades in two ordered parts.
  EXPECT_EQ(Run({{"cmd", "state"}})["autoCompleteOffered"], true);
  // The chain joins 7♠..A♠ to K♠..8♠, the run leaves, and only single Kings are left: it stops.
  Json done = Run({{"cmd", "autocomplete"}});
  ASSERT_TRUE(done["ok"]) << done.dump();
  EXPECT_EQ(done["won"], false);
  Json state = Run({{"cmd", "state"}});
  EXPECT_EQ(state["autoCompleteOffered"], false);
  int completed = 0;
  // A foundation slot may be listed without cards, so the filled ones are counted instead of the
  // list's size.
  for (const auto& slot : state["deskData"]["ListFoundation"]) completed += !slot["ListCard"].empty();
  EXPECT_EQ(completed, 1);

  Json result = Run({{"cmd", "result"}});
  EXPECT_EQ(result["MyResult"]["PlayScore"], 100) << "the completed run's points";
  // The ace's move and the one that joined the two parts of the run.
  EXPECT_EQ(result["MyResult"]["Moves"], 2);
  Json broken = SavedBoard(piles);
  // The K♥ on pile 3 had id 13; id 0 already belongs to K♠ on pile 0.
  broken["ListPile"][3]["ListCardInPile"][0]["ID"] = 0;
  Json refused = Run({{"cmd", "load"}, {"deskData", broken}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused["error"].get<std::string>().find("appears twice"), std::string::npos);
  for (const char* member : {"bonusScore", "finalScore", "TotalWinningStreak", "TotalLosingStreak", "totalDealWin",
                             "stageBestScore"})
    EXPECT_TRUE(result.contains(member)) << member;
}

// K♠ to 2♠ on pile 0 and A♠ on pile 1 (ids 0-11 and 12), a 3♥ on pile 2 (id 13).
Json BoardWithARunToComplete() {
  std::vector<std::vector<int32_t>> piles(10);
  // Ranks 12 down to 1 give the twelve faces 48 to 4, so the run lacks just its ace.
  for (int32_t rank = 12; rank >= 1; --rank) piles[0].push_back(rank * 4);
  piles[1] = {0};
  piles[2] = {2 * 4 + 2};
  // Kings go on no other card, so these seven piles stay out of the way.
  for (int p = 3; p < 10; ++p) piles[p] = {12 * 4 + 3};
  return SavedBoard(piles);
}

TEST_F(SessionTest, ABoardAsStateAnswersItLoadsBackWholeWithItsHistory) {
  ASSERT_TRUE(Run({{"cmd", "load"}, {"deskData", BoardWithARunToComplete()}})["ok"]);
  ASSERT_TRUE(Run({{"cmd", "move"}, {"card", 12}, {"pile", 0}})["accepted"]);  // A♠ completes the run
  // The finished run took the ace with it, so pile 1 is empty and accepts the 3♥.
  ASSERT_TRUE(Run({{"cmd", "move"}, {"card", 13}, {"pile", 1}})["accepted"]);
  const Json state = Run({{"cmd", "state"}});
  ASSERT_EQ(state["deskData"]["ListFoundation"][0]["ListCard"].size(), 13u);

  // A new session knows nothing of the game, so whatever it answers later must have come from the
  // loaded board and history.
  EngineSession again(SPIDER_CONTENT_DIR);
  auto run = [&again](const Json& command) { return Json::parse(again.HandleLine(command.dump())); };
  const Json loaded =
      run({{"cmd", "load"}, {"deskData", state["deskData"]}, {"moveHistory", state["moveHistory"]}});
  ASSERT_TRUE(loaded["ok"]) << loaded.dump();
  const Json back = run({{"cmd", "state"}});
  EXPECT_EQ(back["deskData"], state["deskData"]);
  EXPECT_EQ(back["moveHistory"], state["moveHistory"]);
  // And the history plays back: undoing everything in both sessions gives one board.
  for (int i = 0; i < 3; ++i) {
    // Both sessions undo the same number of times, and more often than the two moves made, so the
    // end of the history is reached as well.
    Run({{"cmd", "undo"}});
    run({{"cmd", "undo"}});
  }
  EXPECT_EQ(run({{"cmd", "state"}})["deskData"], Run({{"cmd", "state"}})["deskData"]);
  // The ace is back alone on pile 1, as in the board first loaded.
  EXPECT_EQ(Run({{"cmd", "state"}})["deskData"]["ListPile"][1]["ListCardInPile"].size(), 1u);
}

TEST_F(SessionTest, LoadRefusesBoardsAndHistoriesTheRulesCannotPlay) {
  const Json good = BoardWithARunToComplete();
  // Returns a reference into the board, so an edit through it changes the copy being broken.
  auto pile = [](Json& board, int p) -> Json& { return board["ListPile"][p]["ListCardInPile"]; };
  // Each case spoils one thing in a board that is otherwise accepted. The ids of that board are 0
  // to 20, so 50, 60 to 72 and 77 clash with no card in it. Id 4294967296 is 2^32 and would become
  // 0 if cut to 32 bits.
  const std::vector<std::pair<const char*, std::function<void(Json&, Json&)>>> cases = {
      {"the deal marker as a card id", [&](Json& b, Json&) { pile(b, 1)[0]["ID"] = -99; }},
      {"a face-down stock card",
       [&](Json& b, Json&) {
         b["CardStock"]["ListCardInStock"] = Json::array({{{"ID", 50}, {"NumberID", 3}, {"Status", 1}, {"Location", 0}}});
       }},
      {"a foundation slot of random faces",
       [&](Json& b, Json&) {
         Json slot = Json::array();
         // The faces run 0, 7, 14 and so on, which is A♠, 2♣, 4♥: neither one suit nor in order.
         for (int i = 0; i < 13; ++i) slot.push_back({{"ID", 60 + i}, {"NumberID", (i * 7) % 52}, {"Status", 0}, {"Location", 2}});
         b["ListFoundation"] = Json::array({{{"ListCard", slot}}});
       }},
      {"a card id that wraps", [&](Json& b, Json&) { pile(b, 1)[0]["ID"] = 4294967296LL; }},
      {"a move record of a card not in a pile",
       [&](Json&, Json& h) { h = Json::array({Json(StepUserMove(77, 1, false, CardStatus::Open))}); }},
      {"deal records past the stock: the second finds empty piles",
       [&](Json&, Json& h) {
         // Most piles hold one card. Taking back one deal would empty them, and the second would
         // have nothing to take.
         const Json deal = StepUserMove(kDealMarker, -1, false, CardStatus::Open);
         h = Json::array({deal, deal});
       }},
  };
  // Shows that the unbroken board and an empty history load, so each refusal below is due to its
  // own edit.
  ASSERT_TRUE(Run({{"cmd", "load"}, {"deskData", good}, {"moveHistory", Json::array()}})["ok"]);
  const std::string before = Everything();
  for (const auto& [name, breakIt] : cases) {
    // Fresh copies keep one case's damage out of the next.
    Json board = good, history = Json::array();
    breakIt(board, history);
    const Json answer = Run({{"cmd", "load"}, {"deskData", board}, {"moveHistory", history}});
    EXPECT_EQ(answer["ok"], false) << name;
    EXPECT_EQ(Everything(), before) << name;
  }
}

TEST(SessionMaps, LoadsAMapByPathInsideTheContentOnly) {
  const fs::path root = fs::temp_directory_path() / ("spider-engine-test-" + std::to_string(::getpid()));
  fs::create_directories(root / "Data/Type1");
  // The file has the extension .json, while the load command names the path without it.
  std::ofstream(root / "Data/Type1/Map_1_0.json") << Json{{"ListCard", KnownDeal()}}.dump();
  // A valid map in the content root: Data/../secret leads to it, so that path is refused for its
  // form and not for want of a readable map.
  std::ofstream(root / "secret.json") << Json{{"ListCard", KnownDeal()}}.dump();
  EngineSession session(root.string());

  Json ok = Json::parse(session.HandleLine(R"({"cmd":"load","path":"Data/Type1/Map_1_0"})"));
  EXPECT_EQ(ok["ok"], true) << ok.dump();
  for (const char* path : {"Data/Type1/Map_1_9", "../secret", "/etc/passwd", "Data/../secret"}) {
    Json refused = Json::parse(session.HandleLine(Json{{"cmd", "load"}, {"path", path}}.dump()));
    EXPECT_EQ(refused["ok"], false) << path;
    ASSERT_EQ(refused["notices"].size(), 1u) << path;
    // The notice repeats the path just as the command gave it.
    EXPECT_EQ(refused["notices"][0], std::string("Can't load level map : ") + path);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace spider

namespace spider {
namespace {

TEST(ShippedContent, SettingsFileIsComplete) {
  FolderResourceStore store(SPIDER_CONTENT_DIR);
  auto text = store.Read("Config/SettingConfig");
  ASSERT_TRUE(text);
  std::string error;
  auto settings = ParseSettingConfig(*text, &error);
  ASSERT_TRUE(settings) << error;
  // Every member is in the file, so nothing silently falls back to the built-in values.
  const Json file = Json::parse(*text);
  // Writing the parsed settings back lists the members the code knows. A member that is written
  // here but absent from the file fails by name; extra keys in the file are not checked.
  const Json members = Json::parse(SettingConfigToJson(*settings));
  for (auto it = members.begin(); it != members.end(); ++it) EXPECT_TRUE(file.contains(it.key())) << it.key();
}

}  // namespace
}  // namespace spider
