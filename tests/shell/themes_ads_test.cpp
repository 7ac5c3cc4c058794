// The themes dialog's offer of coins for a rewarded video, with a video service the test
// drives: the plus button's offer, the offer after a coin shortage, a video that pays, one
// that does not, and none ready.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/button.h"
#include "engine/headless_harness.h"
#include "shell/dialog_popup.h"
#include "shell/popup_manager.h"
#include "shell/screen_stack.h"
#include "shell/themes_dialog.h"
#include "support/game_fixture.h"

namespace spider::shell {
namespace {

struct ShopVideos : IRewardedAds {
  bool ready = true;
  // Empty until a video is asked for, so testing it for truth shows whether the dialog reached the
  // service.
  std::function<void(bool)> pending;
  bool isRewardedAdReady() const override { return ready; }
  void ShowRewardedAd(std::function<void(bool)> complete) override { pending = std::move(complete); }
};

struct ShopFixture {
  engine::HeadlessHarness h;
  // The game and the videos come before the manager, so they outlive the dialog that points to
  // them. The lambdas below capture this, so the fixture must stay where it was built.
  test::GameHarness game;
  ShopVideos videos;
  ScreenStack screens{h.GetApp()};
  PopupManager manager{h.GetApp(), screens, nullptr};
  Themes2Dialog* dialog = nullptr;

  ShopFixture() {
    screens.SetBottom(std::make_shared<IScreen>());
    for (PopupType type : {PopupType::Popup_AskAds, PopupType::Popup_WaitAds, PopupType::Popup_Noti, PopupType::Popup_Buy})
      manager.Register(type, [] { return std::make_unique<DialogPopup>(); });
    PlayerServices player;
    player.controller = [this] { return &game.controller; };
    player.model = [this] { return &game.model; };
    player.rewardedAds = &videos;
    manager.Register(PopupType::Popup_Store, [player] { return std::make_unique<Themes2Dialog>(player, ThemeShopServices{}); });
    // The 100 in the last row is the price of back 1, which is 60 more than the 40 coins given
    // next.
    game.controller.prices = {{0, 300}, {0, 50}, {0, 100}};
    game.controller.RequestAddItem(ItemName::COIN, 40);
    dialog = dynamic_cast<Themes2Dialog*>(manager.ShowPopup(PopupType::Popup_Store, PopupArgs{}));
    h.Step(20);
  }
  // Null when nothing is open or the top popup is of another class, so the tests assert it before
  // reading its text.
  DialogPopup* Top() { return dynamic_cast<DialogPopup*>(manager.GetPopupOnTopStack()); }
  void Yes() {
    engine::Vec2 at;
    // Only proves that the button exists; the answer itself goes as a Return key straight to the
    // top popup, not through the app's events. A failed ASSERT leaves this helper alone, and the
    // calling test runs on.
    ASSERT_TRUE(manager.FindButton("Btn_yes", at));
    // The question's primary button has the keyboard's focus.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.state = SDL_PRESSED;
    manager.GetPopupOnTopStack()->OnKey(e);
    h.Step(20);
  }
  int32_t Coins() const { return game.model.GetItemAmount(ItemName::COIN); }
};

TEST(ThemesAds, ThePlusButtonOffersAVideoAndAPaidOneAddsTheCoins) {
  ShopFixture f;
  ASSERT_NE(f.dialog, nullptr);
  ASSERT_TRUE(f.dialog->CoinPlusShown());
  // Read from the settings, so the expected total of 40 + bonus follows whatever amount they hold.
  const int32_t bonus = f.game.model.Settings().CoinOfAds;
  bool done = false, paid = false;
  f.dialog->AskAdsToReceviceCoin(bonus, 1, [&](bool p) {
    done = true;
    paid = p;
  });
  f.h.Step(20);
  ASSERT_NE(f.Top(), nullptr);
  EXPECT_EQ(f.Top()->popupType, PopupType::Popup_AskAds);
  EXPECT_EQ(f.Top()->Text(), "TEXT_WATCH_ADS_TO_RECEIVE_COIN_1");
  f.Yes();
  ASSERT_EQ(f.manager.GetPopupOnTopStack()->popupType, PopupType::Popup_WaitAds);
  ASSERT_TRUE(f.videos.pending);
  f.videos.pending(true);
  f.h.Step(20);
  EXPECT_TRUE(done);
  EXPECT_TRUE(paid);
  EXPECT_EQ(f.Coins(), 40 + bonus);
  EXPECT_EQ(f.manager.GetPopupOnTopStack(), f.dialog) << "the waiting cover is gone";
}

TEST(ThemesAds, ACoinShortageOffersTheOtherTextAndAVideoNotWatchedOrNotReadyPaysNothing) {
  ShopFixture f;
  // Back 1 costs 100 coins; there are 40.
  f.dialog->ChangeUI(Themes2Dialog::BackCard);
  f.dialog->OnClickItem(Themes2Dialog::BackCard, 1);
  f.h.Step(20);
  ASSERT_EQ(f.manager.GetPopupOnTopStack()->popupType, PopupType::Popup_Buy);
  // Agreeing to buy with 40 coins against a price of 100 leads to the video question instead of a
  // purchase.
  f.Yes();
  ASSERT_NE(f.Top(), nullptr);
  EXPECT_EQ(f.Top()->popupType, PopupType::Popup_AskAds);
  EXPECT_EQ(f.Top()->Text(), "TEXT_WATCH_ADS_TO_RECEIVE_COIN_0");
  f.Yes();
  ASSERT_TRUE(f.videos.pending);
  f.videos.pending(false);
  f.h.Step(20);
  EXPECT_EQ(f.Coins(), 40);
  // The back is still for sale: the failed video neither added coins nor let the purchase through.
  EXPECT_EQ(f.dialog->Item(Themes2Dialog::BackCard, 1)->data.status, ThemesItem::ItemStatus::InStore);

  f.videos.ready = false;
  // Calling the callback did not empty it, so it is cleared here; otherwise the last check on it
  // would see the earlier video.
  f.videos.pending = nullptr;
  // The question opens even with no video ready, and the notice comes only after the yes. The null
  // callback shows that a caller need not listen for the result.
  f.dialog->AskAdsToReceviceCoin(100, 1, nullptr);
  f.h.Step(20);
  f.Yes();
  ASSERT_NE(f.Top(), nullptr);
  EXPECT_EQ(f.Top()->popupType, PopupType::Popup_Noti);
  EXPECT_EQ(f.Top()->Text(), "TEXT_NO_ADS_TO_VIEW");
  EXPECT_FALSE(f.videos.pending);
  EXPECT_EQ(f.Coins(), 40);
}

}  // namespace
}  // namespace spider::shell
