/*
 * Binds the game's records to nlohmann's conversions, so that assigning a record to a Json, or
 * calling get on one, runs through one generic writer and reader. Each to_json hands the record to
 * record_json::Write; each from_json goes through RecordFromJson, which resets the target before
 * reading. The functions sit in the namespace of the records because the library finds them by
 * argument-dependent lookup.
 */
#include "core/record_json.h"

namespace spider {

void to_json(Json& j, const CardData& v) { j = record_json::Write(v); }
// The last argument is the name an error message quotes when the value itself is not an object, as
// in "a card" must be an object. Errors deeper inside name the member instead.
void from_json(const Json& j, CardData& v) { RecordFromJson(j, v, "a card"); }
void to_json(Json& j, const PileData& v) { j = record_json::Write(v); }
void from_json(const Json& j, PileData& v) { RecordFromJson(j, v, "a pile"); }
void to_json(Json& j, const StockData& v) { j = record_json::Write(v); }
void from_json(const Json& j, StockData& v) { RecordFromJson(j, v, "the stock"); }
void to_json(Json& j, const Foundation& v) { j = record_json::Write(v); }
void from_json(const Json& j, Foundation& v) { RecordFromJson(j, v, "a foundation slot"); }
void to_json(Json& j, const DeckData& v) { j = record_json::Write(v); }
void from_json(const Json& j, DeckData& v) { RecordFromJson(j, v, "a board"); }
void to_json(Json& j, const StickMagicData& v) { j = record_json::Write(v); }
void from_json(const Json& j, StickMagicData& v) { RecordFromJson(j, v, "a shuffle record"); }
void to_json(Json& j, const StepUserMove& v) { j = record_json::Write(v); }
void from_json(const Json& j, StepUserMove& v) { RecordFromJson(j, v, "an undo record"); }
void to_json(Json& j, const StageModel& v) { j = record_json::Write(v); }
void from_json(const Json& j, StageModel& v) { RecordFromJson(j, v, "a stage size"); }
void to_json(Json& j, const GameState& v) { j = record_json::Write(v); }
void from_json(const Json& j, GameState& v) { RecordFromJson(j, v, "a game state"); }
void to_json(Json& j, const ResultData& v) { j = record_json::Write(v); }
void from_json(const Json& j, ResultData& v) { RecordFromJson(j, v, "a result"); }
void to_json(Json& j, const HintData& v) { j = record_json::Write(v); }
void from_json(const Json& j, HintData& v) { RecordFromJson(j, v, "a hint"); }
// AutoHintData and StepData have no from_json: they are written but not read back through these
// conversions.
void to_json(Json& j, const AutoHintData& v) { j = record_json::Write(v); }
void to_json(Json& j, const StepData& v) { j = record_json::Write(v); }
void to_json(Json& j, const Stage& v) { j = record_json::Write(v); }
void from_json(const Json& j, Stage& v) { RecordFromJson(j, v, "a stage"); }

}  // namespace spider
