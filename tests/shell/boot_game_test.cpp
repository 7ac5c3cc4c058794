// The orientation choice at boot: a stored choice wins, else the remote value once, kept.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/ports.h"
#include "shell/boot_game.h"

namespace spider::shell {
namespace {

class Preferences : public IPreferences {
 public:
  bool HasKey(const std::string& key) const override { return ints.count(key) > 0; }
  int32_t GetInt(const std::string& key, int32_t fallback) const override {
    const auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
  }
  void SetInt(const std::string& key, int32_t value) override { ints[key] = value; }
  std::string GetString(const std::string&, const std::string& fallback) const override { return fallback; }
  void SetString(const std::string&, const std::string&) override {}
  void DeleteKey(const std::string& key) override { ints.erase(key); }
  std::map<std::string, int32_t> ints;
};

struct Case {
  std::optional<int32_t> stored;
  std::string remote;
  int32_t chosen;
};

class ChooseOrientationTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseOrientationTest, AStoredChoiceWinsElseTheRemoteValueIsTakenAndKept) {
  const Case& c = GetParam();
  Preferences preferences;
  if (c.stored) preferences.SetInt("KEY_ORI", *c.stored);
  EXPECT_EQ(ChooseOrientation(preferences, c.remote), c.chosen);
  EXPECT_EQ(preferences.GetInt("KEY_ORI", -1), c.chosen) << "the choice is kept for the next start";
  EXPECT_EQ(ChooseOrientation(preferences, "2"), c.chosen) << "and the remote value is not asked again";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseOrientationTest,
                         ::testing::Values(Case{1, "0", 1}, Case{2, "1", 2}, Case{0, "1", 0},  // stored
                                           Case{std::nullopt, "1", 1}, Case{std::nullopt, "0", 0},
                                           Case{std::nullopt, "2", 2},
                                           // not a choice: portrait
                                           Case{std::nullopt, "", 0}, Case{std::nullopt, "7", 0},
                                           Case{std::nullopt, "-1", 0}, Case{std::nullopt, "1x", 0},
                                           Case{std::nullopt, " 1", 0},
                                           // a stored value out of range is asked again
                                           Case{9, "1", 1}));

}  // namespace
}  // namespace spider::shell
