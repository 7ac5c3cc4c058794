/*
 * Tests the model's counts, hints, options and wallet, the controller requests that change them,
 * and the reading of the settings file. Most requests follow one path: the controller changes the
 * model, the model stores the value, and a signal reports it to listeners. Amounts stay between 0
 * and the largest 32-bit value, whichever way they are changed. Settings left out of a file fall
 * back to defaults, while a broken file is refused as a whole.
 */
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace spider {
namespace {

using test::GameHarness;

// Builds the text of a board with one King and the given number of stock cards; 0 gives an empty
// stock line.
std::string KingOverStock(int count) {
  std::string s = "0: Ks\nS:";
  for (int i = 0; i < count; ++i) s += " 5h";
  return s;
}

TEST(GameModel, CountsStockDealsRoundedUp) {
  // A deal takes ten cards and a last, shorter one still counts: 41 cards make four full rows and
  // one single card, so 5.
  for (auto [cards, deals] : {std::pair{50, 5}, {41, 5}, {10, 1}, {1, 1}, {0, 0}}) {
    GameHarness h;
    h.Load(KingOverStock(cards));
    EXPECT_EQ(h.model.totalStockDeck, deals) << cards << " stock cards";
  }
}

// A refused reduction leaves the count as it was, so it cannot drop below zero.
TEST(GameModel, ReduceTotalStockRefusesMoreThanIsLeft) {
  GameHarness h;
  h.Load(KingOverStock(0));
  EXPECT_FALSE(h.model.ReduceTotalStock(1));
  EXPECT_EQ(h.model.totalStockDeck, 0);
}

// The pair is the key: the same card may be hinted again for another pile, but not twice for one.
TEST(GameModel, HintListHoldsEachCardAndTargetOnce) {
  GameHarness h;
  EXPECT_TRUE(h.model.AddStepHint(4, 2));
  EXPECT_FALSE(h.model.AddStepHint(4, 2));
  EXPECT_TRUE(h.model.AddStepHint(4, 3));
  EXPECT_EQ(h.model.ListHintData.size(), 2u);
}

TEST(GameModel, MissingPileAnswersNone) {
  GameHarness h;
  h.Load("0: Ks");
  EXPECT_EQ(h.model.GetPileDataOnDeck(10), nullptr);
  // Only pile 0 is in the text, yet piles up to 9 exist, empty; null means the number is out of
  // range.
  EXPECT_NE(h.model.GetPileDataOnDeck(9), nullptr);
}

TEST(GameModel, OptionsReadOnlyAStoredOneAsOnAndStoreChangesAtOnce) {
  // The values must be stored before the model is made, as its constructor reads them.
  MemoryPreferences prefs;
  // Neither 0 nor 1: a stored 2 shows that a value other than 1 counts as off, even for an option
  // that is on by default.
  prefs.SetInt(PrefKey::Sound, 2);
  prefs.SetInt(PrefKey::UnrestrictedDeal, 0);
  prefs.SetInt(PrefKey::TypeMap, 4);
  GameModel model(prefs, {});
  EXPECT_FALSE(model.isSoundOn);
  EXPECT_FALSE(model.isUnrestrictedDeal);
  EXPECT_TRUE(model.isUnrestrictedUndo);  // default on
  EXPECT_FALSE(model.isLeftHandedOn);     // default off
  EXPECT_EQ(model.typeMap, 4);
  model.ChangeAutoHints(false);
  EXPECT_EQ(prefs.GetInt(PrefKey::AutoHints, -1), 0);
}

TEST(GameController, OptionRequestsInvertStoreAndNotify) {
  GameHarness h;
  // Both start as true, so reading false proves that each callback was really called.
  bool reported = true, notified = true;
  h.controller.OnSoundChange.Connect([&](bool on) { notified = on; });
  h.controller.RequestChangeSoundOption([&](bool on) { reported = on; });
  EXPECT_FALSE(reported);
  EXPECT_FALSE(notified);
  EXPECT_EQ(h.preferences.GetInt(PrefKey::Sound, -1), 0);
}

TEST(GameController, BuyingPaysInStarsAboveAMillionElseInCoins) {
  GameHarness h;
  // The position in the list is the theme's id. A price above 1000000 is a star price with that
  // million added, so 1000250 costs 250 stars and 500 costs 500 coins.
  h.controller.prices.themes = {0, 1000250, 500};
  h.model.AddItem(ItemName::COIN, 600);
  std::vector<int32_t> bought;
  h.controller.OnBuyTheme.Connect([&](int32_t id) { bought.push_back(id); });
  h.controller.RequestBuyThemeItem(1);
  // Stars are not taken from a balance; the model adds up the stars used, here 250, and the coins
  // stay untouched.
  EXPECT_EQ(h.model.GetItemAmount(ItemName::STAR_USED), 250);
  EXPECT_EQ(h.model.GetItemAmount(ItemName::COIN), 600);
  h.controller.RequestBuyThemeItem(2);
  EXPECT_EQ(h.model.GetItemAmount(ItemName::COIN), 100);
  EXPECT_EQ(bought, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(h.model.idThemes, (std::vector<int32_t>{0, 1, 2}));
  h.controller.RequestBuyThemeItem(7);  // no such price: nothing bought
  EXPECT_EQ(bought.size(), 2u);
}

TEST(GameController, StarChangesReportTheStarsLeft) {
  GameHarness h;
  // The second number of each pair is the stars won, 3 + 2 = 5, so one used star leaves 4.
  h.model.stageBestScore = {{30, 3}, {40, 2}};
  std::pair<std::string, int32_t> last;
  h.controller.OnItemChange.Connect([&](const std::string& id, int32_t v) { last = {id, v}; });
  h.controller.RequestAddItem(ItemName::STAR_USED, 1);
  EXPECT_EQ(last, (std::pair<std::string, int32_t>{"USED_STAR", 4}));
  // The 99 passed in is ignored: for stars the listener gets the amount worked out from the model.
  h.controller.NotifyItemChange(ItemName::STAR_USED, 99);
  EXPECT_EQ(last.second, 4);
  h.controller.RequestMinusItem(ItemName::MAGIC_STICK, 2);  // overspending leaves 0, not a debt
  EXPECT_EQ(last, (std::pair<std::string, int32_t>{"CUR2", 0}));
}

TEST(GameModel, WalletStaysBetweenZeroAndTheTopOfItsRange) {
  GameHarness h;
  // 2147 additions reach 2147000000; one more million would pass 2147483647, so the amount stops
  // there instead of wrapping to a negative number.
  for (int i = 0; i < 2148; ++i) h.model.AddItem(ItemName::COIN, 1000000);
  EXPECT_EQ(h.model.GetItemAmount(ItemName::COIN), INT32_MAX);

  struct Case {
    int32_t start;
    bool add;
    int32_t value;
    int32_t expected;
  };
  // The extremes need care in the arithmetic: INT32_MIN has no positive counterpart in 32 bits, so
  // removing it cannot be done by flipping the sign in that type.
  const Case cases[] = {
      {INT32_MAX, true, INT32_MAX, INT32_MAX},  // full stays full
      {INT32_MAX, true, 1, INT32_MAX},
      {INT32_MAX, false, INT32_MIN, INT32_MAX},  // removing a negative adds
      {0, true, INT32_MAX, INT32_MAX},
      {5, false, 5, 0},                    // exact spend
      {5, false, 6, 0},                    // one short
      {20, false, 1000000, 0},             // big spend
      {0, false, INT32_MAX, 0},
      {INT32_MAX, false, INT32_MAX, 0},
      {7, true, -1000000, 0},              // big negative addition
      {INT32_MAX, true, INT32_MIN, 0},
      {3, true, -2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.add ? " + " : " - ") << c.value);
    // Written straight into the map, so each case starts from its exact amount without passing
    // through the code under test.
    h.model.items[ItemName::MAGIC_STICK] = c.start;
    const int32_t answered = c.add ? h.model.AddItem(ItemName::MAGIC_STICK, c.value)
                                   : h.model.RemoveItem(ItemName::MAGIC_STICK, c.value);
    // The answer is the amount after the limits are applied, the same as the one stored.
    EXPECT_EQ(answered, c.expected);
    EXPECT_EQ(h.model.GetItemAmount(ItemName::MAGIC_STICK), c.expected);
  }
  // An id first met by a spend is stored as 0 too.
  EXPECT_EQ(h.model.RemoveItem("NEW", 10), 0);
  EXPECT_EQ(h.model.GetItemAmount("NEW"), 0);
}

TEST(SettingConfig, ParsesContentAndRefusesBrokenFiles) {
  // Unknown keys such as "extra" are ignored, so a file with more entries still loads.
  auto parsed = ParseSettingConfig(R"({"TimeMoveCard": 0.3, "AmountScorePack": 120, "extra": 1})");
  ASSERT_TRUE(parsed);
  EXPECT_FLOAT_EQ(parsed->TimeMoveCard, 0.3f);
  EXPECT_EQ(parsed->AmountScorePack, 120);
  EXPECT_EQ(parsed->CoinOfWinMatch, 10);  // left out: default
  std::string error;
  EXPECT_FALSE(ParseSettingConfig("{", &error));
  EXPECT_FALSE(error.empty());
  // A known key with a value of the wrong type refuses the file; it does not fall back to the
  // default.
  EXPECT_FALSE(ParseSettingConfig(R"({"TimeMoveCard": "fast"})"));
  EXPECT_FALSE(ParseSettingConfig(R"({"TotalPile": 8})"));
}

// The argument is the screen's width divided by its height. The three limits differ, so each
// answer shows which one was picked: 1.6 still counts as 3x2, and 1.35 as 4x3.
TEST(SettingConfig, MaxAutoScaleFollowsTheScreenShape) {
  SettingConfigManager s;
  s.MaxCardAutoScale_4x3 = 1;
  s.MaxCardAutoScale_3x2 = 2;
  s.MaxCardAutoScale_2x1 = 3;
  EXPECT_EQ(s.GetMaxCardAutoScale(1.35f), 1);
  EXPECT_EQ(s.GetMaxCardAutoScale(1.5f), 2);
  EXPECT_EQ(s.GetMaxCardAutoScale(1.6f), 2);
  EXPECT_EQ(s.GetMaxCardAutoScale(2.0f), 3);
}

}  // namespace
}  // namespace spider
