#pragma once

// The save records' JSON through the streaming writer and reader, walking the same field
// lists as record_json (core/record_fields.h), so the text is the same as the nlohmann form,
// byte for byte, without a document tree.

#include <string>
#include <string_view>

#include "core/deck_data.h"
#include "core/game_state.h"
#include "core/result_data.h"
#include "deals/daily_challenge.h"
#include "profile/profile_data.h"

namespace spider {

std::string ProfileDataToJson(const ProfileData& data);
std::string DeckDataToJson(const DeckData& deck);
std::string GameStateToJson(const GameState& state);
std::string ResultDataToJson(const ResultData& result);
std::string DataChallengeYearToJson(const DataChallengeYear& year);

// Members missing or null keep their defaults, unknown ones are skipped; malformed text or
// a value of the wrong kind throws JsonReadError.
ProfileData ProfileDataFromJson(std::string_view text);
DeckData DeckDataFromJson(std::string_view text);
GameState GameStateFromJson(std::string_view text);
ResultData ResultDataFromJson(std::string_view text);
DataChallengeYear DataChallengeYearFromJson(std::string_view text);

}  // namespace spider
