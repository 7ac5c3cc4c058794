// The save records written as JSON by the streaming writer, through their field lists.
#include "profile/profile_codec.h"

#include <type_traits>

#include "profile/fast_json.h"

namespace spider {

namespace {

// Declared ahead because WriteValue and WriteRecord call each other.
template <typename R>
void WriteRecord(JsonWriter& w, const R& record);

template <typename T>
void WriteValue(JsonWriter& w, const T& m) {
  // bool must be tested before the integral branch, since it is an integral type too and would
  // otherwise be written as a number.
  if constexpr (std::is_same_v<T, bool>) {
    w.Bool(m);
  } else if constexpr (std::is_integral_v<T>) {
    w.Int(m);
  } else if constexpr (std::is_floating_point_v<T>) {
    w.Double(m);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.String(m);
  } else if constexpr (IsOptional<T>::value) {
    // An empty optional becomes null, so its key stays in the text.
    if (m)
      WriteValue(w, *m);
    else
      w.Null();
  } else if constexpr (std::is_same_v<T, std::vector<CardRef>>) {
    // Each reference is followed unchecked, so the list must hold no empty one.
    w.StartArray();
    for (const auto& c : m) WriteRecord(w, *c);
    w.EndArray();
  } else if constexpr (IsVector<T>::value) {
    w.StartArray();
    for (const auto& e : m) WriteValue(w, e);
    w.EndArray();
  } else {
    WriteRecord(w, m);
  }
}

// The visitor that VisitFields calls for each field of a record. Members come out in the order of
// those calls, so reordering a field list changes the text.
class FieldWriter {
 public:
  explicit FieldWriter(JsonWriter& w) : w_(w) {}
  template <typename T>
  void Field(std::string_view name, const T& m) {
    // Whole numbers and flags have a one-step form: they are most of the undo history.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
      // Both branches have to give the same text; this one only saves the separate key and value
      // calls.
      w_.Member(name, m);
    } else {
      w_.Key(name);
      WriteValue(w_, m);
    }
  }
  template <typename E>
  void Enum(std::string_view name, const E& m, int32_t) {
    // The enum's number is what gets stored; the upper bound matters only when reading.
    w_.Member(name, static_cast<int32_t>(m));
  }
  template <typename T>
  void FieldIf(std::string_view name, const T& m, bool present) {
    // Unlike an empty optional, a field that isn't present leaves no key at all.
    if (present) Field(name, m);
  }
  template <typename T, typename Format, typename Parse>
  void AsText(std::string_view name, const T& m, Format format, Parse) {
    // Only format is used here; it must produce text that parse accepts on reading.
    w_.Key(name);
    w_.String(format(m));
  }

 private:
  JsonWriter& w_;
};

template <typename R>
void WriteRecord(JsonWriter& w, const R& record) {
  w.StartObject();
  FieldWriter fields(w);
  VisitFields(record, fields);
  w.EndObject();
}

// The writer's block closes before the return, so its destructor has run by the time the text is
// handed over.
template <typename T>
std::string ToText(const T& value, size_t reserve) {
  std::string out;
  out.reserve(reserve);
  {
    JsonWriter w(out);
    WriteRecord(w, value);
  }
  return out;
}

}  // namespace

std::string ProfileDataToJson(const ProfileData& data) {
  // A size estimate, not a limit: an eighth is added to each text for escapes, so 8000 bytes count
  // as 9000.
  size_t size = 1024;
  for (const auto* text : {&data.DeskDataJson, &data.MyResultJson, &data.GamestateJson})
    if (*text) size += (*text)->size() * 9 / 8;
  return ToText(data, size);
}
std::string DeckDataToJson(const DeckData& deck) { return ToText(deck, 16384); }
std::string GameStateToJson(const GameState& state) { return ToText(state, 512 + state.moveHistory.size() * 140); }
std::string ResultDataToJson(const ResultData& result) { return ToText(result, 128); }
std::string DataChallengeYearToJson(const DataChallengeYear& year) { return ToText(year, 40000); }

}  // namespace spider
