/*
 * Moves the player's state between the saved profile record, the game model and the preferences.
 * LoadProfileData opens the service, copies plain fields and the wallet and builds the calendar;
 * for a returning player ParseProfileDataToModel then restores the best scores and the game in
 * progress, which the record holds as JSON texts. SaveProfileUser goes the opposite way. Trophies
 * have no copy here: they are read and changed in the service's record, so they need a loaded
 * profile.
 */
#include "profile/profile_model.h"

#include <algorithm>

#include "base/log.h"
#include "core/board_check.h"

namespace spider {

namespace {
// A saved text that does not read leaves its target as it was.
template <typename T>
bool ReadEmbedded(const std::optional<std::string>& text, const char* name, T& target) {
  // Absent and empty both mean that nothing was saved, so neither is logged.
  if (!text || text->empty()) return false;
  try {
    // The text is parsed in full before the assignment, so a throw cannot leave the target half
    // filled.
    target = JsonService::ToObject<T>(*text);
    return true;
  } catch (const std::exception& e) {
    LogError(std::string("Profile: the saved ") + name + " does not read (" + e.what() + "), left as it was");
    return false;
  }
}
// A saved board the rules can play: faces in range, ids unique, piles in order.
bool IsPlayableSavedBoard(const DeckData& deck, int32_t totalPile) {
  // A deck without cards passes before the pile count is looked at.
  if (deck.IsNoneCard()) return true;
  if (static_cast<int32_t>(deck.ListPile.size()) != totalPile || deck.ListFoundation.size() > kFoundationSlots)
    return false;
  // Shared by piles, stock and foundations, so an id may occur once on the whole board.
  std::vector<bool> seen;
  const auto fine = [&](const std::vector<CardRef>& cards) {
    for (const auto& card : cards) {
      // Must come before the resize: a negative id would turn into a huge size, and the limit of
      // 1000 keeps the list at 1001 entries or fewer.
      if (card->NumberID < 0 || card->NumberID > 51 || card->ID < 0 || card->ID > 1000) return false;
      // Grows on demand: id 7 on an empty list makes it 8 long, the new entries false.
      if (seen.size() <= static_cast<size_t>(card->ID)) seen.resize(card->ID + 1);
      if (seen[card->ID]) return false;
      seen[card->ID] = true;
    }
    return true;
  };
  // Each pile's Id must equal its position in the list.
  for (int32_t p = 0; p < totalPile; ++p)
    if (deck.ListPile[p].Id != p || !fine(deck.ListPile[p].ListCardInPile)) return false;
  if (!fine(deck.CardStock.ListCardInStock)) return false;
  for (const auto& slot : deck.ListFoundation)
    if (!fine(slot.ListCard)) return false;
  return true;
}
}  // namespace

// The parameter has been moved into options_, so the body reads the device id from the member. No
// save file is opened here; that waits for LoadProfileData.
ProfileModel::ProfileModel(GameModel& model, const LevelUserConfigManager& levels, const TitlesData& titles,
                           ProfileOptions options, LocalDateTime today)
    : model_(model),
      preferences_(model.Preferences()),
      levels_(levels),
      titles_(titles),
      options_(std::move(options)),
      today_(today) {
  // The best result is read by the model itself when it is made.
  idUser = options_.deviceId;
  userName = preferences_.GetString(ProfileKey::Name, "");
}

// LoadProfileData has filled calendar_ by the time it returns, so the new player's branch may use
// it unchecked. A new player gets a fresh calendar, while a returning one has it loaded at the end
// of ParseProfileDataToModel.
void ProfileModel::RequestLoadLocalProfileUser(GameController* controller) {
  if (LoadProfileData()) {
    calendar_->Create();
  } else {
    ParseProfileDataToModel();
  }
  if (controller) controller->OnRenewNotifyTheme.Raise();
}

bool ProfileModel::LoadProfileData() {
  service_ = std::make_unique<ProfileService>(options_.dataFolder, preferences_, EncryptionUtil(options_.passPhrase));
  // Init also marks the player as known, so a second load with the same preferences takes the
  // returning player's path.
  IsNewUser = service_->Init();
  ProfileData& data = service_->Profile();
  // The preference flag decides, not the file: a profile found on disk without the flag is renewed
  // as well.
  if (IsNewUser) {
    data.Renew();
    InitDataUser(1, 0);
  } else {
    // A record made because its file was missing has level 0; levels count from 1.
    data.Level = std::clamp(data.Level, 1, MaxLevel());
    InitDataUser(data.Level, data.Exp);
  }
  // Has to run before the lists are copied below, so that the model gets the filled-in ids.
  FixDataUser(data);
  model_.idFontCardSelected = data.IdFontCardSelected;
  model_.idThemeSelected = data.IdThemeSelected;
  model_.idBackCardSelected = data.IdBackcardSelected;
  model_.ListThemeSeen = data.ListThemeSeen;
  idTitleSelected = data.IdTitleSelected;
  idAvataSelected = data.IdAvatarSelected;
  isNewNotiTitle = data.IsNewNotiTitle;
  model_.idThemes = data.IdThemes;
  model_.idFCards = data.IdFCards;
  model_.idBCards = data.IdBCards;
  model_.items.clear();
  itemOrder_.clear();
  for (const auto& item : data.Items) {
    // Tested before the assignment below inserts the id. A repeated id keeps its first place and
    // its last number: a 3, b 1, a 5 gives the order a, b with a at 5.
    if (!model_.items.count(item.itemid)) itemOrder_.push_back(item.itemid);
    // Files from before the wallet's floor may hold debts; the wallet holds none.
    model_.items[item.itemid] = std::max<int32_t>(item.number, 0);
  }
  // Built after the service because it is given that service's year record; a reload replaces
  // both.
  calendar_.emplace(service_->DailyChallengeYear(), today_);
  return IsNewUser;
}

void ProfileModel::ParseProfileDataToModel() {
  ProfileData& data = service_->Profile();
  InitDataUser(data.Level, data.Exp);
  model_.highestResult = data.HighestResult;
  model_.stageBestScore = data.StageData;
  // A board that does not read or cannot be played takes its history and result with it.
  DeckData deck;
  // With no saved board there is nothing to refuse, so the result and game state are still read.
  const bool hasBoard = data.DeskDataJson && !data.DeskDataJson->empty();
  bool boardUsable = !hasBoard;
  // Read into a local deck, so the model's own board is replaced only after both checks have
  // passed.
  if (hasBoard && ReadEmbedded(data.DeskDataJson, "board", deck)) {
    boardUsable = IsPlayableSavedBoard(deck, model_.Settings().TotalPile);
    if (auto broken = CheckSavedBoard(deck, model_.Settings().TotalPile); boardUsable && !broken.empty()) {
      LogError("Profile: the saved board is refused (" + broken + ")");
      boardUsable = false;
    }
    if (boardUsable)
      model_.ReplaceDeckData(std::move(deck), false);
    else
      LogError("Profile: the saved board cannot be played, the game in progress is left out");
  }
  if (boardUsable) {
    // Follows the board's replacement, since the history check below compares the moves with
    // model_.deskData.
    ReadEmbedded(data.MyResultJson, "result", model_.MyResult);
    ReadEmbedded(data.GamestateJson, "game state", model_.gameState);
    // The undo history is outside input too: one that does not belong to the board is dropped
    // before play, so that an undo can never take the board apart.
    auto& history = model_.gameState.moveHistory;
    // An empty history needs no check. A refused one loses only its moves; the other game state
    // fields stay as read.
    if (auto broken = history.empty() ? std::string() : CheckMoveHistory(model_.deskData, history, model_.Settings().TotalPile);
        !broken.empty()) {
      LogError("Profile: the saved undo history is refused (" + broken + "), the game goes on without it");
      history.clear();
    }
  }
  if (levelUser > MaxLevel()) levelUser = MaxLevel();
  LoadDataDailyChallenge();
}

void ProfileModel::LoadDataDailyChallenge() {
  if (calendar_) calendar_->Load();
}

// Known ids come first, in file order, then the model's other items in the map's order. With the
// order a, b and items b and c, the lines are b, c. An id without an item gives no line but keeps
// its place in itemOrder_ should it return.
std::vector<Item> ProfileModel::WalletLines() const {
  std::vector<Item> lines;
  for (const auto& id : itemOrder_)
    if (auto it = model_.items.find(id); it != model_.items.end()) lines.push_back({id, it->second});
  for (const auto& [id, number] : model_.items)
    if (std::find(itemOrder_.begin(), itemOrder_.end(), id) == itemOrder_.end()) lines.push_back({id, number});
  return lines;
}

bool ProfileModel::SaveProfileUser(bool isSaveDataChallenge) {
  // With this flag at 1 nothing is written, yet the caller is told the save succeeded.
  if (preferences_.GetInt(ProfileKey::ForceDeleteProfile, 0) == 1) return true;
  if (!service_) {
    LogError("Profile: saved before it was loaded");
    return false;
  }
  // TotalTrophy and StarUsed are not copied below, so the record's own values are written back.
  ProfileData& data = service_->Profile();
  data.Level = levelUser;
  data.Exp = expUser;
  data.ListThemeSeen = model_.ListThemeSeen;
  data.IdThemeSelected = model_.idThemeSelected;
  data.IdBackcardSelected = model_.idBackCardSelected;
  data.IdFontCardSelected = model_.idFontCardSelected;
  data.IdThemes = model_.idThemes;
  data.IdFCards = model_.idFCards;
  data.IdBCards = model_.idBCards;
  data.Items = WalletLines();
  // New ids join the order here, as WalletLines is const; later saves then keep them in the same
  // place.
  for (const auto& item : data.Items)
    if (std::find(itemOrder_.begin(), itemOrder_.end(), item.itemid) == itemOrder_.end())
      itemOrder_.push_back(item.itemid);
  data.IdTitleSelected = idTitleSelected;
  data.IdAvatarSelected = idAvataSelected;
  data.IsNewNotiTitle = isNewNotiTitle;
  // These three become JSON texts inside the record, the form ReadEmbedded takes apart at the next
  // load.
  data.DeskDataJson = JsonService::ToJson(model_.deskData, false);
  data.MyResultJson = JsonService::ToJson(model_.MyResult, false);
  data.GamestateJson = JsonService::ToJson(model_.gameState, false);
  data.HighestResult = model_.highestResult;
  data.StageData = model_.stageBestScore;
  bool saved = service_->ForceSaveProfile();
  preferences_.SetString(ProfileKey::RuleNumberOfSuit, JsonService::ToJson(ruleNumberOfSuit, false));
  // The calendar's save stands left of && so that it runs even when the profile's has failed; the
  // result is true only if both succeeded.
  if (isSaveDataChallenge) saved = service_->ForceSaveDailyChallenge() && saved;
  return saved;
}

// Gives an empty list the id 0, so each kind has at least one owned entry. A list with other ids
// is left alone, even if 0 is not among them.
void ProfileModel::FixDataUser(ProfileData& data) {
  for (auto* owned : {&data.IdThemes, &data.IdFCards, &data.IdBCards})
    if (owned->empty()) owned->push_back(0);
}

void ProfileModel::InitDataUser(int32_t level, int32_t exp) {
  levelUser = level;
  expUser = exp;
}

void ProfileModel::SetTotalTrophy(int32_t value) {
  if (service_) service_->Profile().TotalTrophy = value;
}

// Changes the record in memory only; the file follows at the next save.
void ProfileModel::AddTrophy(int32_t value) {
  if (!service_) return;
  service_->Profile().TotalTrophy += value;
  Log("windaily");
}

void ProfileModel::ChangeOrientation(bool isPotrait) {
  model_.isPotrait = isPotrait;
  // Stored the other way round from the flag: 0 is portrait, 1 is not.
  preferences_.SetInt(PrefKey::Portrait, isPotrait ? 0 : 1);
}

void ProfileModel::ChangeOri(int32_t oriID) { preferences_.SetInt(PrefKey::Orientation, oriID); }

void ProfileModel::SetNameUser(const std::string& name) {
  userName = name;
  preferences_.SetString(ProfileKey::Name, name);
}

bool ProfileModel::IsTurnOnNotification() const { return preferences_.GetInt(ProfileKey::Notification, 0) == 1; }
void ProfileModel::TurnOnNotification() { preferences_.SetInt(ProfileKey::Notification, 1); }
void ProfileModel::RefuseTurnOnNotification() {
  preferences_.SetInt(ProfileKey::CountNotification, GetTimeRefusedTurnOnNotification() + 1);
}
int32_t ProfileModel::GetTimeRefusedTurnOnNotification() const {
  return preferences_.GetInt(ProfileKey::CountNotification, 0);
}
bool ProfileModel::IsRated() const { return preferences_.GetInt(ProfileKey::Rating, 0) != 0; }
// Goes by the key's presence, so an empty name set through SetNameUser counts as edited too.
bool ProfileModel::IsEditedName() const { return preferences_.HasKey(ProfileKey::Name); }

Vector3Int ProfileModel::GetLevelInfo() const { return {levelUser, expUser, levels_.RequirementOf(levelUser)}; }

// Both results hold level, experience and the level's requirement, before and after the gain. At
// the top level they are the level with two zeros, and the gain is dropped.
void ProfileModel::AddExpUser(int32_t value, Vector3Int& current, Vector3Int& next) {
  if (levelUser >= levels_.MaxLevelUser) {
    current = next = {levelUser, 0, 0};
    return;
  }
  current = GetLevelInfo();
  expUser += value;
  const int32_t required = levels_.RequirementOf(levelUser);
  // One level at most per gain, whatever remains.
  if (required > 0 && expUser >= required) {
    ++levelUser;
    expUser -= required;
    // Called once level and experience are updated, but before next is filled.
    if (OnLevelUp) OnLevelUp(levelUser);
  }
  next = GetLevelInfo();
}

void ProfileModel::SetNewTitle() {
  if (CheckUnLockNewTitle()) isNewNotiTitle = true;
}

bool ProfileModel::CheckUnLockNewTitle() const {
  // Matches the exact level only, so it must be asked at each new level; a title of a level
  // already passed is not found.
  return std::any_of(titles_.item.begin(), titles_.item.end(),
                     [&](const TitleUnit& t) { return t.levelUnLock == levelUser; });
}

std::string ProfileModel::GetAuToChangeTitleName() {
  const auto& titles = titles_.item;
  if (titles.empty()) return "";
  if (!preferences_.HasKey(ProfileKey::FirstAutochange)) {
    // Searches from the last title down, so with unlock levels 1, 5 and 10 a player at level 7
    // gets index 1. Stopping at 1 keeps the unsigned index from wrapping; title 0 is the fallback
    // and leaves idTitleSelected as it was.
    for (size_t i = titles.size() - 1; i >= 1; --i)
      if (titles[i].levelUnLock <= levelUser) {
        idTitleSelected = static_cast<int32_t>(i);
        return titles[i].title;
      }
    return titles[0].title;
  }
  if (idTitleSelected < 0 || idTitleSelected >= static_cast<int32_t>(titles.size())) return titles[0].title;
  return titles[idTitleSelected].title;
}

void ProfileModel::AddLevelUserForCheat(int32_t amount) {
  if (levelUser < levels_.MaxLevelUser) levelUser += amount;
}

void ProfileModel::CheatLevel(int32_t lv) {
  if (levelUser < levels_.MaxLevelUser) levelUser = lv;
}

bool ProfileModel::ChangeToday(const LocalDateTime& today) {
  // Only forward: a clock set back would otherwise replace this year's record mid-game.
  if (TicksFromDateTime(DateOnly(today)) <= TicksFromDateTime(DateOnly(today_))) return false;
  today_ = DateOnly(today);
  if (calendar_) calendar_->ChangeToday(today_);
  return true;
}

}  // namespace spider
