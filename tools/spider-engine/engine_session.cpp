/*
 * Plays the game by JSON commands, driving the model and its controller through ports that record
 * what they are asked to show. A line is parsed, the recordings of the previous command are
 * cleared, and the handler named by "cmd" fills the answer, to which banners and notices are
 * added. Handlers refuse a command by throwing CommandError, which becomes an answer with "ok"
 * false. Those that play on the board run the delayed calls to the end before answering. Model,
 * ports and random source live on between commands, so the order of commands matters.
 */
#include "engine_session.h"

#include <optional>
#include <stdexcept>

#include "core/board_check.h"
#include "base/json_input.h"
#include "base/log.h"

namespace spider {

namespace {

// A command that cannot be carried out; its text becomes the answer's "error".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into the command, valid only as long as the command itself.
const Json& Member(const Json& command, const char* name) {
  auto it = command.find(name);
  if (it == command.end()) throw CommandError(std::string("missing \"") + name + "\"");
  return *it;
}

// Numbers that are not integers, or that do not fit, are refused rather than converted.
int64_t IntMember(const Json& command, const char* name, int64_t lo, int64_t hi) {
  const auto v = JsonInteger(Member(command, name), lo, hi);
  if (!v)
    throw CommandError(std::string("\"") + name + "\" must be an integer from " + std::to_string(lo) + " to " +
                       std::to_string(hi));
  return *v;
}

// Seeds pass through a signed 64-bit check, so a negative one is refused rather than wrapped into
// a huge unsigned value, and the upper half of the unsigned range is not accepted.
uint64_t SeedMember(const Json& command) {
  return static_cast<uint64_t>(IntMember(command, "seed", 0, INT64_MAX));
}

}  // namespace

// Does not refuse to start over bad settings: an absent or malformed file is logged and the
// defaults are used. It runs while the session's members are still being built, so it may rely on
// the store alone.
SettingConfigManager LoadSettings(const IResourceStore& store) {
  auto text = store.Read("Config/SettingConfig");
  if (!text) {
    LogWarning("No settings file in the content; using the built-in settings");
    return {};
  }
  std::string error;
  auto settings = ParseSettingConfig(*text, &error);
  if (!settings) {
    LogError("Settings file refused (" + error + "); using the built-in settings");
    return {};
  }
  return *settings;
}

// Members are initialised in the order the class declares them, not in the order written here. The
// declarations must keep store_ and preferences_ ahead of model_, and model_, ports_, maps_ and
// newDeals_ ahead of controller_, because each is used to build the later ones.
EngineSession::EngineSession(const std::string& contentDir)
    : store_(contentDir),
      model_(preferences_, LoadSettings(store_)),
      maps_(store_, model_.gameState),
      newDeals_(dealRandom_),
      controller_(model_, Ports()),
      actions_(controller_, ports_.board, ports_.sound) {
  // The collected notices are more than output: Load and NewDeal compare their count before and
  // after a request to learn whether it failed.
  controller_.OnShowTextNotify.Connect([this](const std::string& text) { notices_.push_back(text); });
  newDeals_.LoadTables(store_);

  // Wraps a member function into a callable that holds this session's address, so the session must
  // stay where it was built while handlers_ is in use.
  auto bind = [this](void (EngineSession::*handler)(const Json&, Json&)) {
    return [this, handler](const Json& c, Json& a) { (this->*handler)(c, a); };
  };
  handlers_ = {
      {"load", bind(&EngineSession::Load)}, {"stage", bind(&EngineSession::Stage)},
      {"newdeal", bind(&EngineSession::NewDeal)},
      {"set", bind(&EngineSession::Set)},   {"move", bind(&EngineSession::Move)},
      {"tap", bind(&EngineSession::Tap)},   {"deal", bind(&EngineSession::Deal)},
      {"undo", bind(&EngineSession::Undo)}, {"state", bind(&EngineSession::State)},
      {"hint", bind(&EngineSession::Hint)}, {"autohint", bind(&EngineSession::AutoHint)},
      {"idle", bind(&EngineSession::Idle)}, {"stuck", bind(&EngineSession::Stuck)},
      {"shuffle", bind(&EngineSession::Shuffle)}, {"item", bind(&EngineSession::Item)},
      {"autocomplete", bind(&EngineSession::AutoComplete)}, {"result", bind(&EngineSession::Result)},
  };
}

// Called while controller_ is being built; it adds the session's own map loader and deal source to
// the recording ports.
ControllerPorts EngineSession::Ports() {
  ControllerPorts ports = ports_.Ports();
  ports.maps = &maps_;
  ports.deals = &newDeals_;
  return ports;
}

// A line that is not JSON never reaches Handle, so the answer is given the same "banners" and
// "notices" keys here, both empty, and a reader can rely on finding them.
std::string EngineSession::HandleLine(const std::string& line) {
  std::string error;
  auto command = ParseJsonInput<Json>(line, &error);
  if (!command) {
    Json answer{{"ok", false}, {"error", "malformed JSON: " + error}, {"banners", Json::array()}, {"notices", Json::array()}};
    return answer.dump();
  }
  return Handle(*command).dump();
}

// Turns CommandError and the JSON library's own exceptions, such as a wrong type inside a saved
// board, into refused commands. Other exceptions pass through to the caller.
Json EngineSession::Handle(const Json& command) {
  // What the ports recorded belongs to one command; a long session keeps nothing.
  ports_.board.banners.clear();
  ports_.sound.played.clear();
  ports_.events.events.clear();
  ports_.popups.shown.clear();
  notices_.clear();
  Json answer = Json::object();
  answer["ok"] = true;
  try {
    if (!command.is_object()) throw CommandError("a command must be a JSON object");
    const Json& name = Member(command, "cmd");
    if (!name.is_string()) throw CommandError("\"cmd\" must be a text");
    auto it = handlers_.find(name.get<std::string>());
    if (it == handlers_.end()) throw CommandError("unknown command \"" + name.get<std::string>() + "\"");
    it->second(command, answer);
  } catch (const CommandError& e) {
    // Replaces the whole answer, so fields a handler had already filled in are dropped. Banners
    // and notices are still added below.
    answer = Json{{"ok", false}, {"error", e.what()}};
  } catch (const nlohmann::json::exception& e) {
    answer = Json{{"ok", false}, {"error", std::string("bad value: ") + e.what()}};
  }
  answer["banners"] = ports_.board.banners;
  answer["notices"] = notices_;
  return answer;
}

// Runs the delayed calls at once instead of waiting for their time. If they do not come to an end,
// that is logged and the command still answers.
void EngineSession::Settle() {
  if (!ports_.scheduler.RunUntilIdle()) LogError("spider-engine: delayed calls never settled");
}

// The range check comes before the cast, so an id beyond 32 bits is refused instead of being cut
// down to some other card's id.
int32_t EngineSession::CardArg(const Json& command, const char* name) const {
  const int64_t id = IntMember(command, name, INT32_MIN, INT32_MAX);
  if (!model_.FindCard(static_cast<int32_t>(id)))
    throw CommandError("unknown card id " + std::to_string(id));
  return static_cast<int32_t>(id);
}

// Valid piles run from 0 to the pile count less one: with ten piles, both -1 and 10 are refused.
int32_t EngineSession::PileArg(const Json& command, const char* name) const {
  const int64_t pile = IntMember(command, name, INT32_MIN, INT32_MAX);
  if (pile < 0 || pile >= model_.GetTotalPile()) throw CommandError("no pile " + std::to_string(pile));
  return static_cast<int32_t>(pile);
}

// Uses the first of "ListCard", "path" and "deskData" that is present and ignores the others.
void EngineSession::Load(const Json& command, Json& answer) {
  // The mode and the map path change before the map is read; a refused load puts them back.
  const GameState before = model_.gameState;
  bool loaded = false;
  if (command.contains("ListCard")) {
    const Json& list = command["ListCard"];
    if (!list.is_array()) throw CommandError("\"ListCard\" must be a list of integers");
    std::vector<int32_t> cards;
    for (const Json& v : list) {
      const auto card = JsonInteger(v, INT32_MIN, INT32_MAX);
      if (!card) throw CommandError("\"ListCard\" must be a list of integers");
      cards.push_back(static_cast<int32_t>(*card));
    }
    // Mode changes come only after the input is checked. The exceptions thrown above skip the
    // rollback further down, so a check placed after this line would leave the mode changed.
    model_.gameState.ChangeToClassic();
    loaded = controller_.LoadListCard(cards, "ListCard");
  } else if (command.contains("path")) {
    const Json& path = command["path"];
    if (!path.is_string()) throw CommandError("\"path\" must be a text");
    // This count hides the saved game state of the same name inside this branch. No result is
    // taken from the load by path, so a new notice is what marks it as failed.
    const size_t before = notices_.size();
    model_.gameState.ChangeToClassic();
    controller_.LoadMapWithPath(path.get<std::string>());
    loaded = notices_.size() == before;
  } else if (command.contains("deskData")) {
    // A board in the saved-game form, as "state" answers it, and its undo history when given:
    // both checked before they replace the game.
    DeckData deck = command["deskData"].get<DeckData>();
    // Stays empty when no history is sent, so loading a bare board also clears the undo steps.
    std::vector<StepUserMove> history;
    if (command.contains("moveHistory")) history = command["moveHistory"].get<std::vector<StepUserMove>>();
    const int32_t totalPile = model_.Settings().TotalPile;
    if (auto broken = CheckDeckData(deck, totalPile); !broken.empty()) throw CommandError("board refused: " + broken);
    // The history is checked against the board, so the board has to pass its own check first.
    if (auto broken = CheckMoveHistory(deck, history, totalPile); !broken.empty())
      throw CommandError("undo history refused: " + broken);
    model_.gameState.ChangeToClassic();
    model_.SetDeskData(deck);
    model_.gameState.moveHistory = std::move(history);
    loaded = true;
  } else {
    throw CommandError("load needs \"ListCard\", \"path\" or \"deskData\"");
  }
  if (!loaded) {
    model_.gameState = before;
    // Notices are cleared at the start of every command, so the last one here stems from this load
    // and gives the reason.
    throw CommandError(notices_.empty() ? "map refused" : notices_.back());
  }
  ports_.board.LoadUIGamePlay();
  answer["cards"] = model_.dicCard.size();
}

void EngineSession::Stage(const Json& command, Json& answer) {
  const int64_t stage = IntMember(command, "stage", 0, 100000);
  // Without a seed the random source restarts at 0, so repeating the command starts from the same
  // random state.
  dealRandom_ = RandomSource(command.contains("seed") ? SeedMember(command) : 0);
  controller_.RequestLoadNewDealStage(static_cast<int32_t>(stage));
  Settle();
  answer["cards"] = model_.dicCard.size();
}

// The next prepared classic deal of the suit setting, as the new-game button deals it.
void EngineSession::NewDeal(const Json& command, Json& answer) {
  // The new-game press counts the deal and picks the map before the map is read; a deal that
  // cannot be read puts the count, the mode and the random source back.
  const RandomSource random = dealRandom_;
  const GameState game = model_.gameState;
  const int32_t played = model_.totalDealPlayed();
  // Without a seed the source carries on from the previous deal, unlike Stage, which restarts it.
  if (command.contains("seed")) dealRandom_ = RandomSource(SeedMember(command));
  const size_t before = notices_.size();
  controller_.RequestLoadNewDeal();
  Settle();
  // Compared only after Settle, so a notice raised by a delayed call counts as well. Any new
  // notice is taken as a failed deal.
  if (notices_.size() != before) {
    dealRandom_ = random;
    model_.gameState = game;
    model_.SetTotalDealPlayed(played);
    throw CommandError(notices_.back());
  }
  answer["NameMap"] = model_.gameState.NameMap;
  answer["Winrate"] = model_.gameState.Winrate;
  answer["cards"] = model_.dicCard.size();
}

void EngineSession::Set(const Json& command, Json& answer) {
  const Json& name = Member(command, "name");
  const Json& value = Member(command, "value");
  if (!name.is_string()) throw CommandError("\"name\" must be a text");
  const std::string option = name.get<std::string>();
  if (option == "typeMap") {
    const int64_t type = IntMember(command, "value", 1, 4);
    // The range check above lets 3 through, so it is refused here.
    if (type != 1 && type != 2 && type != 4) throw CommandError("typeMap must be 1, 2 or 4");
    model_.ChangeTypeMap(static_cast<int32_t>(type));
    answer["value"] = type;
    return;
  }
  // Maps each option name to the model's setter. Another on/off option needs just a row here,
  // provided its setter takes a single bool.
  static const std::map<std::string, void (GameModel::*)(bool)> kOptions = {
      {"isUnrestrictedDeal", &GameModel::ChangeUnrestrictedDeal},
      {"isUnrestrictedUndo", &GameModel::ChangeUnrestrictedUndo},
      {"isAutoHints", &GameModel::ChangeAutoHints},
      {"isAutoComplete", &GameModel::ChangeAutoComplete},
      {"isSoundOn", &GameModel::ChangeSound},
      {"isLeftHandedOn", &GameModel::ChangeLeftHanded},
  };
  auto it = kOptions.find(option);
  if (it == kOptions.end()) throw CommandError("unknown option \"" + option + "\"");
  // Only a real JSON boolean is accepted; 1 or "true" is refused before the setter runs.
  if (!value.is_boolean()) throw CommandError("\"value\" must be true or false");
  (model_.*(it->second))(value.get<bool>());
  answer["value"] = value;
}

// Both arguments are checked before anything moves. A drop that is turned down is not an error:
// "ok" stays true and "accepted" is false.
void EngineSession::Move(const Json& command, Json& answer) {
  const int32_t card = CardArg(command, "card");
  const int32_t pile = PileArg(command, "pile");
  const bool accepted = actions_.DropCard(card, {pile});
  Settle();
  answer["accepted"] = accepted;
}

void EngineSession::Tap(const Json& command, Json& answer) {
  const int32_t target = actions_.TapCard(CardArg(command, "card"));
  Settle();
  answer["target"] = target;
}

void EngineSession::Deal(const Json&, Json& answer) {
  auto dealt = actions_.TapStock();
  Settle();
  answer["dealt"] = dealt;
}

// Success is read from the history getting shorter. With an empty history the count cannot fall
// below 0, so "undone" is false.
void EngineSession::Undo(const Json&, Json& answer) {
  const size_t before = model_.gameState.moveHistory.size();
  actions_.PressUndo();
  Settle();
  answer["undone"] = model_.gameState.moveHistory.size() < before;
}

// Only reads the model. "deskData" and "moveHistory" have the form Load takes under the same
// names, so a client can store this answer and send those two back later.
void EngineSession::State(const Json&, Json& answer) {
  answer["deskData"] = model_.deskData;
  answer["MyResult"] = model_.MyResult;
  answer["totalStockDeck"] = model_.totalStockDeck;
  answer["moveHistory"] = model_.gameState.moveHistory;
  answer["won"] = model_.IsWinGame();
  answer["autoCompleteOffered"] = model_.ActiveAutoComplete;
  const GameState& game = model_.gameState;
  answer["mode"] = {{"isDailyChallenge", game.isDailyChallenge}, {"stage", game.stage}, {"NameMap", game.NameMap},
                    {"ReplayMapString", game.ReplayMapString}, {"TrackingGameMode", game.TrackingGameMode}};
}

// Sees only popups recorded during the current command, since Handle clears them, so the
// controller must be asked first and settled before this is called.
bool EngineSession::ShuffleOffered() const {
  for (const auto& shown : ports_.popups.shown)
    if (shown.type == PopupType::Popup_StuckWithAds || shown.type == PopupType::Popup_StuckWithMagicStick) return true;
  return false;
}

void EngineSession::Hint(const Json&, Json& answer) {
  // Handle does not clear these three, so without the resets an earlier hint would be reported
  // again.
  ports_.board.hints.clear();
  ports_.board.flashedPiles.clear();
  ports_.board.stockFlashed = false;
  actions_.PressHint();
  Settle();
  answer["hints"] = ports_.board.hints;
  answer["flashPiles"] = ports_.board.flashedPiles;
  answer["flashStock"] = ports_.board.stockFlashed;
  answer["shuffleOffered"] = ShuffleOffered();
}

void EngineSession::AutoHint(const Json&, Json& answer) {
  // Kept between commands unless cleared here, like the recordings in Hint.
  ports_.board.autoHints.clear();
  controller_.RequestAutoHint();
  answer["autoHints"] = ports_.board.autoHints;
}

void EngineSession::Idle(const Json& command, Json& answer) {
  const Json& seconds = Member(command, "seconds");
  if (!seconds.is_number() || seconds.get<double>() < 0 || seconds.get<double>() > 3600)
    throw CommandError("\"seconds\" must be a number from 0 to 3600");
  ports_.board.autoHints.clear();
  constexpr float kFrame = 1.0f / 60;
  // Feeds the time in as frames of a sixtieth of a second, as a running game would: 1 second makes
  // 60 calls, 0 makes none and the limit of 3600 makes 216000. Delayed calls run only after the
  // last frame.
  for (double t = 0; t < seconds.get<double>(); t += kFrame) controller_.UpdateTimeInteractGame(kFrame);
  Settle();
  if (!ports_.board.autoHints.empty()) answer["autoHints"] = ports_.board.autoHints;
  answer["TimeInteractGame"] = model_.TimeInteractGame;
}

void EngineSession::Stuck(const Json&, Json& answer) {
  controller_.RecheckStuck(false);
  Settle();
  answer["shuffleOffered"] = ShuffleOffered();
}

void EngineSession::Shuffle(const Json& command, Json& answer) {
  // Read before anything else, so a bad seed is refused before the offer is made.
  const auto seed = command.contains("seed") ? std::optional(SeedMember(command)) : std::nullopt;
  if (model_.GetItemAmount(ItemName::MAGIC_STICK) < 1)
    throw CommandError("no magic stick in the wallet (add one with the item command)");
  controller_.AskToShuffling();
  const auto* offer = ports_.popups.Last(PopupType::Popup_StuckWithMagicStick);
  if (!offer || !offer->data.onYes) throw CommandError("no shuffle offer");
  // The callback is copied out of the recorded popup, so it stays valid even if running it records
  // further popups.
  const Action accept = offer->data.onYes;
  // Set after the offer and right before accepting, so random draws made while offering cannot
  // shift a seeded shuffle.
  if (seed) controller_.Random() = RandomSource(*seed);
  accept();
  // The plan is copied into JSON before Settle, so the delayed calls cannot alter what is
  // reported.
  Json moves = Json::array();
  for (const auto& m : controller_.LastShufflePlan())
    moves.push_back({{"CardId", m.CardId}, {"OldChild", m.OldChild}, {"Index", m.Index}, {"TargetPile", m.TargetPile}});
  Settle();
  answer["moves"] = moves;
  answer["sticks"] = model_.GetItemAmount(ItemName::MAGIC_STICK);
}

void EngineSession::Item(const Json& command, Json& answer) {
  const Json& id = Member(command, "id");
  if (!id.is_string()) throw CommandError("\"id\" must be a text");
  const std::string item = id.get<std::string>();
  if (item != ItemName::COIN && item != ItemName::MAGIC_STICK && item != ItemName::STAR_USED)
    throw CommandError("unknown item \"" + item + "\"");
  // The limits keep the negation and the narrowing to 32 bits below from overflowing. An "add" of
  // -5 becomes a request to take away 5, and 0 goes the adding way.
  const int64_t add = IntMember(command, "add", -1000000, 1000000);
  if (add >= 0)
    controller_.RequestAddItem(item, static_cast<int32_t>(add));
  else
    controller_.RequestMinusItem(item, static_cast<int32_t>(-add));
  answer["value"] = model_.GetItemAmount(item);
}

void EngineSession::AutoComplete(const Json&, Json& answer) {
  // Tests the same flag that State reports as "autoCompleteOffered", so a client can look there
  // first.
  if (!model_.ActiveAutoComplete) throw CommandError("auto-complete is not offered on this board");
  actions_.PressAutoComplete();
  Settle();
  answer["won"] = model_.IsWinGame();
}

void EngineSession::Result(const Json&, Json& answer) {
  answer["MyResult"] = model_.MyResult;
  answer["bonusScore"] = model_.bonusScore;
  answer["finalScore"] = model_.finalScore;
  answer["TotalWinningStreak"] = model_.TotalWinningStreak;
  answer["TotalLosingStreak"] = model_.TotalLosingStreak;
  answer["totalDealWin"] = model_.totalDealWin();
  // Entries carry no stage number; a stage is known only by its position, which follows the
  // model's list.
  Json stages = Json::array();
  for (const auto& stage : model_.stageBestScore) stages.push_back({{"bestScore", stage.bestScore}, {"star", stage.star}});
  answer["stageBestScore"] = stages;
}

}  // namespace spider
