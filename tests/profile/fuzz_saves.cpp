// Mutates save records and files at random and feeds them to every reader: the streaming
// reader and the nlohmann form must agree (both refuse, or both read the same record), a
// sealed file must be refused or read as written, and the preferences store must load
// something sound. A short run with the tests; `make fuzz` runs long.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "golden_crypto.h"
#include "deals/daily_challenge.h"
#include "profile/fast_json.h"
#include "profile/file_preferences.h"
#include "profile/json_service.h"
#include "profile/local_persistent_service.h"
#include "profile/profile_codec.h"
#include "profile/profile_data.h"
#include "temp_folder.h"

namespace spider {
namespace {


// Covers the awkward parts of a state: a quote and a non-ASCII letter in the name, a plain move, a
// deal with its count, and a shuffle that carries a nested list. 12.25 has an exact binary form,
// so rounding cannot make the two readers differ.
GameState SampleState() {
  GameState state;
  state.NameMap = "Map_1_30 \"é\"";
  state.maxTime = 12.25f;
  StepUserMove deal(kDealMarker, -1, false, CardStatus::Open);
  deal.DealtCount = 7;
  StepUserMove shuffle(3, 2, false, CardStatus::Close);
  shuffle.IsMagicStick = shuffle.IsReshuffling = true;
  shuffle.magicStickData = {{1, 2, 3, true}};
  state.moveHistory = {StepUserMove(5, 2, true, CardStatus::Close), deal, shuffle};
  return state;
}

// Small on purpose of size: two piles of one closed card each and one open card in the stock, so
// random edits often hit structure and not just long runs of cards.
DeckData SampleDeck() {
  DeckData deck;
  for (int p = 0; p < 2; ++p) {
    PileData pile(p);
    pile.AddCard(MakeCard(CardData(p, p * 4, CardStatus::Close, CardLocation::InPile)));
    deck.ListPile.push_back(std::move(pile));
  }
  deck.CardStock.AddCard(MakeCard(CardData(40, 51, CardStatus::Open, CardLocation::InStock)));
  return deck;
}

ProfileData SampleProfile() {
  ProfileData p;
  p.Renew();
  p.Level = 7;
  p.HighestResult = ResultData{950, 61.5, 120, 0, 0};
  p.Items = {{"CUR1", 1200}, {"CUR2", 3}};
  p.StageData = {{950, 3}};
  // The state is stored as JSON text inside the profile's JSON, which gives the mutations escaped
  // quotes and backslashes to break.
  p.GamestateJson = GameStateToJson(SampleState());
  return p;
}

DataChallengeYear SampleCalendar() {
  DataChallengeYear year;
  year.Year = 2026;
  year.ListDataChallengeMonth = {DataChallengeMonth::Create(2026, 2)};
  year.PreviousDecember = DataChallengeMonth::Create(2025, 12);
  return year;
}

// Decks are compared by the JSON they write. For DeckData this plain overload is preferred to the
// template below, which needs an equality operator.
bool SameRecord(const DeckData& a, const DeckData& b) { return DeckDataToJson(a) == DeckDataToJson(b); }
template <typename T>
bool SameRecord(const T& a, const T& b) {
  return a == b;
}

// Each Step builds one sample, mutates it and checks one reader or pair of readers. All choices
// come from the one generator, so with the same standard library a seed replays the same sequence
// of steps.
class Fuzzer {
 public:
  explicit Fuzzer(uint64_t seed) : random_(seed) {}

  // Answers false and fills fault on a mismatch. Values 6 and 7 both go to the result record, so
  // it gets two steps in eight. The preferences check writes real files and runs on one in twenty
  // of its picks, or 1 step in 160: about 125 times in 20000 iterations.
  bool Step(std::string& fault) {
    switch (Pick(8)) {
      case 0: return Agree<ProfileData>(ProfileDataToJson(SampleProfile()), ProfileDataFromJson, fault);
      case 1: return Agree<GameState>(GameStateToJson(SampleState()), GameStateFromJson, fault);
      case 2: return Agree<DeckData>(DeckDataToJson(SampleDeck()), DeckDataFromJson, fault);
      case 3: return Agree<DataChallengeYear>(DataChallengeYearToJson(SampleCalendar()), DataChallengeYearFromJson, fault);
      case 4: return SealedRefusedOrSame(fault);
      case 5: return Pick(20) == 0 ? PreferencesLoad(fault) : true;
      default: return Agree<ResultData>(ResultDataToJson(SampleProfile().HighestResult), ResultDataFromJson, fault);
    }
  }

 private:
  // Answers 0 to n - 1. n must not be 0, because n - 1 would wrap around to the largest size_t.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  void Mutate(std::string& text) {
    // Mostly characters that mean something in JSON: brackets, quotes, digits, signs, exponents
    // and the letters of true, false and null. The rest are a control character, the two UTF-8
    // bytes of é, and 0xFF, which is never valid UTF-8.
    static const std::string kAlphabet = "{}[]\":,\\0123456789-+.eEtrufalsn \x01\xC3\xA9\xFF";
    // Makes one to four edits, and stops early if erasing has emptied the text, since Pick needs a
    // position to choose from. A replacement may pick the character already there, so the text can
    // come out unchanged.
    for (size_t edits = 1 + Pick(4); edits > 0 && !text.empty(); --edits) {
      const size_t at = Pick(text.size());
      switch (Pick(4)) {
        case 0: text[at] = kAlphabet[Pick(kAlphabet.size())]; break;
        // Near the end fewer characters may be left than asked for; erase then stops at the end of
        // the string.
        case 1: text.erase(at, 1 + Pick(6)); break;
        case 2: text.insert(at, 1, kAlphabet[Pick(kAlphabet.size())]); break;
        default: text[at] = static_cast<char>(text[at] ^ (1 << Pick(8)));
      }
    }
  }

  // Both readers refuse the text, or both read the same record. Texts with a key twice are
  // left out: which copy counts is the readers' own affair.
  template <typename T, typename Streaming>
  bool Agree(std::string text, Streaming streaming, std::string& fault) {
    Mutate(text);
    // An empty optional stands for a refusal, which is why the handlers below do nothing. Both
    // readers get the same mutated text.
    std::optional<T> fast, tree;
    try {
      fast = streaming(text);
    } catch (const std::exception&) {
    }
    try {
      const auto json = Json::parse(text);
      tree = json.get<T>();
    } catch (const std::exception&) {
    }
    // The tree refuses text that is not UTF-8; the save files check that before either.
    if (fast && !tree && !IsValidUtf8(text)) return true;
    // One reader accepted what the other refused. The check for repeated keys runs only after a
    // disagreement, so most texts are spared a further parse.
    if (fast.has_value() != tree.has_value()) {
      if (HasRepeatedKey(text)) return true;
      fault = std::string(fast ? "only the streaming reader" : "only the nlohmann form") + " reads " + text;
      return false;
    }
    if (fast && !SameRecord(*fast, *tree) && !HasRepeatedKey(text)) {
      fault = "the readers read different records from " + text;
      return false;
    }
    return true;
  }

  static bool HasRepeatedKey(const std::string& text) {
    // Parses without exceptions: broken text comes back as a discarded value, which is handled
    // before the walk.
    const auto json = Json::parse(text, nullptr, false);
    bool repeated = false;
    std::function<void(const Json&)> walk = [&](const Json& j) {
      if (j.is_object()) {
        std::set<std::string> keys;
        for (const auto& [key, value] : j.items()) {
          if (!keys.insert(key).second) repeated = true;
          walk(value);
        }
      } else if (j.is_array()) {
        for (const auto& value : j) walk(value);
      }
    };
    // The first and last positions differ only if the key's text occurs at least twice; with no
    // occurrence both are npos and the answer is false.
    if (json.is_discarded()) return text.find("\"ListPile\"") != text.rfind("\"ListPile\"");
    walk(json);
    return repeated;
  }

  // Answers true for a refusal while decoding, a refusal while parsing, or an equal record. Only a
  // text that passes both and gives another profile is a fault.
  bool SealedRefusedOrSame(std::string& fault) {
    const ProfileData record = SampleProfile();
    std::string file = test::GoldenCrypto().Seal(JsonService::ToJson(record, false));
    Mutate(file);
    std::string why;
    auto text = DecodeRecordText(file, &test::GoldenCrypto(), &why);
    if (!text) return true;
    try {
      if (JsonService::ToObject<ProfileData>(*text) == record) return true;
    } catch (const std::exception&) {
      return true;
    }
    fault = "a changed sealed file read as another record";
    return false;
  }

  // Writes two values through one store, mutates the main file alone, and loads it with a new
  // store while the backup stays intact.
  bool PreferencesLoad(std::string& fault) {
    const auto file = folder_ / FilePreferences::kFileName;
    std::error_code ec;
    // The folder is shared by all rounds, so an old backup or a file moved aside would otherwise
    // affect this one. Removal errors go to ec instead of being thrown.
    for (const auto& name : folder_.Files()) std::filesystem::remove(folder_ / name, ec);
    {
      FilePreferences prefs(file);
      prefs.SetInt("KEY_PREF_SOUND", 1);
      prefs.SetString("Key_Highest_Result", "{\"PlayScore\":950}");
    }
    std::string text = test::ReadText(file);
    Mutate(text);
    test::WriteText(file, text);
    FilePreferences prefs(file);
    const int32_t sound = prefs.GetInt("KEY_PREF_SOUND", -1);
    // The file as written or its backup (taken before the second value), never other values;
    // only damage that wipes out both members of the checked form can pass for an older file
    // of plain values.
    const bool checkedForm = text.find("\"sha256\"") != std::string::npos || text.find("\"values\"") != std::string::npos;
    if (!checkedForm && !prefs.HasKey("KEY_PREF_SOUND")) return true;
    // The number must be 1 whichever file was loaded. The text may be absent, as it is in the
    // backup, but if present it must match in full.
    if (sound != 1 || (prefs.HasKey("Key_Highest_Result") &&
                       prefs.GetString("Key_Highest_Result", "") != "{\"PlayScore\":950}")) {
      fault = "preferences loaded other values from " + text;
      return false;
    }
    return true;
  }

  std::mt19937_64 random_;
  test::TempFolder folder_{test::FastFolderBase()};
};

}  // namespace
}  // namespace spider

// Exits with 1 at the first fault and 0 after a full run. To repeat a fault reported at iteration
// 41, pass the printed seed and at least --iterations=42, because counting starts at 0.
int main(int argc, char** argv) {
  long iterations = 20000;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    // 13 is the length of "--iterations=", and 7 below that of "--seed="; the number starts right
    // after. Other arguments are ignored.
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) iterations = std::atol(argv[i] + 13);
    if (std::strncmp(argv[i], "--seed=", 7) == 0) seed = std::strtoull(argv[i] + 7, nullptr, 10);
  }
  spider::Fuzzer fuzzer(seed);
  for (long i = 0; i < iterations; ++i) {
    std::string fault;
    if (!fuzzer.Step(fault)) {
      std::cerr << "seed " << seed << ", iteration " << i << ": " << fault << "\n";
      return 1;
    }
  }
  std::cout << iterations << " mutated save records and files, seed " << seed << ": no fault\n";
  return 0;
}
