#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace spider {

class ProfileModel;
class GameModel;

// A hosted JSON tree: read the value at a path, and replace the values at several paths in
// one update. Answers come on the main loop.
class ICloudTree {
 public:
  virtual ~ICloudTree() = default;
  struct ReadResult {
    bool ok = false;       // false: the read failed (error says why)
    bool finished = true;  // false: it never ended (cancelled)
    nlohmann::json value;  // null: nothing at the path
    std::string error;
  };
  virtual void Read(const std::string& path, std::function<void(const ReadResult&)> done) = 0;
  virtual void Update(const std::map<std::string, nlohmann::json>& values, std::function<void(bool ok)> done) = 0;
};

// The copy of the player's progress kept in the cloud tree.
struct saveUserProfile {
  int32_t trophy = 0;
  int32_t lv = 1;
  int32_t exp = 0;
  std::string ToJson() const;
  // Members missing or not whole numbers keep their defaults.
  static saveUserProfile FromJson(const std::string& text);
};

struct userProfile {
  std::string data;
  nlohmann::json ToDictionary() const { return {{"data", data}}; }
};

// The merge of the cloud copy with the local values, so that neither side loses progress.
saveUserProfile MergeProfile(const saveUserProfile& cloud, const saveUserProfile& local);

// At each sign-in: reads "up1/<player id>", merges it with the local trophies, level and
// experience, applies the result and writes it back.
class CloudDatabaseManager {
 public:
  // The local side: read and apply the player's figures.
  struct Local {
    std::function<saveUserProfile()> read;
    std::function<void(const saveUserProfile&)> apply;
  };
  CloudDatabaseManager(ICloudTree& tree, Local local);

  // analyticsDoneInit / analyticsReady: the start-up flags it waits for.
  void LoadUserProfile(const std::string& playerId);
  void PushUserProfile(const std::string& data, const std::string& userID);
  void DeleteUserProfile(const std::string& playerId);
  // Once a frame: the wait for the analytics start-up.
  void Update();

  std::function<bool()> analyticsDoneInit, analyticsReady;
  std::function<void()> LoadUserProfileSuccess;

 private:
  void Read(const std::string& playerId);

  ICloudTree& tree_;
  Local local_;
  std::string waitingFor_;
  bool waitFrame_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~CloudDatabaseManager() { *alive_ = false; }
};

// Wires a ProfileModel and its GameModel as the local side.
CloudDatabaseManager::Local ProfileLocalSide(ProfileModel& profile);

}  // namespace spider
