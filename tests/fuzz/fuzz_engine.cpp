// Feeds the engine driver random commands and byte-mutated lines; every answer must be one
// JSON object with "ok", and the board must stay sound whatever the input.
#include <cstring>
#include <iostream>
#include <string>

#include "base/log.h"
#include "core/random_source.h"
#include "engine_session.h"
#include "support/game_fixture.h"
#include "support/hostile_text.h"

namespace spider {
namespace {

// Keeps one session alive for the whole run, so each command meets the board the earlier ones left
// behind. The random source makes every choice of command, argument and damage, which is why a
// seed is enough to repeat them as long as the session answers the same.
class Fuzzer {
 public:
  explicit Fuzzer(uint64_t seed) : random_(seed), session_(SPIDER_CONTENT_DIR) {}

  // Answers false with the reason on the first fault.
  bool Step(std::string& fault) {
    // The line is built as valid JSON first and damaged afterwards: one in four is mutated, one in
    // six goes through MakeHostile, and a line can get both. The rest arrive intact, so that the
    // run also gets past the parser and changes the board.
    std::string line = RandomCommand().dump();
    if (random_.Range(0, 4) == 0) Mutate(line);
    if (random_.Range(0, 6) == 0) test::MakeHostile(line, [this](int32_t lo, int32_t hi) { return random_.Range(lo, hi); });
    const std::string answerText = session_.HandleLine(line);
    // With exceptions turned off, unreadable text gives a discarded value instead of a throw. The
    // is_object test has to come before the lookups by key, because those throw on an array or a
    // number. A missing "banners" reads as null, which is no array and so counts as a fault.
    Json answer = Json::parse(answerText, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean() ||
        !answer["banners"].is_array() || !answer["notices"].is_array()) {
      fault = "bad answer to " + line + ": " + answerText;
      return false;
    }
    if (answer["ok"] == false && !answer["error"].is_string()) {
      fault = "refusal without an error text: " + answerText;
      return false;
    }
    // An empty string means the board is sound. The check runs after refused commands too, since a
    // refusal must not leave the board half changed.
    fault = test::CheckBoardInvariants(session_.Model());
    if (!fault.empty()) {
      fault += " after " + line;
      return false;
    }
    return true;
  }

 private:
  // Gives -3 to 107, so some ids fall outside a 104-card deck at either end.
  int32_t Id() { return random_.Range(-3, 108); }

  Json RandomCommand() {
    // The upper bound of Range is exclusive, so this gives 0 to 18 and the default case stands for
    // 18 alone. Move and undo own two numbers each and come up twice as often as the others.
    switch (random_.Range(0, 19)) {
      case 0: {
        // Half of the lists have the full 104 cards; the others have 0 to 119. About one value in
        // twenty is drawn from -3 to 55 instead of 0 to 51, so a list of the right length can
        // still hold a bad card.
        std::vector<int32_t> list(random_.Range(0, 2) ? 104 : random_.Range(0, 120));
        for (auto& v : list) v = random_.Range(0, 20) == 0 ? random_.Range(-3, 56) : random_.Range(0, 52);
        return {{"cmd", "load"}, {"ListCard", list}};
      }
      case 1:
        return {{"cmd", "stage"}, {"stage", random_.Range(-2, 200)}, {"seed", random_.Range(0, 1000)}};
      case 2: {
        static const char* kNames[] = {"isUnrestrictedDeal", "isUnrestrictedUndo", "isAutoHints",
                                       "isAutoComplete",     "isSoundOn",          "typeMap"};
        const std::string name = kNames[random_.Range(0, 6)];
        if (name == "typeMap") return {{"cmd", "set"}, {"name", name}, {"value", random_.Range(0, 5)}};
        return {{"cmd", "set"}, {"name", name}, {"value", random_.Range(0, 2) == 1}};
      }
      case 3:
      case 4:
        return {{"cmd", "move"}, {"card", Id()}, {"pile", random_.Range(-1, 11)}};
      case 5:
        return {{"cmd", "tap"}, {"card", Id()}};
      case 6:
        return {{"cmd", "deal"}};
      case 7:
      case 8:
        return {{"cmd", "undo"}};
      case 9:
        return {{"cmd", "hint"}};
      case 10:
        return {{"cmd", "autohint"}};
      case 11:
        return {{"cmd", "idle"}, {"seconds", random_.Range(-1, 30)}};
      case 12:
        return {{"cmd", "stuck"}};
      case 13:
        return {{"cmd", "shuffle"}, {"seed", random_.Range(0, 1000)}};
      case 14:
        return {{"cmd", "item"}, {"id", random_.Range(0, 4) ? "CUR2" : "CUR1"}, {"add", random_.Range(-2, 3)}};
      case 15:
        return {{"cmd", "autocomplete"}};
      case 16:
        return {{"cmd", "result"}};
      case 17: {
        // The board as it stands, sometimes damaged, loaded back.
        Json state = session_.Handle({{"cmd", "state"}});
        Json deck = state["deskData"];
        if (random_.Range(0, 2) && !deck["ListPile"].empty()) {
          Json& pile = deck["ListPile"][random_.Range(0, static_cast<int32_t>(deck["ListPile"].size()))];
          if (!pile["ListCardInPile"].empty())
            pile["ListCardInPile"][0][random_.Range(0, 2) ? "NumberID" : "ID"] = random_.Range(-2, 60);
        }
        // The history is damaged independently of the deck, so either can be loaded back broken
        // beside an intact other half.
        Json history = state["moveHistory"];
        if (random_.Range(0, 2) && !history.empty()) {
          Json& record = history[random_.Range(0, static_cast<int32_t>(history.size()))];
          static const char* kMembers[] = {"IdCard", "OldPile", "DealtCount", "ParentStatus"};
          record[kMembers[random_.Range(0, 4)]] = random_.Range(-100, 110);
        }
        return {{"cmd", "load"}, {"deskData", deck}, {"moveHistory", history}};
      }
      default:
        return {{"cmd", "state"}};
    }
  }

  void Mutate(std::string& line) {
    const int edits = random_.Range(1, 4);
    // Each edit changes the length, so the position is drawn afresh every time. Erasing can empty
    // the line, and the loop then stops, as there is no position left to draw.
    for (int i = 0; i < edits && !line.empty(); ++i) {
      const auto at = static_cast<size_t>(random_.Range(0, static_cast<int32_t>(line.size())));
      switch (random_.Range(0, 3)) {
        case 0: line[at] = static_cast<char>(random_.Range(0, 256)); break;
        case 1: line.erase(at, 1); break;
        default: line.insert(at, 1, "{}[],:\"0-9e"[random_.Range(0, 11)]);
      }
    }
  }

  RandomSource random_;
  EngineSession session_;
};

}  // namespace
}  // namespace spider

int main(int argc, char** argv) {
  long iterations = 100000;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) iterations = std::atol(argv[i] + 13);
    if (std::strncmp(argv[i], "--seed=", 7) == 0) seed = std::strtoull(argv[i] + 7, nullptr, 10);
  }
  spider::SetLogSink([](spider::LogLevel, std::string_view) {});
  // Repeating a reported step needs the same seed and enough iterations: step 41 is the 42nd
  // command, as steps count from 0.
  spider::Fuzzer fuzzer(seed);
  for (long i = 0; i < iterations; ++i) {
    std::string fault;
    if (!fuzzer.Step(fault)) {
      std::cerr << "step " << i << ": " << fault << "\n";
      return 1;
    }
  }
  std::cout << iterations << " commands, no fault\n";
  return 0;
}
