#pragma once

// Every JSON text that comes from outside the program (driver commands, map and board files,
// save records) is read through here, so that nesting, bad UTF-8 and NUL bytes are refused in
// one place before nlohmann builds a value from them.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace spider {

// Deeper than any record we write by far; a deeper text is refused before it is parsed, since
// building, printing and destroying a value recurse once per level.
constexpr int kMaxJsonDepth = 64;

// Why the text cannot be read as outside JSON (empty when it can): invalid UTF-8, a NUL byte,
// or arrays and objects nested deeper than maxDepth. A scan of the bytes; nothing recurses.
std::string CheckJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD, so that an error
// message quoting outside input can itself be written as JSON.
std::string ValidUtf8(std::string_view text);

// Parses outside text; on refusal returns nothing and sets *error (valid UTF-8) when given.
template <typename J = nlohmann::json>
std::optional<J> ParseJsonInput(std::string_view text, std::string* error = nullptr) {
  std::string why = CheckJsonText(text);
  if (why.empty()) {
    try {
      return J::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
      why = ValidUtf8(e.what());
    }
  }
  if (error) *error = why;
  return std::nullopt;
}

// The value as an integer from lo to hi, or nothing: floats, booleans, texts and numbers out of
// range (including unsigned ones above 2^63, which a plain get<int64_t> would wrap) are refused.
template <typename J>
std::optional<int64_t> JsonInteger(const J& value, int64_t lo = std::numeric_limits<int64_t>::min(),
                                   int64_t hi = std::numeric_limits<int64_t>::max()) {
  if (value.is_number_unsigned()) {
    const uint64_t u = value.template get<uint64_t>();
    if (hi < 0 || u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const int64_t v = value.template get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace spider
