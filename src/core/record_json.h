/*
 * Turns records into JSON and back from a single field list per record: VisitFields hands the
 * members to a visitor, either a Writer that collects them in an object or a Reader that looks
 * them up in one. Write and Read start such a visit. WriteValue and ReadValue choose the treatment
 * of a member by its type at compile time and return to Write and Read for nested records, so the
 * recursion follows the shape of the data.
 */
#pragma once

// JSON of the records by field name, members in declaration order, through their field lists
// (record_fields.h). Reading makes new card records; members missing or null keep their
// defaults; a value of the wrong type, a number that does not fit its field or an enum
// number the enum lacks throws nlohmann::json::exception.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "core/record_fields.h"

namespace spider {

using Json = nlohmann::ordered_json;

namespace record_json {

// Throws the library's own exception type, so a caller that catches nlohmann::json::exception gets
// these refusals along with parse and type errors.
[[noreturn]] inline void Refuse(std::string_view name, const std::string& why) {
  throw Json::out_of_range::create(406, "\"" + std::string(name) + "\" " + why, nullptr);
}

// Declared ahead because the value functions below call Write and Read for nested records.
template <typename R>
Json Write(const R& record);
template <typename R>
void Read(const Json& j, R& record, std::string_view name);

template <typename T>
Json WriteValue(const T& m) {
  if constexpr (IsOptional<T>::value) {
    // An empty optional becomes null, which Reader::Find treats like a missing member.
    return m ? WriteValue(*m) : Json(nullptr);
  } else if constexpr (std::is_same_v<T, std::vector<CardRef>>) {
    // Writes the cards themselves, not the references, so each entry must point to a card. This
    // case has to come before the general vector one.
    Json list = Json::array();
    for (const auto& c : m) list.push_back(Write(*c));
    return list;
  } else if constexpr (IsVector<T>::value) {
    Json list = Json::array();
    for (const auto& e : m) list.push_back(WriteValue(e));
    return list;
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(m);
  } else {
    return Write(m);
  }
}

template <typename T>
void ReadValue(const Json& j, T& m, std::string_view name) {
  // Tested before the integers because std::is_integral also holds for bool.
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Refuse(name, "must be true or false");
    m = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(std::is_signed_v<T>, "record fields are signed");
    // The limits of T are the bounds, so an int32_t field takes 2147483647 and refuses 2147483648
    // instead of wrapping.
    const auto v = JsonInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!v) Refuse(name, "must be an integer that fits the field");
    m = static_cast<T>(*v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) Refuse(name, "must be a number");
    m = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) Refuse(name, "must be a text");
    m = j.get<std::string>();
  } else if constexpr (IsOptional<T>::value) {
    // Read into a plain value first, so m changes only after the value has passed.
    typename T::value_type value{};
    ReadValue(j, value, name);
    m = std::move(value);
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) Refuse(name, "must be a list");
    // The list replaces the old content. If an element is refused, the exception leaves the
    // earlier ones in m.
    m.clear();
    for (const auto& e : j) {
      if constexpr (std::is_same_v<T, std::vector<CardRef>>) {
        // Elements have no name of their own, so errors in them carry the name of the list.
        CardData card;
        Read(e, card, name);
        m.push_back(MakeCard(card));
      } else {
        typename T::value_type value{};
        ReadValue(e, value, name);
        m.push_back(std::move(value));
      }
    }
  } else {
    Read(j, m, name);
  }
}

class Writer {
 public:
  template <typename T>
  void Field(std::string_view name, const T& m) {
    // ordered_json keeps insertion order, so the order of the field list is the order in the
    // output.
    json.emplace(name, WriteValue(m));
  }
  // The unnamed argument is the highest enum number; it is there so that both visitors share one
  // signature, and only Reader checks it.
  template <typename E>
  void Enum(std::string_view name, const E& m, int32_t) {
    Field(name, static_cast<int32_t>(m));
  }
  template <typename T>
  void FieldIf(std::string_view name, const T& m, bool present) {
    // Leaves the member out altogether, where Field would write an empty optional as null.
    if (present) Field(name, m);
  }
  template <typename T, typename Format, typename Parse>
  void AsText(std::string_view name, const T& m, Format format, Parse) {
    Field(name, std::string(format(m)));
  }
  Json json = Json::object();
};

class Reader {
 public:
  explicit Reader(const Json& j) : j_(j) {}
  template <typename T>
  void Field(std::string_view name, T& m) {
    if (const Json* value = Find(name)) ReadValue(*value, m, name);
  }
  template <typename E>
  void Enum(std::string_view name, E& m, int32_t last) {
    // Starts from the current number, so a missing or null member keeps its value. With last = 3,
    // the numbers 0 to 3 pass while -1 and 4 are refused before the cast.
    int32_t value = static_cast<int32_t>(m);
    Field(name, value);
    if (value < 0 || value > last) Refuse(name, "is not one of its values");
    m = static_cast<E>(value);
  }
  // The flag describes the record being filled, not the JSON, so it is ignored here; Find decides
  // whether the member is present.
  template <typename T>
  void FieldIf(std::string_view name, T& m, bool) {
    Field(name, m);
  }
  template <typename T, typename Format, typename Parse>
  void AsText(std::string_view name, T& m, Format, Parse parse) {
    const Json* value = Find(name);
    if (!value) return;
    if (!value->is_string()) Refuse(name, "must be a text");
    // parse answers an empty result for text it cannot read, and the refusal then shows that text.
    auto parsed = parse(value->get<std::string>());
    if (!parsed) Refuse(name, "is not readable: " + ValidUtf8(value->get<std::string>()));
    m = *parsed;
  }

 private:
  const Json* Find(std::string_view name) const {
    auto it = j_.find(name);
    return it == j_.end() || it->is_null() ? nullptr : &*it;
  }
  // Held by reference: the Json must outlive the Reader.
  const Json& j_;
};

template <typename R>
Json Write(const R& record) {
  Writer w;
  VisitFields(record, w);
  // A member of a local is not moved implicitly; without std::move the whole tree would be copied.
  return std::move(w.json);
}

template <typename R>
void Read(const Json& j, R& record, std::string_view name) {
  if (!j.is_object()) Refuse(name, "must be an object");
  Reader r(j);
  VisitFields(record, r);
  // Runs once all members are in; nested records have had their own AfterRead by then.
  AfterRead(record);
}

}  // namespace record_json

// For the nlohmann conversions of a record: the whole record from j, from its defaults.
template <typename R>
void RecordFromJson(const Json& j, R& record, std::string_view what) {
  // Without the reset, members missing from j would keep what the record held before. A read that
  // throws leaves the record partly filled.
  record = R{};
  record_json::Read(j, record, what);
}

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
void to_json(Json& j, const Stage& v);
void from_json(const Json& j, Stage& v);

}  // namespace spider
