/*
 * Feeds hostile and borderline text to the JSON entry points. ParseJsonInput must refuse bad input
 * with a message that is itself valid UTF-8, ValidUtf8 must repair text byte by byte, and
 * JsonInteger must give a number only when it is a whole one inside the range asked for.
 */
#include <gtest/gtest.h>

#include "base/json_input.h"

namespace spider {
namespace {

// Nested(2) gives [[1]], so the depth equals the number of open brackets around the inner value.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct RefusedText {
  const char* name;
  std::string text;
};

TEST(JsonInput, RefusesNestingBadUtf8AndNulBeforeParsing) {
  // The NUL cases append '\0' to a std::string, because a plain literal converted to a string
  // would end at the NUL and lose the rest.
  const std::vector<RefusedText> cases = {
      {"deep value before another member", R"({"cmd":"load","deskData":)" + Nested(5000) + R"(,"x":1})"},
      {"one level past the limit", Nested(kMaxJsonDepth + 1)},
      {"NUL after a whole command", std::string(R"({"cmd":"deal"})") + '\0' + "garbage"},
      {"NUL inside a text", std::string(R"({"cmd":"de)") + '\0' + R"(al"})"},
      {"stray continuation byte", "{\"cmd\":\"\x80\"}"},
      {"overlong slash", "{\"cmd\":\"\xC0\xAF\"}"},
      {"surrogate half", "{\"cmd\":\"\xED\xA0\x80\"}"},
      {"above U+10FFFF", "{\"cmd\":\"\xF4\x90\x80\x80\"}"},
      {"cut sequence at the end", "[\"\xE2\x82"},
      {"bad byte outside a text", "[1,\xFF]"},
      {"bad byte after a cut literal", "tru\xC3"},
      {"not JSON", "{\"cmd\":"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseJsonInput(c.text, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    // ValidUtf8 leaves good text unchanged, so equality fails if the message quotes a bad byte
    // from the input.
    EXPECT_EQ(ValidUtf8(error), error) << c.name << ": the error text must be writable as JSON";
  }
}

TEST(JsonInput, AcceptsTheLimitAndBracketsInsideTexts) {
  EXPECT_TRUE(ParseJsonInput(Nested(kMaxJsonDepth)));
  // Brackets and escaped quotes inside texts are not nesting.
  const auto text = ParseJsonInput(R"({"a":"[[[[\"{{{{", "b":"caf\u00e9 é ✓ 🂡"})");
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)["a"], "[[[[\"{{{{");
  EXPECT_TRUE(ParseJsonInput<nlohmann::ordered_json>(R"({"z":1,"a":2})"));
  // An escaped NUL is a character of a text, not a NUL byte of the input.
  EXPECT_TRUE(ParseJsonInput(R"(["\u0000"])"));
}

TEST(JsonInput, ValidUtf8ReplacesOnlyTheBadBytes) {
  EXPECT_EQ(ValidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
  // FF gives one replacement character (EF BF BD), and the cut sequence E2 82 gives two, one for
  // each byte. The literals are split after \xFF because a following b would be read as another
  // hex digit.
  EXPECT_EQ(ValidUtf8("a\xFF" "b\xE2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(JsonInput, IntegerInRangeOrNothing) {
  struct Case {
    const char* text;
    int64_t lo, hi;
    std::optional<int64_t> want;
  };
  // 9223372036854775808 is one more than INT64_MAX. 2.0 is refused although its value is whole,
  // since it is written as a float. 7 against -10..-1 catches a comparison made in unsigned
  // numbers, where -1 becomes huge.
  const Case cases[] = {
      {"5", 0, 10, 5},
      {"-3", -5, 0, -3},
      {"18446744073709551615", -1000000, 1000000, std::nullopt},  // would wrap to -1
      {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
      {"9223372036854775807", 0, INT64_MAX, INT64_MAX},
      {"1099511627776", INT32_MIN, INT32_MAX, std::nullopt},  // 2^40
      {"1.9", 0, 10, std::nullopt},
      {"2.0", 0, 10, std::nullopt},
      {"true", 0, 10, std::nullopt},
      {"\"4\"", 0, 10, std::nullopt},
      {"null", 0, 10, std::nullopt},
      {"11", 0, 10, std::nullopt},
      {"3", 5, 10, std::nullopt},
      {"7", -10, -1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JsonInteger(nlohmann::json::parse(c.text), c.lo, c.hi), c.want) << c.text;
}

}  // namespace
}  // namespace spider
