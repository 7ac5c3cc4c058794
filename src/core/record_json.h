#pragma once

// JSON of the board and game records by field name, members in declaration order. Reading
// makes new card records; a value of the wrong type throws nlohmann::json::exception.

#include <nlohmann/json.hpp>

#include "core/deck_data.h"
#include "core/game_state.h"
#include "core/hint_data.h"
#include "core/result_data.h"

namespace spider {

using Json = nlohmann::ordered_json;

void to_json(Json& j, const CardData& v);
void from_json(const Json& j, CardData& v);
void to_json(Json& j, const PileData& v);
void from_json(const Json& j, PileData& v);
void to_json(Json& j, const StockData& v);
void from_json(const Json& j, StockData& v);
void to_json(Json& j, const Foundation& v);
void from_json(const Json& j, Foundation& v);
void to_json(Json& j, const DeckData& v);
void from_json(const Json& j, DeckData& v);
void to_json(Json& j, const StickMagicData& v);
void from_json(const Json& j, StickMagicData& v);
void to_json(Json& j, const StepUserMove& v);
void from_json(const Json& j, StepUserMove& v);
void to_json(Json& j, const StageModel& v);
void from_json(const Json& j, StageModel& v);
void to_json(Json& j, const GameState& v);
void from_json(const Json& j, GameState& v);
void to_json(Json& j, const ResultData& v);
void from_json(const Json& j, ResultData& v);
void to_json(Json& j, const HintData& v);
void from_json(const Json& j, HintData& v);
void to_json(Json& j, const AutoHintData& v);
void to_json(Json& j, const StepData& v);

}  // namespace spider
