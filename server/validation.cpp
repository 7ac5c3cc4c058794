/*
 * Checks text byte by byte against fixed alphabets and length limits. SplitTreePath holds each
 * segment to IsIdText, and IsPlainText measures length with CodePoints once control characters are
 * ruled out. Neither of the last two checks that the bytes are valid UTF-8.
 */
#include "validation.h"

namespace spider::server {

bool IsPlayerId(std::string_view id) {
  if (id.size() != 25 || id[0] != 'p') return false;
  for (char c : id.substr(1))
    if (!((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'))) return false;
  return true;
}

bool IsIdText(std::string_view text) {
  if (text.empty() || text.size() > kMaxIdLength) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

std::optional<std::vector<std::string>> SplitTreePath(std::string_view path) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const auto segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty segment fails IsIdText, so "", "/a", "a//b" and "a/" are refused. The count is
    // tested before adding, so a ninth segment fails.
    if (!IsIdText(segment) || segments.size() == kMaxPathSegments) return std::nullopt;
    segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

size_t CodePoints(std::string_view text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted: C3 A9 is one code point.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsPlainText(std::string_view text, size_t minChars, size_t maxChars) {
  // Unsigned matters: as signed chars, bytes from 0x80 up would be negative and count as below
  // 0x20.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  // U+0080..U+009F, the C1 controls, are two bytes: C2 80..C2 9F.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return false;
  const size_t n = CodePoints(text);
  return n >= minChars && n <= maxChars;
}

}  // namespace spider::server
