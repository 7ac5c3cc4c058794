#pragma once

#include <stdexcept>
#include <string>

#include "core/json_input.h"
#include "core/record_json.h"
#include "profile/profile_codec.h"

namespace spider {

// How a record becomes compact JSON and back: by field name through nlohmann, or through
// the streaming codec for the large save records (the same text either way).
template <typename T>
struct RecordCodec {
  static std::string Write(const T& obj) {
    const Json json = obj;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  static T Read(const std::string& text) {
    std::string error;
    auto json = ParseJsonInput<Json>(text, &error);
    if (!json) throw std::runtime_error(error);
    T obj{};
    from_json(*json, obj);
    return obj;
  }
};

template <>
struct RecordCodec<ProfileData> {
  static std::string Write(const ProfileData& v) { return ProfileDataToJson(v); }
  static ProfileData Read(const std::string& text) { return ProfileDataFromJson(text); }
};
template <>
struct RecordCodec<DeckData> {
  static std::string Write(const DeckData& v) { return DeckDataToJson(v); }
  static DeckData Read(const std::string& text) { return DeckDataFromJson(text); }
};
template <>
struct RecordCodec<GameState> {
  static std::string Write(const GameState& v) { return GameStateToJson(v); }
  static GameState Read(const std::string& text) { return GameStateFromJson(text); }
};
template <>
struct RecordCodec<ResultData> {
  static std::string Write(const ResultData& v) { return ResultDataToJson(v); }
  static ResultData Read(const std::string& text) { return ResultDataFromJson(text); }
};

template <>
struct RecordCodec<DataChallengeYear> {
  static std::string Write(const DataChallengeYear& v) { return DataChallengeYearToJson(v); }
  static DataChallengeYear Read(const std::string& text) { return DataChallengeYearFromJson(text); }
};

// Records as JSON by field name, members in declaration order.
class JsonService {
 public:
  // Compact unless isPrettyPrint; text that is not valid UTF-8 is written with replacement
  // characters rather than refused.
  template <typename T>
  static std::string ToJson(const T& obj, bool isPrettyPrint) {
    if (!isPrettyPrint) return RecordCodec<T>::Write(obj);
    const Json json = obj;
    return json.dump(2, ' ', false, Json::error_handler_t::replace);
  }
  // Members missing from the text keep the record's defaults; malformed text or a value of
  // the wrong type throws (a std::exception).
  template <typename T>
  static T ToObject(const std::string& text) {
    return RecordCodec<T>::Read(text);
  }
};

}  // namespace spider
