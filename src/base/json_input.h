#pragma once

// Every JSON text that comes from outside the program (driver commands, map and board files,
// save records) is read through here, so that nesting, bad UTF-8 and NUL bytes are refused in
// one place before nlohmann builds a value from them.

#include <cstddef>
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
inline std::string CheckJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD, so that an error
// message quoting outside input can itself be written as JSON.
inline std::string ValidUtf8(std::string_view text);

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

// The scan, inline so that every layer can use it without a library of its own.
namespace json_input_detail {

// Length of the valid UTF-8 sequence starting at text[i], or 0 (overlong forms, surrogates and
// code points above U+10FFFF are invalid).
inline size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace json_input_detail

inline std::string CheckJsonText(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\0') return "a NUL byte at offset " + std::to_string(i);
    const size_t n = json_input_detail::Utf8Length(text, i);
    if (n == 0) return "invalid UTF-8 at offset " + std::to_string(i);
    i += n;
    if (n > 1) continue;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

inline std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = json_input_detail::Utf8Length(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace spider
