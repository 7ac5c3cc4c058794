#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "core/player_actions.h"
#include "core/record_json.h"
#include "deals/handle_text_file.h"
#include "deals/new_deal_config.h"
#include "deals/resource_store.h"

namespace spider {

// One game played over JSON commands with the instant ports: every command runs the whole
// protocol a player's input would start, including its delayed steps, before it answers.
class EngineSession {
 public:
  explicit EngineSession(const std::string& contentDir);

  // One command line in, one answer line out; never throws.
  std::string HandleLine(const std::string& line);
  Json Handle(const Json& command);

  GameModel& Model() { return model_; }
  GameController& Controller() { return controller_; }

 private:
  using Handler = std::function<void(const Json& command, Json& answer)>;

  void Settle();
  ControllerPorts Ports();
  int32_t CardArg(const Json& command, const char* name) const;
  int32_t PileArg(const Json& command, const char* name) const;

  void Load(const Json& command, Json& answer);
  void Stage(const Json& command, Json& answer);
  void NewDeal(const Json& command, Json& answer);
  void Set(const Json& command, Json& answer);
  void Move(const Json& command, Json& answer);
  void Tap(const Json& command, Json& answer);
  void Deal(const Json& command, Json& answer);
  void Undo(const Json& command, Json& answer);
  void State(const Json& command, Json& answer);
  void Hint(const Json& command, Json& answer);
  void AutoHint(const Json& command, Json& answer);
  void Idle(const Json& command, Json& answer);
  void Stuck(const Json& command, Json& answer);
  void Shuffle(const Json& command, Json& answer);
  void Item(const Json& command, Json& answer);
  void AutoComplete(const Json& command, Json& answer);
  void Result(const Json& command, Json& answer);
  // Whether the command has offered a shuffle so far.
  bool ShuffleOffered() const;

  FolderResourceStore store_;
  MemoryPreferences preferences_;
  InstantPorts ports_;
  GameModel model_;
  LevelMapLoader maps_;
  RandomSource dealRandom_;
  NewDealConfigManager newDeals_;
  GameController controller_;
  PlayerActions actions_;
  std::vector<std::string> notices_;
  std::map<std::string, Handler> handlers_;
};

// The settings of the content folder, or the built-in ones (with a warning) when it has none.
SettingConfigManager LoadSettings(const IResourceStore& store);

}  // namespace spider
