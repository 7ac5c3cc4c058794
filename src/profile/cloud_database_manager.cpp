/*
 * Keeps a player's trophies, level and experience in step between the local profile and a cloud
 * tree. A load waits for the analytics start-up if needed, reads the record, merges it with the
 * local values, applies the result locally and writes it back. Update has to be called each frame
 * for a delayed load to go ahead.
 */
#include "profile/cloud_database_manager.h"

#include "base/json_input.h"
#include "base/log.h"
#include "profile/profile_model.h"

namespace spider {

std::string saveUserProfile::ToJson() const {
  // Members in this order: trophy, lv, exp.
  nlohmann::ordered_json j;
  j["trophy"] = trophy;
  j["lv"] = lv;
  j["exp"] = exp;
  return j.dump();
}

saveUserProfile saveUserProfile::FromJson(const std::string& text) {
  saveUserProfile p;
  auto j = ParseJsonInput(text);
  if (!j || !j->is_object()) return p;
  auto take = [&](const char* name, int32_t& field) {
    // A missing or non-integer member leaves the field at its default, so a damaged record still
    // gives a usable profile.
    if (!j->contains(name)) return;
    const auto& v = (*j)[name];
    if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) field = v.get<int32_t>();
  };
  take("trophy", p.trophy);
  take("lv", p.lv);
  take("exp", p.exp);
  return p;
}

// Trophies take the larger value, but experience belongs to its level and travels with the higher
// one. Cloud lv 5, exp 10, trophy 3 against local lv 4, exp 90, trophy 7 gives lv 5, exp 10,
// trophy 7.
saveUserProfile MergeProfile(const saveUserProfile& cloud, const saveUserProfile& local) {
  saveUserProfile r;
  r.trophy = std::max(cloud.trophy, local.trophy);
  if (cloud.lv > local.lv) {
    r.lv = cloud.lv;
    r.exp = cloud.exp;
  } else if (cloud.lv == local.lv) {
    r.lv = local.lv;
    r.exp = std::max(cloud.exp, local.exp);
  } else {
    r.lv = local.lv;
    r.exp = local.exp;
  }
  return r;
}

CloudDatabaseManager::CloudDatabaseManager(ICloudTree& tree, Local local) : tree_(tree), local_(std::move(local)) {}

void CloudDatabaseManager::LoadUserProfile(const std::string& playerId) {
  if (playerId.empty()) return;
  if (analyticsDoneInit && !analyticsDoneInit()) {
    // One id is held, so a second load asked for while waiting replaces the first.
    waitingFor_ = playerId;
    waitFrame_ = false;
    return;
  }
  Read(playerId);
}

void CloudDatabaseManager::Update() {
  if (waitingFor_.empty()) return;
  if (!waitFrame_) {
    if (analyticsDoneInit && !analyticsDoneInit()) return;
    waitFrame_ = true;  // one frame more after the start-up ends
    return;
  }
  const std::string id = std::move(waitingFor_);
  // A moved-from string has no guaranteed value; clearing it stops the next Update from reading
  // again.
  waitingFor_.clear();
  Read(id);
}

void CloudDatabaseManager::Read(const std::string& playerId) {
  if (analyticsReady && !analyticsReady()) return;
  tree_.Read("up1/" + playerId, [this, alive = alive_, playerId](const ICloudTree::ReadResult& r) {
    // The closure holds its own copy of the flag, so this test comes before any member is touched.
    if (!*alive) return;
    if (!r.finished) return;
    // Leaving before the upload matters: unmerged local values could overwrite better ones in the
    // cloud.
    if (!r.ok) {
      LogError("LoadUserProfile IEnumerator error {}", r.error);
      return;
    }
    // Read when the reply arrives, so progress made during the request enters the merge.
    const saveUserProfile local = local_.read ? local_.read() : saveUserProfile{};
    saveUserProfile result;
    const bool record = r.value.is_object() && !r.value.empty();
    if (!record) {
      // With no record yet, the local profile becomes the first one and there is nothing to apply.
      result = local;
    } else {
      const auto& data = r.value.contains("data") && r.value["data"].is_string() ? r.value["data"].get<std::string>()
                                                                                  : std::string();
      result = MergeProfile(saveUserProfile::FromJson(data), local);
      if (local_.apply) local_.apply(result);
    }
    if (LoadUserProfileSuccess) LoadUserProfileSuccess();
    tree_.Update({{"/up1/" + playerId, userProfile{result.ToJson()}.ToDictionary()}}, nullptr);
  });
}

void CloudDatabaseManager::PushUserProfile(const std::string& data, const std::string& userID) {
  if (userID.empty()) return;
  tree_.Update({{"/up1/" + userID, userProfile{data}.ToDictionary()}}, nullptr);
}

void CloudDatabaseManager::DeleteUserProfile(const std::string& playerId) {
  // Overwrites the record with default values instead of removing it, so a later load still finds
  // a record and merges it with the local profile.
  PushUserProfile(saveUserProfile{}.ToJson(), playerId);
}

CloudDatabaseManager::Local ProfileLocalSide(ProfileModel& profile) {
  CloudDatabaseManager::Local l;
  // Both closures refer to profile, which must outlive the manager that holds them.
  l.read = [&profile] { return saveUserProfile{profile.TotalTrophy(), profile.levelUser, profile.expUser}; };
  l.apply = [&profile](const saveUserProfile& p) {
    profile.SetTotalTrophy(p.trophy);
    profile.levelUser = p.lv;
    profile.expUser = p.exp;
  };
  return l;
}

}  // namespace spider
