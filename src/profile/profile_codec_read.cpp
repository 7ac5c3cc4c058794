// The save records read from JSON by the streaming reader, through their field lists.
#include "profile/profile_codec.h"

#include <limits>
#include <type_traits>

#include "profile/fast_json.h"

namespace spider {

namespace {

// Declared ahead because ReadValue and ReadRecord call each other for nested records.
template <typename R>
void ReadRecord(JsonReader& r, R& record);

// Chooses the read by the member's static type at compile time. A type matching no branch is taken
// for a record and needs a VisitFields of its own.
template <typename T>
void ReadValue(JsonReader& r, T& m) {
  if constexpr (std::is_same_v<T, bool>) {
    m = r.Bool();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    m = r.Int32();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    m = r.Int64();
  } else if constexpr (std::is_floating_point_v<T>) {
    m = static_cast<T>(r.Double());
  } else if constexpr (std::is_same_v<T, std::string>) {
    m = r.String();
  } else if constexpr (IsOptional<T>::value) {
    // Null never gets here from a member, since ReadRecord takes it first, so the optional always
    // ends up holding a value.
    typename T::value_type value{};
    ReadValue(r, value);
    m = std::move(value);
  } else if constexpr (IsVector<T>::value) {
    // Clearing first makes the text replace default content instead of adding to it.
    m.clear();
    r.StartArray();
    while (r.NextItem()) {
      if constexpr (std::is_same_v<T, std::vector<CardRef>>) {
        // Cards are held by reference, so each is read as a plain value and then wrapped by
        // MakeCard.
        CardData card;
        ReadRecord(r, card);
        m.push_back(MakeCard(card));
      } else {
        typename T::value_type value{};
        ReadValue(r, value);
        m.push_back(std::move(value));
      }
    }
  } else {
    ReadRecord(r, m);
  }
}

// Reads the value of the member named key, when the record has one by that name.
class FieldReader {
 public:
  // Keeps references to both the reader and the key, so it must not outlive the member being read.
  FieldReader(JsonReader& r, const std::string& key) : r_(r), key_(key) {}
  template <typename T>
  void Field(std::string_view name, T& m) {
    // After a match the value is already consumed; a second read would eat the next part of the
    // text, so later fields return at once.
    if (matched_ || key_ != name) return;
    matched_ = true;
    ReadValue(r_, m);
  }
  template <typename E>
  void Enum(std::string_view name, E& m, int32_t last) {
    if (matched_ || key_ != name) return;
    matched_ = true;
    const int32_t value = r_.Int32();
    // Valid numbers run from 0 to last inclusive: with last 2, both 3 and -1 throw before the cast
    // can make a value outside the enum.
    if (value < 0 || value > last) throw JsonReadError(std::string(name) + " is not one of its values");
    m = static_cast<E>(value);
  }
  // The condition only concerns writing; here a member is read whenever the text has it.
  template <typename T>
  void FieldIf(std::string_view name, T& m, bool) {
    Field(name, m);
  }
  template <typename T, typename Format, typename Parse>
  void AsText(std::string_view name, T& m, Format, Parse parse) {
    if (matched_ || key_ != name) return;
    matched_ = true;
    const std::string text = r_.String();
    auto parsed = parse(text);
    if (!parsed) throw JsonReadError(std::string(name) + " is not readable");
    m = *parsed;
  }
  bool Matched() const { return matched_; }

 private:
  JsonReader& r_;
  const std::string& key_;
  bool matched_ = false;
};

// Members missing or null keep the defaults; unknown ones are skipped.
template <typename R>
void ReadRecord(JsonReader& r, R& record) {
  std::string key;
  r.StartObject();
  while (r.NextKey(key)) {
    if (r.TakeNull()) continue;
    FieldReader fields(r, key);
    // The whole field list is visited for each key, so members may come in any order.
    VisitFields(record, fields);
    if (!fields.Matched()) r.Skip();
  }
  // Runs once all members are in, for nested records too, so it can rely on the complete record.
  AfterRead(record);
}

template <typename T>
T FromText(std::string_view text) {
  JsonReader r(text);
  T value{};
  ReadRecord(r, value);
  r.Finish();
  return value;
}

}  // namespace

ProfileData ProfileDataFromJson(std::string_view text) { return FromText<ProfileData>(text); }
DeckData DeckDataFromJson(std::string_view text) { return FromText<DeckData>(text); }
GameState GameStateFromJson(std::string_view text) { return FromText<GameState>(text); }
ResultData ResultDataFromJson(std::string_view text) { return FromText<ResultData>(text); }
DataChallengeYear DataChallengeYearFromJson(std::string_view text) { return FromText<DataChallengeYear>(text); }

}  // namespace spider
