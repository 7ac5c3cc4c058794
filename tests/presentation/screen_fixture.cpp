/*
 * Builds the gameplay screen on a headless harness and plays it through synthetic input. The
 * constructor wires the model, the screen and the controller together. Input methods queue mouse
 * or key events and step frames; the controller then changes the shared model, which the tests
 * read back as text, piles or card ids. Moves finish over later frames, so call Settle after an
 * action before checking its result.
 */
#include "screen_fixture.h"

#include <filesystem>

#include "content/theme_archive.h"
#include "engine/app.h"
#include "engine/delay_call.h"
#include "engine/texture_cache.h"
#include "presentation/loop_scheduler.h"
#include "support/board_text.h"

namespace spider::presentation::test {

// Creates the folder on demand, which does nothing when it already exists. Only that folder is
// made, so a name containing a slash would need its subfolder to exist.
std::string FramePath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(SPIDER_FRAME_DIR);
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

Screen::Screen(int width, int height, SettingConfigManager settings, bool pictures) {
  engine::AppConfig config;
  config.width = width;
  config.height = height;
  config.minWidth = 200;
  config.minHeight = 200;
  config.headless = true;
  // A fixed step makes frame counts stand for game time whatever the machine's speed: 90 frames
  // are 1.5 s, and Settle's default 1200 are 20 s.
  config.fixedDeltaTime = 1.0 / 60.0;
  config.audio = false;
  harness = std::make_unique<engine::HeadlessHarness>(config);
  EXPECT_TRUE(harness->Ok());
  engine::App& app = harness->GetApp();
  std::string error;
  store = content::ThemeArchive::OpenPackagedStore(SPIDER_BUILD_RESOURCES, SPIDER_THEME_ARCHIVE, &error);
  // EXPECT rather than ASSERT, because ASSERT returns and cannot be used in a constructor. Setup
  // goes on after a failure, so later uses of the store check it for null.
  EXPECT_TRUE(store) << error;
  // A build without the drawing tools (the sanitizer build) has no theme archive: the board
  // then draws plain cards, as it does for a missing picture.
  const bool themes = pictures && std::filesystem::exists(SPIDER_THEME_ARCHIVE);
  auto packaged = themes && store ? content::LoadAssetBundles::PackagedFrom(*store, app.Textures(), &error) : std::nullopt;
  EXPECT_TRUE(packaged || !themes) << error;
  hasPictures = packaged.has_value();
  bundles = packaged ? std::make_unique<content::LoadAssetBundles>(std::move(*packaged))
                     : std::make_unique<content::LoadAssetBundles>(nullptr);
  const auto table = store ? store->Read(content::LocalizationManager::kTablePath) : std::nullopt;
  // Without a stored table, the header row alone gives the manager a table with no entries.
  localization = std::make_unique<content::LocalizationManager>(table ? *table : std::string("Key,EN,VN\n"));
  localization->LoadLocalizedText(content::Language::English);
  sound = std::make_unique<SoundManager>(app.GetAudio());
  sound->LoadClipsFromFolder(SPIDER_SOUND_DIR);
  scheduler = std::make_unique<LoopScheduler>(app.Delays());
  model = std::make_unique<GameModel>(preferences, settings);

  GamePlayContext ctx{app, *model, *bundles, *sound};
  ctx.localization = localization.get();
  ctx.events = &events;
  if (pictures) ctx.art = ArtFolderReader(app.Textures(), SPIDER_ART_DIR);
  // Captures this, so the Screen must stay at one address; its unique_ptr members and declared
  // destructor rule out copying and moving.
  ctx.onMenu = [this] { ++menus; };
  engine::Node& root = app.CreateScene("GamePlay");
  ui = std::make_unique<GamePlayUI>(std::move(ctx), root);

  ControllerPorts ports;
  // The controller needs the screen as its board and the screen needs the controller, so the
  // screen is built first and gets the controller through Attach.
  ports.board = ui.get();
  ports.sound = sound.get();
  ports.scheduler = scheduler.get();
  ports.events = &events;
  ports.clock = &clock;
  ports.popups = &popups;
  ports.ads = &ads;
  ports.application = &application;
  controller = std::make_unique<GameController>(*model, ports);
  controller->OnShowTextNotify.Connect([this](const std::string& text) { notices.push_back(text); });
  ui->Attach(*controller);
  harness->Step(2);
}

Screen::~Screen() {
  // Members are destroyed in reverse order, which would end the controller before the screen
  // attached to it. Resetting here reverses that, and is harmless if a test has already reset the
  // screen.
  ui.reset();
  controller.reset();
}

void Screen::Load(const std::string& board) {
  model->ReplaceDeckData(spider::test::BoardFromText(board), true);
  // Copied after the replacement, so the backup holds the new board and not the previous one.
  model->backupDeckData = DeckData(model->deskData);
  model->ResetScore();
  ui->ResumeGame();
  harness->Step(2);
}

void Screen::Deal(const std::vector<int32_t>& listCard) {
  // A failed ASSERT leaves only this method: the screen is not loaded, but the calling test
  // carries on.
  ASSERT_TRUE(controller->LoadListCard(listCard, "test"));
  ui->LoadUIGamePlay();
}

bool Screen::Settle(int maxFrames) {
  engine::App& app = harness->GetApp();
  return harness->StepUntil([&] {
    // A won board stays locked for the win sequence.
    return !ui->IsAnimating() && app.Delays().Pending() == 0 && (!controller->IsInputLocked() || model->IsWinGame()) &&
           app.Tweens().ActiveCount() == 0;
  }, maxFrames);
}

void Screen::Save(const std::string& name) { EXPECT_TRUE(harness->SaveFrame(FramePath(name))); }

void Screen::DragCardTo(int32_t cardId, engine::Vec2 to, int steps) {
  const engine::Vec2 from = ui->CardTouchPoint(cardId);
  harness->MouseDown(from);
  harness->Step();
  for (int i = 1; i <= steps; ++i) {
    // With 8 steps the pointer goes 1/8, 2/8 and so on to 8/8, so the last move is exactly on the
    // target before the release.
    harness->MouseMove(engine::Lerp(from, to, static_cast<float>(i) / steps));
    harness->Step();
  }
  harness->MouseUp(to);
  harness->Step();
}

void Screen::DragCard(int32_t cardId, int32_t pile, int steps) {
  // The card's touch point lands on the target pile's drop point.
  DragCardTo(cardId, ui->PileDropPoint(pile), steps);
}

void Screen::Click(engine::Vec2 world) { harness->Click(world); }

void Screen::Key(SDL_Keycode key, bool ctrl) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  harness->Step();
}

void Screen::Resize(int width, int height) {
  harness->GetApp().SetWindowSize(width, height);
  harness->Step(2);
}

std::string Screen::Board() const { return spider::test::BoardToText(model->deskData); }

int32_t Screen::CardOn(int32_t pile, const std::string& face) const {
  const auto& cards = model->deskData.ListPile.at(pile).ListCardInPile;
  // Searches from the top card down, so when a pile holds the same face twice the one nearest the
  // top is returned.
  for (auto it = cards.rbegin(); it != cards.rend(); ++it)
    if ((*it)->NumberID == spider::test::Face(face)) return (*it)->ID;
  ADD_FAILURE() << "no " << face << " on pile " << pile;
  return -1;
}

}  // namespace spider::presentation::test
