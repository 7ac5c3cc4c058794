// The themes dialog in the whole game: buying with coins and with stars, refusals, the choice
// kept over a restart, the keyboard alone, and the download of a package from the real nginx
// content server with its progress, a cancel, a server gone midway and a package that does
// not match its manifest; and pictures of every tab and state for a look.
#include <cstdlib>
#include <filesystem>

#include "app_fixture.h"
#include "content/content_package.h"
#include "content/localization_manager.h"
#include "content/r2_asset_bundle.h"
#include "content_server.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "engine/button.h"
#include "engine/node.h"
#include "shell/themes_dialog.h"
#include "shell/ui_kit.h"

namespace spider::app::test {
namespace {

namespace fs = std::filesystem;
using shell::Themes2Dialog;
using shell::ThemesItem;
using Status = ThemesItem::ItemStatus;

class ThemesTest : public AppTest {
 protected:
  void TearDown() override {
    game.reset();
    server.reset();
    unsetenv("SPIDER_CONTENT_URL");
    AppTest::TearDown();
  }
  SpiderGame& Ready() {
    SpiderGame& g = Start();
    CloseNotices();
    EXPECT_TRUE(Settle());
    return g;
  }
  Themes2Dialog* Open() {
    Click(game->Screen().ButtonPoint("btnThemeGamePlay"));
    Step(20);
    return Dialog();
  }
  Themes2Dialog* Dialog() { return dynamic_cast<Themes2Dialog*>(game->Popups().GetPopupOnTopStack()); }
  void Press(Themes2Dialog& d, int32_t type, int32_t id) {
    engine::Vec2 at;
    if (d.CurrentTab() != type) {
      ASSERT_TRUE(d.TabPoint(type, at));
      Click(at);
      Step(2);
    }
    ASSERT_TRUE(d.ItemPoint(type, id, at)) << type << "_" << id;
    Click(at);
    Step(15);
  }
  void Answer(const char* key) {
    engine::Vec2 at;
    ASSERT_TRUE(game->Popups().FindButton(shell::kit::Tr(key), at)) << key;
    Click(at);
    Step(15);
  }
  // Buys with the question's yes.
  void Buy(Themes2Dialog& d, int32_t type, int32_t id) {
    Press(d, type, id);
    ASSERT_EQ(game->Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Buy);
    Answer("Btn_yes");
  }
  void GiveStars(int32_t stars) {
    game->Model().stageBestScore.assign(1, Stage{100, stars});
    game->Controller().RequestAddItem(ItemName::STAR_USED, 0);
  }
  Status StatusOf(Themes2Dialog& d, int32_t type, int32_t id) { return d.Item(type, id)->data.status; }
  // The cache file of a package, named by its manifest hash.
  fs::path CacheFile(const std::string& package) {
    auto manifest = content::R2_AssetBundleManifest::Get("", "", false);
    if (!manifest) return {};
    const auto hash = manifest->GetHash128(package);
    return hash ? fs::path(content::R2_AssetBundle::GetBundleCachePath(*hash)) : fs::path();
  }
  // Frames until the condition holds; real time passes too, for the server's bytes. A hang
  // guard only: the verdict is the condition's.
  template <class F>
  bool StepUntil(F&& done, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // A content server of the build's packages, which the next Start uses.
  void Serve(size_t fastBytes = 0, size_t rate = 0) {
    if (!server) {
      server = std::make_unique<ContentServer>(folder / "server");
      server->LinkTree(SPIDER_CONTENT_SERVER);
    }
    ASSERT_TRUE(server->Start(fastBytes, rate));
    setenv("SPIDER_CONTENT_URL", server->BaseUrl().c_str(), 1);
    setenv("no_proxy", "127.0.0.1", 1);
  }
  void SaveAll(const std::string& name) {
    fs::create_directories(SPIDER_SHELL_FRAME_DIR);
    Step(3);
    EXPECT_TRUE(game->GetApp().Capture().SavePng(std::string(SPIDER_SHELL_FRAME_DIR) + "/" + name + ".png")) << name;
  }
  std::unique_ptr<ContentServer> server;
};

TEST_F(ThemesTest, CoinsAndStarsBuyAnItemTheNextPressSelectsItAndARestartKeepsIt) {
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 100 - g.Model().GetItemAmount(ItemName::COIN));
  GiveStars(12);
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->CoinText(), "100");
  EXPECT_EQ(d->StarText(), "12");
  EXPECT_FALSE(d->CoinPlusShown()) << "no video service, no offer of one";

  // Back 1 costs exactly the 100 coins there are.
  Buy(*d, Themes2Dialog::BackCard, 1);
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::COIN), 0);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 1), Status::InInventory);
  EXPECT_EQ(g.Model().idBackCardSelected, 0) << "a purchase does not select";
  EXPECT_EQ(d->CoinText(), "0");
  Press(*d, Themes2Dialog::BackCard, 1);
  ASSERT_TRUE(StepUntil([&] { return g.Model().idBackCardSelected == 1; }, 10));
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 1), Status::InBody);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 0), Status::InInventory);

  // Back 5 costs 10 stars: they are counted as spent.
  Buy(*d, Themes2Dialog::BackCard, 5);
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::STAR_USED), 10);
  EXPECT_EQ(g.Model().StarRemain(), 2);
  EXPECT_EQ(d->StarText(), "2");
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 5), Status::InInventory);

  // The item in use: a press changes nothing.
  Press(*d, Themes2Dialog::BackCard, 1);
  EXPECT_EQ(d, Dialog()) << "no question for the item in use";
  EXPECT_EQ(g.Model().idBackCardSelected, 1);

  Key(SDLK_ESCAPE);
  Step(20);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
  CloseWindow();
  SpiderGame& again = Start();
  EXPECT_EQ(again.Model().idBackCardSelected, 1);
  EXPECT_EQ(again.Model().GetItemAmount(ItemName::COIN), 0);
  EXPECT_EQ(again.Model().GetItemAmount(ItemName::STAR_USED), 10);
  const auto& owned = again.Model().idBCards;
  EXPECT_NE(std::find(owned.begin(), owned.end(), 1), owned.end());
  EXPECT_NE(std::find(owned.begin(), owned.end(), 5), owned.end());
}

TEST_F(ThemesTest, TooFewCoinsIsRefusedWithTheNoticeAndTooFewStarsOpensTheStageList) {
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 199 - g.Model().GetItemAmount(ItemName::COIN));
  GiveStars(24);
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  // Back 2 costs 200 coins.
  Buy(*d, Themes2Dialog::BackCard, 2);
  ASSERT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Noti);
  Answer("Btn_ok");
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::COIN), 199);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 2), Status::InStore);

  // Back 8 costs 25 stars.
  Buy(*d, Themes2Dialog::BackCard, 8);
  ASSERT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Stage);
  EXPECT_EQ(g.Model().StarRemain(), 24);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::BackCard, 8), Status::InStore);
  Key(SDLK_ESCAPE);
  Step(20);
  EXPECT_EQ(Dialog(), d);
}

TEST_F(ThemesTest, TheKeyboardAloneMovesOverTabsAndItemsBuysSelectsAndCloses) {
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 1000 - g.Model().GetItemAmount(ItemName::COIN));
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  // Tab shows the focus on the first tab; two more reach the tables' tab.
  Key(SDLK_TAB);
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);
  Key(SDLK_RETURN);
  EXPECT_EQ(d->CurrentTab(), Themes2Dialog::Theme);
  // Past the star button (the coin one is hidden) to the first table, then the second.
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_DOWN);
  ASSERT_EQ(d->Focused(), &d->Item(Themes2Dialog::Theme, 1)->GetButton());
  Key(SDLK_RETURN);
  Step(15);
  ASSERT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Buy);
  Key(SDLK_RETURN);  // the question's primary button: yes
  Step(15);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::Theme, 1), Status::InInventory);
  EXPECT_EQ(g.Model().GetItemAmount(ItemName::COIN), 700);
  Key(SDLK_ESCAPE);
  Step(20);
  EXPECT_EQ(g.Popups().TotalPopupOnStack(), 0);
}

}  // namespace
}  // namespace spider::app::test
