/*
 * Holds the streaming JSON codec to the behaviour of the nlohmann conversions: both must write the
 * same bytes and refuse the same wrong members. Sample records with awkward values are written
 * both ways and compared as text, then read back and compared as values. Golden files check that
 * older text goes through unchanged. The last tests feed the reader broken, cut and randomly
 * changed texts, where the one accepted failure is a JsonReadError.
 */
#include "profile/profile_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "core/record_json.h"
#include "profile/fast_json.h"
#include "profile/json_service.h"

namespace spider {
namespace {

// Indent -1 gives one line without spaces, and false leaves non-ASCII characters as UTF-8. The
// replace handler writes U+FFFD for invalid bytes where the default would throw.
std::string NlohmannText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

DeckData SampleDeck() {
  DeckData deck;
  for (int p = 0; p < 3; ++p) {
    PileData pile(p);
    pile.AddCard(MakeCard(CardData(p, p * 4, CardStatus::Close, CardLocation::InPile)));
    deck.ListPile.push_back(std::move(pile));
  }
  deck.CardStock.AddCard(MakeCard(CardData(40, 51, CardStatus::Open, CardLocation::InStock)));
  deck.ListFoundation[2].ListCard.push_back(MakeCard(CardData(77, 0, CardStatus::Open, CardLocation::InFoundation)));
  return deck;
}

GameState SampleState() {
  GameState state;
  state.isDailyChallenge = true;
  state.NameMap = "Map \"quoted\" \\ é 漢字 \t\n\x01";
  state.ReplayMapString = "Data/DailyChallenge/Map_d_1";
  state._DateTimeSelected = TicksFromDateTime({2026, 2, 28});
  state.maxTime = 12.25f;
  StepUserMove deal(kDealMarker, -1, false, CardStatus::Open);
  deal.DealtCount = 7;
  StepUserMove shuffle(0, 0, false, CardStatus::Close);
  shuffle.IsMagicStick = shuffle.IsReshuffling = true;
  shuffle.magicStickData = {{1, 2, 3, true}};
  state.moveHistory = {StepUserMove(5, 2, true, CardStatus::Close), deal, shuffle};
  return state;
}

ProfileData SampleProfile() {
  ProfileData p;
  p.Renew();
  p.TotalTrophy = -3;
  p.Level = INT32_MAX;
  p.HighestResult = ResultData{1, 0.1 + 0.2, 3, 4, 5};
  p.DeskDataJson = JsonService::ToJson(SampleDeck(), false);
  p.GamestateJson = JsonService::ToJson(SampleState(), false);
  p.MyResultJson.reset();
  p.Items = {{"CUR2", 3}, {"CUR1", -30}};
  p.StageData = {{95, 3}, {-1, 0}};
  p.ListThemeSeen = {4, 1};
  return p;
}

TEST(ProfileCodecTest, WritesTheSameTextAsTheFieldNameForm) {
  EXPECT_EQ(ProfileDataToJson(SampleProfile()), NlohmannText(SampleProfile()));
  EXPECT_EQ(ProfileDataToJson(ProfileData{}), NlohmannText(ProfileData{}));
  EXPECT_EQ(DeckDataToJson(SampleDeck()), NlohmannText(SampleDeck()));
  EXPECT_EQ(GameStateToJson(SampleState()), NlohmannText(SampleState()));
  EXPECT_EQ(GameStateToJson(GameState{}), NlohmannText(GameState{}));
  // These times cross the points where nlohmann changes its number format: 12.0 keeps its ".0",
  // 1e21 becomes 1e+21 and 1e-7 becomes 1e-07, while 123456789012.5 stays plain.
  for (double time : {0.0, 12.0, 1e21, 1e-7, 123456789012.5, -0.5})
    EXPECT_EQ(ResultDataToJson(ResultData{0, time}), NlohmannText(ResultData{0, time})) << time;
  DataChallengeYear year;
  year.Year = 2026;
  year.ListDataChallengeMonth = {DataChallengeMonth::Create(2026, 2)};
  year.ListDataChallengeMonth[0].ListDayChallengeData[3].IsUnlocked = true;
  year.PreviousDecember = DataChallengeMonth::Create(2025, 12);
  EXPECT_EQ(DataChallengeYearToJson(year), NlohmannText(year));
  EXPECT_EQ(DataChallengeYearFromJson(NlohmannText(year)), year);
}

// Binary mode keeps line ends as they are, which a byte comparison needs. A file that cannot be
// opened gives an empty text, and the profile reader refuses that.
std::string GoldenText(const char* name) {
  std::ifstream in(std::filesystem::path(SPIDER_GOLDEN_DIR) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records written by an earlier build read back and write again byte for byte, through the
// streaming codec and through nlohmann, the embedded board and game state too.
TEST(ProfileCodecTest, GoldenRecordsWriteBackByteForByte) {
  const std::string profileText = GoldenText("profile_v1.json");
  const ProfileData profile = ProfileDataFromJson(profileText);
  EXPECT_EQ(ProfileDataToJson(profile), profileText);
  EXPECT_EQ(NlohmannText(Json::parse(profileText).get<ProfileData>()), profileText);
  ASSERT_TRUE(profile.DeskDataJson && profile.GamestateJson && profile.MyResultJson);
  // The outer comparison shows only that the embedded strings were carried over; they have to be
  // decoded on their own to test the board and state codecs.
  EXPECT_EQ(DeckDataToJson(DeckDataFromJson(*profile.DeskDataJson)), *profile.DeskDataJson);
  EXPECT_EQ(NlohmannText(Json::parse(*profile.DeskDataJson).get<DeckData>()), *profile.DeskDataJson);
  EXPECT_EQ(GameStateToJson(GameStateFromJson(*profile.GamestateJson)), *profile.GamestateJson);
  EXPECT_EQ(NlohmannText(Json::parse(*profile.GamestateJson).get<GameState>()), *profile.GamestateJson);
  EXPECT_EQ(ResultDataToJson(ResultDataFromJson(*profile.MyResultJson)), *profile.MyResultJson);
  const std::string dailyText = GoldenText("daily_v1.json");
  EXPECT_EQ(DataChallengeYearToJson(DataChallengeYearFromJson(dailyText)), dailyText);
  EXPECT_EQ(NlohmannText(Json::parse(dailyText).get<DataChallengeYear>()), dailyText);
}

// Both readers refuse the same wrong members.
TEST(ProfileCodecTest, BothReadersRefuseWrongMembers) {
  // Each text is well-formed JSON, so the refusal comes from the member's type or range.
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const char* profiles[] = {
      R"({"Level":true})",        R"({"Level":2.5})",           R"({"Exp":"3"})",
      R"({"IsNewNotiTitle":0})",  R"({"ListThemeSeen":{}})",    R"({"Items":[{"number":"x"}]})",
      R"({"HighestResult":[]})",  R"({"DeskDataJson":{}})",     R"({"StageData":[{"star":4294967296}]})",
  };
  for (const char* text : profiles) {
    EXPECT_THROW(ProfileDataFromJson(text), JsonReadError) << text;
    EXPECT_THROW(Json::parse(text).get<ProfileData>(), Json::exception) << text;
  }
  // ParentStatus 2 is a whole number but is refused, as are Location 3 and Status -1 below: enum
  // values are range-checked on reading. 1e30 is far above the largest 64-bit integer, about
  // 9.2e18.
  const char* states[] = {
      R"({"moveHistory":[{"ParentStatus":2}]})",
      R"({"moveHistory":[{"DealtCount":1.5}]})",
      R"({"maxTime":"soon"})",
      R"({"_DateTimeSelected":1e30})",
  };
  for (const char* text : states) {
    EXPECT_THROW(GameStateFromJson(text), JsonReadError) << text;
    EXPECT_THROW(Json::parse(text).get<GameState>(), Json::exception) << text;
  }
  const char* boards[] = {R"({"ListPile":[{"ListCardInPile":[{"Location":3}]}]})",
                          R"({"CardStock":{"ListCardInStock":[{"Status":-1}]}})"};
  for (const char* text : boards) {
    EXPECT_THROW(DeckDataFromJson(text), JsonReadError) << text;
    EXPECT_THROW(Json::parse(text).get<DeckData>(), Json::exception) << text;
  }
  const char* calendars[] = {R"({"PreviousDecember":[]})",
                             R"({"ListDataChallengeMonth":[{"ListDayChallengeData":[{"CurrentDateTime":""}]}]})"};
  for (const char* text : calendars) {
    EXPECT_THROW(DataChallengeYearFromJson(text), JsonReadError) << text;
    EXPECT_THROW(Json::parse(text).get<DataChallengeYear>(), Json::exception) << text;
  }
}

TEST(ProfileCodecTest, ReadsWhatTheFieldNameFormReads) {
  const ProfileData profile = SampleProfile();
  EXPECT_EQ(ProfileDataFromJson(NlohmannText(profile)), profile);
  EXPECT_EQ(GameStateFromJson(NlohmannText(SampleState())), SampleState());
  EXPECT_TRUE(SameBoard(DeckDataFromJson(NlohmannText(SampleDeck())), SampleDeck()));
  EXPECT_EQ(DeckDataFromJson(NlohmannText(SampleDeck())).ListFoundation[2].ListCard[0]->ID, 77);
  // Indented text, unknown members of any shape, nulls and missing members.
  const std::string text = R"( {
      "Level" : 4, "Unknown": {"a": [1, {"b": null}, "x\"y"], "c": -1.5e3},
      "HighestResult": {"Time": 2.5, "Extra": true}, "DeskDataJson": null,
      "Items": [{"itemid": "CUR1"}], "IdThemes": [], "StarUsed": null } )";
  const ProfileData read = ProfileDataFromJson(text);
  EXPECT_EQ(read.Level, 4);
  EXPECT_EQ(read.HighestResult.Time, 2.5);
  EXPECT_FALSE(read.DeskDataJson);
  EXPECT_EQ(read.Items, (std::vector<Item>{{"CUR1", 0}}));
  EXPECT_EQ(read.StarUsed, 0);
  // Escapes of every kind.
  EXPECT_EQ(GameStateFromJson(R"({"NameMap":"\u00e9\ud83d\ude00\/\b\f\n\r\t\\\""})").NameMap,
            "\xC3\xA9\xF0\x9F\x98\x80/\b\f\n\r\t\\\"");
}

TEST(ProfileCodecTest, TextThatIsNotValidUtf8IsWrittenReplacedAndReadsBack) {
  GameState state;
  // 0xFF is never valid in UTF-8, and 0xC3 opens a two-byte character that the following 'e'
  // cannot finish. The replacement EF BF BD is what reads back, so the original byte is lost.
  state.NameMap = std::string("ok\xFF\xC3", 4) + "end";
  const std::string text = GameStateToJson(state);
  EXPECT_NE(text.find("ok\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(Json::parse(text)["NameMap"].get<std::string>().substr(0, 2), "ok");
  EXPECT_EQ(GameStateFromJson(text).NameMap.substr(0, 5), "ok\xEF\xBF\xBD");
}

TEST(ProfileCodecTest, MalformedTextThrows) {
  const std::string cases[] = {
      "",
      "[]",
      "{\"Level\":}",
      "{\"Level\":1",
      "{\"Level\":1} x",
      "{\"Level\":\"one\"}",
      "{\"Level\":1.5}",
      "{\"Level\":99999999999}",
      "{\"Level\":01}",
      "{\"Level\":+1}",
      "{\"Level\":-}",
      "{\"HighestResult\":{\"Time\":1.}}",
      "{\"HighestResult\":{\"Time\":.5}}",
      "{\"HighestResult\":{\"Time\":1e}}",
      "{\"Level\":1,,\"Exp\":2}",
      "{\"Level\" 1}",
      "{Level:1}",
      "{\"GamestateJson\":\"\\x\"}",
      "{\"GamestateJson\":\"\\ud800\"}",
      "{\"GamestateJson\":\"\\udc00\"}",
      "{\"GamestateJson\":\"tab\there\"}",
      "{\"GamestateJson\":\"open",
      "{\"IsNewNotiTitle\":tru}",
      "{\"ListThemeSeen\":[1,2,]}",
      "{\"U\":" + std::string(400, '[') + std::string(400, ']') + "}",
  };
  for (const auto& text : cases) EXPECT_THROW(ProfileDataFromJson(text), JsonReadError) << text;
}

TEST(ProfileCodecTest, EveryCutOfAValidTextThrowsCleanly) {
  // The closing brace is the last byte, so no shorter piece is complete. The view is cut out of
  // the full text, which goes on behind it: a reader that ran past the end would find good data
  // and not throw.
  const std::string text = ProfileDataToJson(SampleProfile());
  for (size_t length = 0; length < text.size(); ++length)
    EXPECT_THROW(ProfileDataFromJson(std::string_view(text).substr(0, length)), JsonReadError) << length;
}

TEST(ProfileCodecTest, MutatedTextsReadOrThrowButNeverCrash) {
  const std::string valid = ProfileDataToJson(SampleProfile());
  std::mt19937 random(99);
  const std::string alphabet = "{}[]\":,\\0123456789-.eEtrufalsn \x01\xC3\xFF";
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    // Rounds take 1 to 4 edits in turn. An edit erases at most 8 bytes, so 32 in all, which leaves
    // text.size() above zero for the modulo.
    for (int edits = 1 + round % 4; edits > 0; --edits) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = alphabet[random() % alphabet.size()]; break;
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, 1, alphabet[random() % alphabet.size()]);
      }
    }
    try {
      const ProfileData data = ProfileDataFromJson(text);
      ++read;
      // The embedded state may be damaged while the profile around it still reads. An exception
      // other than JsonReadError fails the test.
      if (data.GamestateJson) GameStateFromJson(*data.GamestateJson);
    } catch (const JsonReadError&) {
    }
  }
  // Without this, a reader that refuses everything would pass.
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace spider
