#include "app/spider_game.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/basic_celebration.h"
#include "app/basic_popups.h"
#include "app/loop_ports.h"
#include "app/window_memory.h"
#include "base/json_input.h"
#include "base/log.h"
#include "base/single_instance.h"
#include "content/config_manager.h"
#include "content/load_asset_bundles.h"
#include "content/localization_manager.h"
#include "content/remote_config.h"
#include "content/resource_archive.h"
#include "content/resources2.h"
#include "content/theme_archive.h"
#include "content/theme_config.h"
#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "deals/daily_challenge.h"
#include "deals/handle_text_file.h"
#include "deals/new_deal_config.h"
#include "deals/resource_store.h"
#include "engine/app.h"
#include "engine/data_folders.h"
#include "engine/device.h"
#include "profile/daily_challenge_controller.h"
#include "profile/file_preferences.h"
#include "profile/level_config.h"
#include "presentation/game_play_ui.h"
#include "presentation/loop_scheduler.h"
#include "presentation/sound_manager.h"
#include "profile/profile_model.h"
#include "profile/xdg_folders.h"
#include "shell/board_screen.h"
#include "shell/screen_stack.h"

namespace spider::app {

namespace {

namespace fs = std::filesystem;

// Pictures and packages are decoded into buffers of megabytes that live a moment. glibc's
// default threshold for giving such blocks their own mapping rises with every one freed, so
// later ones land on the heap and their pages stay with the process after the free: a fixed
// threshold hands every large buffer back to the system at once.
void ReturnLargeBuffersAtOnce() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// The packaged store as the rules read it.
class ArchiveStore : public IResourceStore {
 public:
  explicit ArchiveStore(std::shared_ptr<content::ResourceArchive> archive) : archive_(std::move(archive)) {}
  std::optional<std::string> Read(const std::string& path) const override {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    if (auto text = archive_->Read(path)) return text;
    // The archive names its entries without the extension the tables' readers add.
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    return archive_->Read(path.substr(0, dot));
  }

 private:
  std::shared_ptr<content::ResourceArchive> archive_;
};

// The controller takes its ports once; the calendar controller needs the controller first.
class DailyForward : public IDailyChallenge {
 public:
  IDailyChallenge* target = nullptr;
  void RequestUnlockDataDailyChallenge(const LocalDateTime& date) override {
    if (target) target->RequestUnlockDataDailyChallenge(date);
  }
  void RequestGetNextDate(const LocalDateTime& date, const std::function<void(LocalDateTime)>& onCompleted) override {
    if (target) target->RequestGetNextDate(date, onCompleted);
  }
  void RequestLoadGamePlayDailyChallenge(const LocalDateTime& date, bool isReplayGame) override {
    if (target) target->RequestLoadGamePlayDailyChallenge(date, isReplayGame);
  }
};

template <class T>
T ReadJsonTable(const IResourceStore& store, const std::string& path, T fallback,
                const std::function<T(const nlohmann::json&)>& convert) {
  const auto text = store.Read(path);
  if (!text) {
    LogWarning("boot: no table {}; using the built-in values", path);
    return fallback;
  }
  std::string why;
  const auto json = ParseJsonInput(*text, &why);
  if (!json) {
    LogError("boot: table {} refused ({}); using the built-in values", path, why);
    return fallback;
  }
  try {
    return convert(*json);
  } catch (const std::exception& e) {
    LogError("boot: table {} refused ({}); using the built-in values", path, e.what());
    return fallback;
  }
}

// What every move, deal, undo and new deal changes: compared each frame, so it allocates
// nothing unless the position changed.
struct SaveSignature {
  std::string map;
  std::array<int32_t, 7> counters{};

  bool Matches(const GameModel& m) const { return map == m.gameState.NameMap && counters == Counters(m); }
  void Take(const GameModel& m) {
    map = m.gameState.NameMap;
    counters = Counters(m);
  }
  static std::array<int32_t, 7> Counters(const GameModel& m) {
    return {m.MyResult.Moves,
            m.MyResult.Undo,
            m.MyResult.PlayScore,
            m.totalStockDeck,
            m.totalDealPlayed(),
            static_cast<int32_t>(m.gameState.moveHistory.size()),
            static_cast<int32_t>(m.deskData.ListFoundation.size())};
  }
};

const char* const kDamagedTitle = "Popup_Save_damaged_title";
const char* const kDamagedText = "Popup_Save_damaged_text";
const char* const kSaveFailedTitle = "Popup_Save_failed_title";
const char* const kSaveFailedText = "Popup_Save_failed_text";
constexpr double kAutoSaveSettleSeconds = 0.5;

}  // namespace

struct SpiderGame::Parts {
  std::unique_ptr<FilePreferences> preferences;
  std::unique_ptr<WindowMemory> window;
  std::unique_ptr<engine::App> app;
  std::shared_ptr<content::ResourceArchive> store;
  std::unique_ptr<ArchiveStore> rulesStore;
  std::unique_ptr<content::Resources2> resources;
  std::unique_ptr<content::ConfigManager> config;
  std::shared_ptr<SettingConfigManager> settings;
  std::shared_ptr<LevelUserConfigManager> levels;
  std::shared_ptr<TitlesData> titles;
  std::shared_ptr<DailyChallengeConfigManager> dailyConfig;
  std::unique_ptr<content::LocalizationManager> localization;
  std::unique_ptr<content::LoadAssetBundles> bundles;

  std::unique_ptr<GameModel> model;
  std::unique_ptr<LevelMapLoader> maps;
  RandomSource dealRandom;
  std::unique_ptr<NewDealConfigManager> deals;
  std::unique_ptr<presentation::LoopScheduler> scheduler;
  SystemClock clock;
  LogEvents events;
  NoRewardedAds ads;
  CallbackApplication application;
  DailyForward daily;
  std::unique_ptr<presentation::SoundManager> sound;
  std::unique_ptr<presentation::GamePlayUI> screen;
  std::unique_ptr<BasicCelebration> celebration;
  std::unique_ptr<shell::ScreenStack> screens;  // goes before the board it holds
  std::unique_ptr<BasicPopups> popups;
  std::unique_ptr<BasicTutorial> tutorial;
  std::unique_ptr<GameController> controller;
  std::unique_ptr<ProfileModel> profile;
  std::unique_ptr<DailyChallengeController> dailyController;
  std::unique_ptr<content::RemoteConfigService> remoteService;
  std::unique_ptr<content::RemoteConfig> remote;

  // Autosave: the position last written, and how long the current one has held.
  SaveSignature savedSignature;
  SaveSignature pendingSignature;
  double pendingFor = 0;

  // The content instances the edges reach by Instance(); last, so they end first.
  template <class T>
  using Registration = std::unique_ptr<typename SingleInstance<T>::Registration>;
  Registration<content::ConfigManager> configInstance;
  Registration<content::LocalizationManager> localizationInstance;
  Registration<content::RemoteConfig> remoteInstance;
  Registration<content::LoadAssetBundles> bundlesInstance;
  Registration<GameModel> modelInstance;
  Registration<GameController> controllerInstance;
};

namespace {
template <class T>
std::unique_ptr<typename SingleInstance<T>::Registration> Register(T& instance) {
  return std::make_unique<typename SingleInstance<T>::Registration>(instance);
}
}  // namespace

SpiderGame::SpiderGame(AppOptions options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

SpiderGame::~SpiderGame() {
  // The board ends while everything its completions reach is still there; the parts then go
  // in the reverse order of their making.
  if (parts_ && parts_->controller) parts_->controller->RetireBoard();
  parts_.reset();
  SetLogSink(nullptr);
}

engine::App& SpiderGame::GetApp() { return *parts_->app; }
GameModel& SpiderGame::Model() { return *parts_->model; }
GameController& SpiderGame::Controller() { return *parts_->controller; }
ProfileModel& SpiderGame::Profile() { return *parts_->profile; }
BasicPopups& SpiderGame::Popups() { return *parts_->popups; }
IBoardView& SpiderGame::Board() { return *parts_->screen; }
presentation::GamePlayUI& SpiderGame::Screen() { return *parts_->screen; }

bool SpiderGame::Boot() {
  ReturnLargeBuffersAtOnce();
  // A player's terminal shows errors only; warnings (a content package that is not there, a
  // server that is not set) are for -v.
  const bool verbose = options_.verbose;
  SetLogSink([verbose, toStderr = StderrLogSink()](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error || verbose) toStderr(level, line);
  });
  dataFolder_ = options_.dataDir.empty() ? XdgDataFolder() : fs::path(options_.dataDir);
  std::error_code ec;
  fs::create_directories(dataFolder_, ec);
  if (ec) {
    error_ = "cannot make the data folder " + dataFolder_.string() + ": " + ec.message();
    return false;
  }
  engine::DataFolders::OverridePrivateDataFolder(dataFolder_);
  // A data folder given on the command line holds the preferences too, so that one folder is
  // one player.
  parts_->preferences = std::make_unique<FilePreferences>(
      options_.dataDir.empty() ? FilePreferences::DefaultPath() : dataFolder_ / FilePreferences::kFileName);
  parts_->window = std::make_unique<WindowMemory>(*parts_->preferences);
  if (!BootWindow() || !BootContent()) return false;
  BootThemes();
  BootRules();
  StartBoard();
  Hook();
  booted_ = true;
  return true;
}

bool SpiderGame::BootWindow() {
  if (!options_.headless) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool none = (!display || !*display) && (!wayland || !*wayland);
    if ((!driver || !*driver) && none) {
      error_ = "no display (DISPLAY and WAYLAND_DISPLAY are unset); --screenshot FILE draws the board without one";
      return false;
    }
  }
  engine::AppConfig config;
  config.title = "Spider Solitaire";
  parts_->window->RememberedSize(config.width, config.height);
  if (options_.width > 0) {
    config.width = options_.width;
    config.height = options_.height;
  }
  config.headless = options_.headless;
  if (options_.headless) {
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;
  }
  parts_->app = std::make_unique<engine::App>(config);
  if (!parts_->app->Ok()) {
    error_ = options_.headless ? "cannot start the renderer" : "cannot open a window on this display";
    return false;
  }
  if (!options_.headless) {
    // SDL falls back to drivers that draw nowhere; a player would see nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      error_ = "no display (only SDL's '" + driver + "' video driver started)";
      return false;
    }
    if (options_.width <= 0) parts_->window->Restore(parts_->app->Window());
    const bool fullscreen = options_.fullscreen || (!options_.windowed && parts_->window->RememberedFullscreen());
    if (fullscreen) SDL_SetWindowFullscreen(parts_->app->Window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  return true;
}

bool SpiderGame::BootContent() {
  auto& p = *parts_;
  const fs::path packaged = engine::DataFolders::PackagedDataFolder();
  std::string why;
  // Nothing of the theme archive is held: the theme loads on demand from the packaged copies
  // of its content packages (or the server), read from the file when asked for, and the
  // other themes' pictures and the previews stay on disk.
  p.store = content::ThemeArchive::OpenPackagedStore(
      packaged / content::ResourceArchive::kFileName, packaged / "themes.pak", &why,
      [](const std::string&) { return false; });
  if (!p.store) {
    error_ = "the game's data is missing or damaged in " + packaged.string() + ": " + why;
    return false;
  }
  p.rulesStore = std::make_unique<ArchiveStore>(p.store);

  content::R2_Services services;
  services.http = &p.app->Http();
  services.textures = &p.app->Textures();
  // On workers the window keeps drawing while a picture decodes.
  if (options_.decodeOnWorkers.value_or(!options_.headless)) services.jobs = &p.app->Jobs();
  services.resources = p.store;
  content::R2_Config r2;
  r2.urlConfig = std::make_shared<content::R2_URLConfig>();
  if (const char* url = std::getenv("SPIDER_CONTENT_URL"); url && *url) r2.urlConfig->assetBundlePath = url;
  p.resources = std::make_unique<content::Resources2>(services, r2);
  p.resources->Attach(*p.app);

  p.config = std::make_unique<content::ConfigManager>(p.store);
  p.configInstance = Register(*p.config);
  p.settings = std::make_shared<SettingConfigManager>();
  if (auto text = p.rulesStore->Read("Config/SettingConfig")) {
    if (auto parsed = ParseSettingConfig(*text, &why))
      *p.settings = *parsed;
    else
      LogError("boot: settings table refused ({}); using the built-in settings", why);
  } else {
    LogWarning("boot: no settings table; using the built-in settings");
  }
  p.levels = std::make_shared<LevelUserConfigManager>(ReadJsonTable<LevelUserConfigManager>(
      *p.rulesStore, "Config/LevelUserConfig", LevelUserConfigManager{50, 1, {}}, [](const nlohmann::json& j) {
        LevelUserConfigManager levels;
        levels.ExpNewDealAdd = j.at("ExpNewDealAdd").get<int32_t>();
        levels.MaxLevelUser = j.at("MaxLevelUser").get<int32_t>();
        levels.ListLevelRequiredXP = j.at("ListLevelRequiredXP").get<std::vector<int32_t>>();
        return levels;
      }));
  p.titles = std::make_shared<TitlesData>();
  if (auto text = p.rulesStore->Read("Config/TitlesData")) {
    CreateTitleData titles;
    titles.textAsset = *text;
    // The table gets one entry for each title of the source.
    const auto json = ParseJsonInput(*text).value_or(nlohmann::json());
    if (json.is_object() && json.contains("MyArray") && json["MyArray"].is_array())
      p.titles->item.resize(json["MyArray"].size());
    titles.Create(*p.titles);
  }
  p.dailyConfig = std::make_shared<DailyChallengeConfigManager>(
      DailyChallengeConfigManager::FromCsv(p.rulesStore->Read("Config/DailyChallengeConfig").value_or("")));
  p.config->SetTable(p.settings);
  p.config->SetTable(p.levels);
  p.config->SetTable(p.titles);
  p.config->SetTable(p.dailyConfig);
  if (auto themes = content::ThemeConfig::LoadPackaged(*p.store, &why))
    p.config->SetTable(std::make_shared<content::ThemeConfig>(std::move(*themes)));
  else
    LogError("boot: theme table refused ({})", why);

  p.localization = std::make_unique<content::LocalizationManager>(
      p.rulesStore->Read(content::LocalizationManager::kTablePath).value_or(""));
  p.localization->LoadLocalizedText(content::Language::English);
  p.localizationInstance = Register(*p.localization);
  return true;
}

void SpiderGame::BootRules() {
  auto& p = *parts_;
  p.model = std::make_unique<GameModel>(*p.preferences, *p.settings);
  p.modelInstance = Register(*p.model);
  p.maps = std::make_unique<LevelMapLoader>(*p.rulesStore, p.model->gameState);
  if (options_.seed) p.dealRandom.Seed(*options_.seed);
  p.deals = std::make_unique<NewDealConfigManager>(p.dealRandom);
  p.deals->LoadTables(*p.rulesStore);
  p.scheduler = std::make_unique<presentation::LoopScheduler>(p.app->Delays());

  BuildScreen();

  ControllerPorts ports;
  ports.board = p.screen.get();
  ports.sound = p.sound.get();
  ports.scheduler = p.scheduler.get();
  ports.events = &p.events;
  ports.clock = &p.clock;
  ports.maps = p.maps.get();
  ports.application = &p.application;
  ports.deals = p.deals.get();
  ports.popups = p.popups.get();
  ports.daily = &p.daily;
  ports.ads = &p.ads;
  ports.tutorial = p.tutorial.get();
  ports.celebration = p.celebration.get();
  p.controller = std::make_unique<GameController>(*p.model, ports);
  p.controllerInstance = Register(*p.controller);
  p.screen->Attach(*p.controller);
  p.sound->Attach(*p.controller);
  if (auto themes = p.config->GetTable<content::ThemeConfig>())
    p.controller->prices = {themes->PriceThemeConfig, themes->PriceFCardConfig, themes->PriceBCardConfig};

  ProfileOptions profileOptions;
  profileOptions.dataFolder = dataFolder_;
  std::string warning;
  profileOptions.passPhrase = EncryptionUtil::PassPhraseSetting(&warning);
  if (!warning.empty()) LogWarning("{}", warning);
  profileOptions.deviceId = engine::Device::UniqueIdentifier(dataFolder_);
  p.profile = std::make_unique<ProfileModel>(*p.model, *p.levels, *p.titles, profileOptions, p.clock.Now());
  p.dailyController = std::make_unique<DailyChallengeController>(
      *p.controller, *p.profile, *p.dailyConfig,
      DailyChallengePorts{p.screen.get(), p.maps.get(), &p.events, p.popups.get(), &p.clock});
  p.daily.target = p.dailyController.get();

  p.application.save = [this](bool withCalendar) {
    if (parts_->profile) parts_->profile->SaveProfileUser(withCalendar);
  };
  p.application.addRuleNumberSuit = [this](int32_t typeMap) {
    auto& rule = parts_->profile->ruleNumberOfSuit;
    rule.IsUsed = true;
    rule.ListNumberSuit.push_back(typeMap);
  };
  p.application.quit = [this] { parts_->app->RequestQuit(); };
  p.popups->onNewDeal = [this] { parts_->controller->RequestLoadNewDealPopupResult(); };
  p.popups->onButtonSound = [this] { parts_->sound->PlaySoundFx(TypeSound::sfx_button_click); };

  // Remote values: the defaults now, the fetch in the background; nothing waits on it.
  p.remoteService = std::make_unique<content::RemoteConfigService>(p.app->Http(), "",
                                                                    dataFolder_ / content::RemoteConfigService::kCacheFileName);
  p.remote = std::make_unique<content::RemoteConfig>();
  p.remoteInstance = Register(*p.remote);
  p.remote->getPrefInt = [this](const std::string& key, int32_t fallback) { return parts_->preferences->GetInt(key, fallback); };
  p.remote->setPrefInt = [this](const std::string& key, int32_t value) { parts_->preferences->SetInt(key, value); };
  p.remote->Start(p.app->Delays(), *p.remoteService);

  p.profile->RequestLoadLocalProfileUser(p.controller.get());
  if (ProfileService* service = p.profile->Service())
    saveDamaged_ = !service->ProfileStore().LoadReport().empty() && service->ProfileStore().Source() == LoadSource::Fresh;
  if (ProfileService* service = p.profile->Service()) {
    service->Saver().ForceSave = [this] { SaveNow(); };
    // Once per run of failed saves; play goes on and the files keep the last good record.
    service->onSaveFailed = [this](const std::string&) {
      if (parts_->popups) parts_->popups->ShowNotice(kSaveFailedTitle, kSaveFailedText);
    };
  }
}

void SpiderGame::BootThemes() {
  auto& p = *parts_;
  // The selected theme's pictures one kind at a time: from the content server when one is
  // configured, else from the packaged copies; a package that cannot be had leaves the
  // built-in theme (and the board draws plain cards for what is missing).
  p.bundles = std::make_unique<content::LoadAssetBundles>(p.resources.get());
  p.bundlesInstance = Register(*p.bundles);
  p.bundles->currentFontCard = [this] { return parts_->model ? parts_->model->idFontCardSelected : 0; };
  p.bundles->currentBackCard = [this] { return parts_->model ? parts_->model->idBackCardSelected : 0; };
}

// Where the build put the drawn art and the sounds: beside the packaged data when installed,
// else the build tree's generated folder.
static fs::path GeneratedFolder(const std::string& name) {
  const fs::path packaged = engine::DataFolders::PackagedDataFolder();
  std::error_code ec;
  if (fs::is_directory(packaged / name, ec)) return packaged / name;
  return packaged.parent_path() / "generated" / name;
}

void SpiderGame::BuildScreen() {
  auto& p = *parts_;
  p.sound = std::make_unique<presentation::SoundManager>(p.app->GetAudio());
  p.sound->LoadClipsFromFolder(GeneratedFolder("sound"));
  presentation::GamePlayContext ctx(*p.app, *p.model, *p.bundles, *p.sound);
  ctx.localization = p.localization.get();
  ctx.events = &p.events;
  ctx.art = presentation::ArtFolderReader(p.app->Textures(), GeneratedFolder("art"));
  ctx.ownsKeys = false;  // the screen stack hands them over while the board is on top
  ctx.onMenu = [this] { ShowMenu(); };
  ctx.onSettings = [this] { ShowSettings(); };
  ctx.onThemes = [this] { ShowThemes(); };
  ctx.onToggleFullScreen = [this] {
    if (!options_.headless) parts_->window->ToggleFullscreen(parts_->app->Window());
  };
  // Scenes draw in the order they are made: the board, the celebration, the popups.
  p.screen = std::make_unique<presentation::GamePlayUI>(ctx, p.app->CreateScene("GamePlay"));
  p.celebration = std::make_unique<BasicCelebration>(*p.app, [this](Action next) {
    parts_->screen->PlayCinematicWin(std::move(next));
  });
  p.screens = std::make_unique<shell::ScreenStack>(*p.app);
  p.screens->SetBottom(std::make_shared<shell::BoardScreen>(*p.screen, [this] { AskToQuit(); }));
  p.popups = std::make_unique<BasicPopups>(*p.app);
  p.popups->SetScreenStack(p.screens.get());
  p.tutorial = std::make_unique<BasicTutorial>(*p.preferences, [this] { parts_->popups->ShowNotice("How_to_play", "Guide_Tuto0"); });
}

// The pause button: a new deal or back to the game.
void SpiderGame::ShowMenu() {
  parts_->popups->ShowChoice("Popup_Menu_title", "", {{"Btn_new_deal", [this] { parts_->controller->RequestLoadNewDeal(); }},
                                                     {"Btn_continue", nullptr}});
}

// The number of suits, from the next deal on.
void SpiderGame::ShowSettings() {
  std::vector<BasicPopups::Choice> choices;
  for (int32_t suits : {1, 2, 4})
    choices.push_back({"Popup_Setting_suit_" + std::to_string(suits),
                       [this, suits] { parts_->controller->RequestChangeTypeCard(suits, nullptr); }});
  parts_->popups->ShowChoice("Popup_Setting_title", "Popup_Setting_suits", std::move(choices));
}

// The card backs that come with the game, one after the other.
void SpiderGame::ShowThemes() {
  parts_->popups->ShowChoice("Popup_Theme_title", "Popup_Theme_tab_BackCard",
                             {{"Btn_close", nullptr}, {"Btn_next", [this] {
                                 auto themes = parts_->config->GetTable<content::ThemeConfig>();
                                 const int32_t backs = themes ? static_cast<int32_t>(themes->PriceBCardConfig.size()) : 1;
                                 const int32_t next = (parts_->model->idBackCardSelected + 1) % std::max(backs, 1);
                                 parts_->controller->RequestSelectBackCard(next);
                                 ShowThemes();
                               }}});
}

// The back key on the bare board (a popup closes on its own).
void SpiderGame::AskToQuit() {
  auto& p = *parts_;
  NotificationPopupData quit;
  quit.title = "Popup_QuitGame_title";
  quit.text = "Popup_QuitGame_key";
  quit.noButton = "Popup_QuitGame_no_text";
  quit.yesButton = "Popup_QuitGame_yes_text";
  quit.onYes = [this] { parts_->controller->quitGame(); };
  p.popups->RequestShowPopupNotificaiton(quit);
}

void SpiderGame::StartBoard() {
  auto& p = *parts_;
  if (saveDamaged_) p.popups->ShowNotice(kDamagedTitle, kDamagedText);
  if (p.model->isHaveMap()) {
    resumed_ = true;
    p.screen->ResumeGame();
    p.controller->SetCanUseItem(true);
    return;
  }
  p.controller->RequestLoadNewDeal();
  p.controller->SetCanUseItem(true);
}

void SpiderGame::Hook() {
  auto& p = *parts_;
  engine::App& app = *p.app;
  app.onUpdate.Connect([this](double dt) {
    if (ProfileService* service = parts_->profile->Service()) service->Saver().Update(dt);
    AutoSave(dt);
  });
  app.onPause.Connect([this] { SaveNow(); });
  app.onQuit.Connect([this] {
    // A run still flying lands first, so that a win it completes is in the save.
    parts_->controller->RetireBoard();
    SaveNow();
  });
  app.onEvent.Connect([this](const SDL_Event& e) { parts_->window->OnEvent(e, parts_->app->Window()); });
}

// A settled change of the position is written within half a second, so that a kill loses at
// most the move in flight. The signature is cheap: counters that every move, deal, undo and
// new deal changes.
void SpiderGame::AutoSave(double dt) {
  auto& p = *parts_;
  if (!p.controller->IsCanHint()) return;  // a move chain is still running
  const GameModel& m = *p.model;
  if (p.savedSignature.Matches(m)) {
    p.pendingFor = 0;
    return;
  }
  if (!p.pendingSignature.Matches(m)) {
    p.pendingSignature.Take(m);
    p.pendingFor = 0;
    // An idle loop sleeps until the next second: wake it when the change has settled.
    p.app->Delays().DelayCall(kAutoSaveSettleSeconds + 0.02, [] {});
    return;
  }
  p.pendingFor += dt;
  if (p.pendingFor < kAutoSaveSettleSeconds) return;
  if (p.profile->SaveProfileUser(false)) p.savedSignature = p.pendingSignature;
  p.pendingFor = 0;
}

bool SpiderGame::SaveNow() {
  if (!booted_) return false;
  parts_->window->Store();
  return parts_->profile->SaveProfileUser(true);
}

bool SpiderGame::Frame() { return parts_->app->Frame(); }

int SpiderGame::Run() {
  engine::App& app = *parts_->app;
  bool framed = false, ready = false, pictured = false;
  // The latency a player feels: from a release or key the board took to the first frame in
  // which a card moves, in frames and in the window's clock, and whether the loop slept.
  int releases = 0, moving = 0;
  uint64_t releaseFrame = 0, releaseTicks = 0;
  bool awaitingMotion = false, slept = false;
  for (int frame = 0;; ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) app.RequestQuit();
    if (!app.Frame()) break;
    if (!options_.reportReady) continue;
    const presentation::GamePlayUI& screen = *parts_->screen;
    if (awaitingMotion) slept = slept || app.IdleLastFrame();
    if (screen.Releases() != releases) {
      releases = screen.Releases();
      moving = screen.MovingFrames();
      releaseFrame = app.FrameCount();
      releaseTicks = SDL_GetTicks64();
      awaitingMotion = true;
      slept = false;
    } else if (awaitingMotion && screen.MovingFrames() != moving) {
      awaitingMotion = false;
      std::cout << "latency " << app.FrameCount() - releaseFrame << " frames " << SDL_GetTicks64() - releaseTicks << " ms"
                << (slept ? " slept" : "") << std::endl;
    }
    // For the start-up benchmark: the first frame shown, the first in which the board takes
    // a move (after the opening deal of a fresh game), and the first that shows the cards'
    // pictures.
    if (!framed) {
      framed = true;
      std::cout << "frame" << std::endl;
    }
    if (!ready && !parts_->screen->IsInputDisabled() && parts_->controller->IsCanHint() && parts_->popups->OpenCount() == 0) {
      ready = true;
      std::cout << "input" << std::endl;
    }
    if (!pictured && parts_->screen->ShowsCardPictures()) {
      pictured = true;
      std::cout << "pictures" << std::endl;
    }
  }
  return 0;
}

bool SpiderGame::SaveScreenshot(const std::string& path) {
  engine::App& app = *parts_->app;
  // Let the opening animation and the first layouts run.
  for (int i = 0; i < 120; ++i) app.Frame();
  if (!app.Capture().SavePng(path)) {
    error_ = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace spider::app
