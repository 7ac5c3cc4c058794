/*
 * Runs the command-line parser on argument lists and checks how the program would go on. A table
 * of cases feeds one parameterized test that looks only at the outcome: start, clean stop or error
 * stop. A separate test parses one valid line and checks the values stored in the options.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/app_options.h"

namespace spider::app {
namespace {

struct Case {
  std::vector<const char*> args;
  int status;  // -1: the game starts, 0: it stops at once, 1: it stops with an error
};

class OptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(OptionsTest, StopsOnlyWhereItShould) {
  // The cases leave out the program name, so it is put first here; the empty case still passes an
  // argc of 1.
  std::vector<const char*> argv{"spider"};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  AppOptions options;
  std::ostringstream out, err;
  const auto status = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, out, err);
  // An empty result means no stop was asked for, which differs from a held 0. Any nonzero status
  // folds into 1, so a returned 2 would also match an expected 1.
  const int got = !status ? -1 : *status == 0 ? 0 : 1;
  EXPECT_EQ(got, GetParam().status) << err.str();
  // A refusal must also give its reason on the error stream; a clean stop such as --help is not
  // held to that.
  if (got == 1) {
    EXPECT_FALSE(err.str().empty());
  }
}

// Limits are tested from both sides: with a screenshot 4096x4096 passes and 4097x600 fails, while
// 16384x16384 passes without one. Options are tried in either order, so checks that combine them
// cannot depend on which comes first.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(Case{{}, -1}, Case{{"--help"}, 0}, Case{{"--size", "800x600"}, -1},
                      Case{{"--size", "800"}, 1}, Case{{"--size", "0x600"}, 1}, Case{{"--size", "800x600x2"}, 1},
                      Case{{"--size", "99999x600"}, 1}, Case{{"--size", "x600"}, 1}, Case{{"--fullscreen", "--windowed"}, 1},
                      Case{{"--seed", "abc"}, 1}, Case{{"--no-such-option"}, 1}, Case{{"extra"}, 1},
                      // Seeds out of range or not plain numbers are refused, not saturated or cut.
                      Case{{"--seed", "18446744073709551615"}, -1}, Case{{"--seed", "-1"}, 1},
                      Case{{"--seed", "18446744073709551616"}, 1}, Case{{"--seed", "100000000000000000000000"}, 1},
                      Case{{"--seed", "1e5"}, 1}, Case{{"--seed", "+5"}, 1}, Case{{"--seed", " 5"}, 1},
                      Case{{"--seed", "5 "}, 1}, Case{{"--seed", "0x10"}, 1}, Case{{"--seed", ""}, 1},
                      // A screenshot is drawn whole in memory: its size is capped.
                      Case{{"--size", "4096x4096", "--screenshot", "a.png"}, -1},
                      Case{{"--size", "4097x600", "--screenshot", "a.png"}, 1},
                      Case{{"--screenshot", "a.png", "--size", "600x16384"}, 1}, Case{{"--size", "16384x16384"}, -1},
                      Case{{"--screenshot", "a.png", "--celebration", "9", "--at", "2.5"}, -1},
                      Case{{"--screenshot", "a.png", "--celebration", "10"}, 1}, Case{{"--screenshot", "a.png", "--celebration", "-1"}, 1},
                      Case{{"--screenshot", "a.png", "--celebration", "x"}, 1}, Case{{"--celebration", "3"}, 1},
                      Case{{"--screenshot", "a.png", "--at", "2"}, 1},
                      Case{{"--screenshot", "a.png", "--celebration", "3", "--at", "61"}, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Line" + std::to_string(info.index); });

TEST(OptionsTest, ValuesReachTheOptions) {
  const char* argv[] = {"spider", "--size", "720x1280", "--seed", "18446744073709551615", "--data-dir", "/tmp/x", "--screenshot", "a.png"};
  AppOptions options;
  std::ostringstream out, err;
  // The 9 must match the number of entries in argv, program name included.
  ASSERT_FALSE(ParseAppOptions(9, argv, options, out, err));
  EXPECT_EQ(options.width, 720);
  EXPECT_EQ(options.height, 1280);
  EXPECT_EQ(options.seed, UINT64_MAX);
  EXPECT_EQ(options.dataDir, "/tmp/x");
  EXPECT_TRUE(options.headless);  // a screenshot needs no display
}

}  // namespace
}  // namespace spider::app
