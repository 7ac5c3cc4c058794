// The themes dialog in the whole game: buying with coins and with stars, refusals, the choice
// kept over a restart, the keyboard alone, and the download of a package from the real nginx
// content server with its progress, a cancel, a server gone midway and a package that does
// not match its manifest; and pictures of every tab and state for a look.
#include <cstdlib>
#include <functional>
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
  SpiderGame& Ready(bool workers = false) {
    SpiderGame& g = Start(7, workers);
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
      ASSERT_TRUE(fs::is_directory(SPIDER_CONTENT_SERVER)) << "the build makes the packages: " << SPIDER_CONTENT_SERVER;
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
  EXPECT_TRUE(d->CoinPlusShown()) << "the house ads pay coins for a video";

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

TEST_F(ThemesTest, TooFewCoinsOffersAVideoAndTooFewStarsOpensTheStageList) {
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 199 - g.Model().GetItemAmount(ItemName::COIN));
  GiveStars(24);
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  // Back 2 costs 200 coins.
  // With the house ads, the shortage offers coins for a video; declined, nothing is bought.
  Buy(*d, Themes2Dialog::BackCard, 2);
  ASSERT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_AskAds);
  Answer("Btn_no");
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

// With the pictures cut on workers, as in a window: the previews come a few frames later.
TEST_F(ThemesTest, TheKeyboardAloneMovesOverTabsAndItemsBuysSelectsAndCloses) {
  SpiderGame& g = Ready(true);
  g.Controller().RequestAddItem(ItemName::COIN, 1000 - g.Model().GetItemAmount(ItemName::COIN));
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  // Tab shows the focus on the first tab; two more reach the tables' tab.
  Key(SDLK_TAB);
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT);
  Key(SDLK_RETURN);
  EXPECT_EQ(d->CurrentTab(), Themes2Dialog::Theme);
  // Past the coin and star buttons to the first table, then the second.
  Key(SDLK_TAB);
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


// Face set 1 comes from the server in ~340 KB: the first 48 KB at once, then 8 KB a second,
// so the download is surely under way while the test looks at it.
TEST_F(ThemesTest, ADownloadShowsItsProgressACancelOrALostServerKeepsTheOldLookAndTheNextTrySucceeds) {
  constexpr size_t kFast = 48 * 1024, kRate = 8 * 1024;
  Serve(kFast, kRate);
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 500 - g.Model().GetItemAmount(ItemName::COIN));
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  Buy(*d, Themes2Dialog::FrontCard, 1);
  ASSERT_EQ(StatusOf(*d, Themes2Dialog::FrontCard, 1), Status::InInventory);
  const fs::path cache = CacheFile("card/1");
  ASSERT_FALSE(cache.empty());
  ASSERT_FALSE(fs::exists(cache));

  // Cancelled midway.
  Press(*d, Themes2Dialog::FrontCard, 1);
  ASSERT_TRUE(StepUntil([&] { return d->DownloadShown() && d->Download().BytesReceived() >= kFast / 2; }));
  const uint64_t total = d->Download().BytesTotal();
  EXPECT_EQ(total, fs::file_size(fs::path(SPIDER_CONTENT_SERVER) / "unc/Linux/card/1.z"));
  EXPECT_LT(d->Download().BytesReceived(), total);
  EXPECT_GT(d->DownloadFill(), 0.0f);
  EXPECT_LT(d->DownloadFill(), 1.0f);
  EXPECT_NE(d->DownloadText().find("332 KB"), std::string::npos) << d->DownloadText();
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 1)->GetFetch(), ThemesItem::Fetch::Downloading);
  engine::Vec2 cancel;
  ASSERT_TRUE(d->CancelPoint(cancel));
  Click(cancel);
  Step(5);
  EXPECT_FALSE(d->Download().Running());
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 1)->GetFetch(), ThemesItem::Fetch::GetAgain);
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 1)->StatusText(), shell::kit::Tr("Popup_Theme_get_again"));
  EXPECT_TRUE(d->DownloadFailedShown());
  EXPECT_EQ(g.Model().idFontCardSelected, 0);

  // The server gone midway.
  Press(*d, Themes2Dialog::FrontCard, 1);
  ASSERT_TRUE(StepUntil([&] { return d->DownloadShown() && d->Download().BytesReceived() >= kFast / 2; }));
  server->Stop();
  ASSERT_TRUE(StepUntil([&] { return !d->Download().Running(); }));
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 1)->GetFetch(), ThemesItem::Fetch::GetAgain);
  EXPECT_EQ(g.Model().idFontCardSelected, 0) << "the old faces stay";
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::FrontCard, 0), Status::InBody);
  EXPECT_FALSE(fs::exists(cache)) << "nothing of a cut download is kept";
  EXPECT_FALSE(fs::exists(cache.string() + ".temp"));
  Step(30);
  EXPECT_TRUE(g.Screen().ShowsCardPictures()) << "the board still shows its cards";

  // The server back: the next try gets it, and the board takes it.
  ASSERT_TRUE(server->Start());
  Press(*d, Themes2Dialog::FrontCard, 1);
  ASSERT_TRUE(StepUntil([&] { return !d->Download().Running(); }));
  EXPECT_EQ(g.Model().idFontCardSelected, 1);
  EXPECT_EQ(StatusOf(*d, Themes2Dialog::FrontCard, 1), Status::InBody);
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 1)->GetFetch(), ThemesItem::Fetch::None);
  EXPECT_FALSE(d->DownloadShown());
  EXPECT_TRUE(fs::exists(cache));
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(StepUntil([&] { return g.Screen().ShowsCardPictures(); }, 10));

  // A restart with no server: the cached package serves the choice.
  server->Stop();
  CloseWindow();
  SpiderGame& again = Start();
  EXPECT_EQ(again.Model().idFontCardSelected, 1);
  ASSERT_TRUE(StepUntil([&] { return again.Screen().ShowsCardPictures(); }, 20));
}

TEST_F(ThemesTest, APackageThatDoesNotMatchItsManifestIsRefusedAndTheOldLookStays) {
  Serve();
  // The server answers card/2 with the bytes of card/3.
  server->Replace("unc/Linux/card/2.z", fs::path(SPIDER_CONTENT_SERVER) / "unc/Linux/card/3.z");
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 500 - g.Model().GetItemAmount(ItemName::COIN));
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  Buy(*d, Themes2Dialog::FrontCard, 2);
  Press(*d, Themes2Dialog::FrontCard, 2);
  ASSERT_TRUE(StepUntil([&] { return !d->Download().Running(); }));
  EXPECT_EQ(d->Item(Themes2Dialog::FrontCard, 2)->GetFetch(), ThemesItem::Fetch::GetAgain);
  EXPECT_EQ(g.Model().idFontCardSelected, 0);
  EXPECT_FALSE(fs::exists(CacheFile("card/2"))) << "a refused package is not kept";
  // The same server's good packages still come.
  Press(*d, Themes2Dialog::FrontCard, 1);
  EXPECT_EQ(g.Popups().GetPopupOnTopStack()->popupType, PopupType::Popup_Buy);
}

struct FrameShape {
  const char* name;
  int width, height;
};

// Every tab and item state, in both languages and both window shapes: buy (and too poor),
// owned, selected, downloading, and get again after a failure.
TEST_F(ThemesTest, TheDialogIsDrawnInEveryStateInBothLanguagesAndShapes) {
  Serve(48 * 1024, 4 * 1024);
  SpiderGame& g = Ready();
  g.Controller().RequestAddItem(ItemName::COIN, 450 - g.Model().GetItemAmount(ItemName::COIN));
  GiveStars(15);
  // Owned: back 3, face 1, table 2; in use: back 3.
  g.Model().idBCards.push_back(3);
  g.Model().idFCards.push_back(1);
  g.Model().idFCards.push_back(3);
  g.Model().idThemes.push_back(2);
  g.Controller().RequestSelectBackCard(3);
  Step(10);
  Themes2Dialog* d = Open();
  ASSERT_NE(d, nullptr);
  // The popups over the dialog are opened in each language, as a player sees them.
  auto each = [&](const std::string& state, const std::function<void()>& open = {}, const std::function<void()>& close = {}) {
    for (const auto language : {content::Language::English, content::Language::Vietnamese}) {
      content::LocalizationManager::Instance().LoadLocalizedText(language);
      const std::string lang = language == content::Language::English ? "en" : "vn";
      for (const FrameShape shape : {FrameShape{"portrait", 540, 960}, FrameShape{"landscape", 960, 540}}) {
        g.GetApp().SetWindowSize(shape.width, shape.height);
        Step(5);
        if (open) open();
        SaveAll("themes_" + state + "_" + lang + "_" + shape.name);
        if (close) close();
      }
    }
    content::LocalizationManager::Instance().LoadLocalizedText(content::Language::English);
  };
  d->ChangeUI(Themes2Dialog::FrontCard);
  each("faces");
  d->ChangeUI(Themes2Dialog::BackCard);
  each("backs");
  d->ChangeUI(Themes2Dialog::Theme);
  each("tables");

  // Face 1 downloading, then cut off: get again.
  d->ChangeUI(Themes2Dialog::FrontCard);
  Press(*d, Themes2Dialog::FrontCard, 1);
  ASSERT_TRUE(StepUntil([&] { return d->DownloadShown() && d->Download().BytesReceived() >= 24 * 1024; }));
  each("downloading");
  server->Stop();
  ASSERT_TRUE(StepUntil([&] { return !d->Download().Running(); }));
  each("get_again");

  // The question and the refusal: table 5 costs 1,200 coins.
  auto closeTop = [&] {
    Key(SDLK_ESCAPE);
    Step(20);
  };
  each("buy_question", [&] { Press(*d, Themes2Dialog::Theme, 5); }, closeTop);
  each("too_poor", [&] {
    Press(*d, Themes2Dialog::Theme, 5);
    Answer("Btn_yes");
  }, closeTop);
  EXPECT_EQ(Dialog(), d);
  EXPECT_EQ(d->Item(Themes2Dialog::Theme, 5)->data.status, Status::InStore);
}

}  // namespace
}  // namespace spider::app::test
