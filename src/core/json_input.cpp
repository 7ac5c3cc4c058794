/*
 * Screens outside text in one pass without parsing it, and repairs text that is not valid UTF-8.
 * Both public functions step through the input by the length Utf8Length reports, so they agree on
 * what is valid. The check answers an empty string when it finds nothing to refuse, otherwise a
 * message about the first problem met.
 */
#include "core/json_input.h"

namespace spider {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 (overlong forms, surrogates and
// code points above U+10FFFF are invalid).
size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t n = 0;
  // Bounds for the second byte, narrowed for four lead bytes: E0 9F would be overlong and ED A0
  // would begin a surrogate.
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

}  // namespace

std::string CheckJsonText(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\0') return "a NUL byte at offset " + std::to_string(i);
    const size_t n = Utf8Length(text, i);
    if (n == 0) return "invalid UTF-8 at offset " + std::to_string(i);
    i += n;
    if (n > 1) continue;
    // Brackets inside a string are text, not nesting; in "a\"[" the escaped quote keeps the string
    // open.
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

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    if (n == 0) {
      // One U+FFFD per bad byte, so a cut-off E2 82 gives two.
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
