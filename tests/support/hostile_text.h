#pragma once

// Edits that turn a JSON text hostile, for the fuzzers of outside input: nesting far past any
// record's depth, bytes that are not UTF-8, a NUL byte, and numbers that are not integers of any
// field's range. `range(lo, hi)` answers a number from lo to hi - 1.

#include <cstdint>
#include <functional>
#include <string>

namespace spider::test {

inline void MakeHostile(std::string& text, const std::function<int32_t(int32_t, int32_t)>& range) {
  static const char* kBadBytes[] = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xFF\xFE"};
  static const char* kNumbers[] = {"18446744073709551615", "9223372036854775808", "-9223372036854775809",
                                   "4294967296",           "1099511627776",       "1e400",
                                   "-0.5",                 "1.9",                 "true"};
  const size_t at = text.empty() ? 0 : static_cast<size_t>(range(0, static_cast<int32_t>(text.size()) + 1));
  switch (range(0, 4)) {
    case 0: {
      const int32_t depth = range(0, 2) ? range(60, 70) : range(1000, 6000);
      const char open = range(0, 2) ? '[' : '{';
      std::string nest(static_cast<size_t>(depth), open);
      if (open == '{')
        for (size_t i = nest.size(); i-- > 0;) nest.insert(i + 1, "\"k\":");
      nest += "1" + std::string(static_cast<size_t>(depth), open == '[' ? ']' : '}');
      text.insert(at, nest);
      break;
    }
    case 1:
      text.insert(at, kBadBytes[range(0, 6)]);
      break;
    case 2:
      text.insert(at, 1, '\0');
      break;
    default: {
      // In place of the first number from a random point on, else at that point.
      const size_t digit = text.find_first_of("0123456789", at);
      const std::string number = kNumbers[range(0, 9)];
      if (digit == std::string::npos) {
        text.insert(at, number);
      } else {
        const size_t end = text.find_first_not_of("0123456789", digit);
        text.replace(digit, (end == std::string::npos ? text.size() : end) - digit, number);
      }
    }
  }
}

}  // namespace spider::test
