#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spider::server {

// What the protocol accepts from outside; every id, segment and text is checked here before
// it reaches a query or a document.
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxPathSegments = 8;
constexpr size_t kMaxNameChars = 32;

// "p" followed by 24 characters of [a-z2-7].
bool IsPlayerId(std::string_view id);
// [A-Za-z0-9_-]{1,64}: tree path segments, leaderboard ids, install and batch ids.
bool IsIdText(std::string_view text);
// The segments of "a/b/c" when each is an id text and there are 1 to 8 of them.
std::optional<std::vector<std::string>> SplitTreePath(std::string_view path);
// Valid UTF-8 (the JSON reader already refused anything else) counted in code points.
size_t CodePoints(std::string_view text);
// 1 to maxChars code points, no control characters.
bool IsPlainText(std::string_view text, size_t minChars, size_t maxChars);

}  // namespace spider::server
