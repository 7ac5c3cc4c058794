#include "app/spider_game.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/platform_services.h"
#include "app/loop_ports.h"
#include "app/window_memory.h"
#include "app/window_orientation.h"
#include "base/json_input.h"
#include "base/log.h"
#include "base/single_instance.h"
#include "cinematic/cinematic_manager.h"
#include "cinematic/cinematic_config.h"
#include "cinematic/won_board_cards.h"
#include "content/config_manager.h"
#include "content/load_asset_bundles.h"
#include "content/localization_manager.h"
#include "content/remote_config.h"
#include "content/resource_archive.h"
#include "content/r2_url_config.h"
#include "content/resources2.h"
#include "content/theme_archive.h"
#include "content/theme_config.h"
#include "core/game_controller.h"
#include "core/instant_ports.h"
#include "deals/daily_challenge.h"
#include "deals/handle_text_file.h"
#include "deals/new_deal_config.h"
#include "deals/resource_store.h"
#include "deals/tools_gameplay.h"
#include "engine/app.h"
#include "engine/data_folders.h"
#include "engine/device.h"
#include "profile/daily_challenge_controller.h"
#include "profile/file_preferences.h"
#include "profile/level_config.h"
#include "presentation/game_play_ui.h"
#include "presentation/loop_scheduler.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_scaler.h"
#include "profile/profile_model.h"
#include "profile/xdg_folders.h"
#include "shell/board_screen.h"
#include "shell/language_setting.h"
#include "shell/how_to_play_popup.h"
#include "shell/boot_game.h"
#include "shell/home_ui.h"
#include "shell/popup_manager.h"
#include "shell/popup_registry.h"
#include "shell/screen_stack.h"
#include "shell/theme_previews.h"
#include "shell/touch_panel.h"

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
  std::shared_ptr<AvataData> avatars;
  std::shared_ptr<DailyChallengeConfigManager> dailyConfig;
  std::unique_ptr<content::LocalizationManager> localization;
  std::unique_ptr<shell::LanguageSetting> language;
  std::unique_ptr<content::LoadAssetBundles> bundles;

  std::unique_ptr<GameModel> model;
  std::unique_ptr<LevelMapLoader> maps;
  RandomSource dealRandom;
  std::unique_ptr<NewDealConfigManager> deals;
  std::unique_ptr<presentation::LoopScheduler> scheduler;
  SystemClock systemClock;
  IClock* clock = &systemClock;  // or the one the options bring
  LogEvents events;
  NoRewardedAds ads;
  CallbackApplication application;
  DailyForward daily;
  std::unique_ptr<presentation::SoundManager> sound;
  std::unique_ptr<presentation::GamePlayUI> screen;
  std::unique_ptr<cinematic::CinematicManager> celebration;
  std::unique_ptr<shell::ScreenStack> screens;  // goes before the board it holds
  std::unique_ptr<shell::PopupManager> popups;
  std::unique_ptr<shell::TouchPanel> touches;
  std::unique_ptr<shell::HowToPlayTutorial> tutorial;
  std::shared_ptr<shell::HomeUI> home;
  std::shared_ptr<shell::BootGame> boot;  // its loading screen draws over everything
  std::unique_ptr<GameController> controller;
  RandomSource toolRandom;
  std::unique_ptr<ToolsGameplay> tools;
  std::unique_ptr<ProfileModel> profile;
  std::unique_ptr<DailyChallengeController> dailyController;
  std::unique_ptr<content::RemoteConfigService> remoteService;
  std::unique_ptr<content::RemoteConfig> remote;
  std::unique_ptr<PlatformServices> services;  // reaches the popups, the rules and the profile

  ScopedConnection languageChanged;  // before the screens it reaches end
  std::string contentBasePath;  // the content server the theme packages come from
  std::unique_ptr<shell::ThemePreviews> themePreviews;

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

SpiderGame::SpiderGame(AppOptions options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {
  if (options_.clock) parts_->clock = options_.clock.get();
}

SpiderGame::~SpiderGame() {
  // The board ends while everything its completions reach is still there; the parts then go
  // in the reverse order of their making.
  if (parts_ && parts_->controller) parts_->controller->RetireBoard();
  // The services go before the rules and popups that may still raise an event as they end.
  if (parts_) {
    parts_->events.target = nullptr;
    parts_->ads.target = nullptr;
  }
  parts_.reset();
  SetLogSink(nullptr);
}

engine::App& SpiderGame::GetApp() { return *parts_->app; }
GameModel& SpiderGame::Model() { return *parts_->model; }
GameController& SpiderGame::Controller() { return *parts_->controller; }
ProfileModel& SpiderGame::Profile() { return *parts_->profile; }
shell::PopupManager& SpiderGame::Popups() { return *parts_->popups; }
shell::HomeUI& SpiderGame::Home() { return *parts_->home; }
shell::BootGame& SpiderGame::Loading() { return *parts_->boot; }
IBoardView& SpiderGame::Board() { return *parts_->screen; }
PlatformServices& SpiderGame::Services() { return *parts_->services; }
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
  BootServices();
  Hook();
  booted_ = true;
  StartBoot();
  return true;
}

// The loading screen from the first frame; the board starts once the remote values are in
// (at once without an address or with a refused connection, at most 5 s for a silent server)
// and the cover fades once the theme's pictures are in, or after its time-out.
void SpiderGame::StartBoot() {
  shell::BootSteps steps;
  steps.remoteReady = [this] { return parts_->remote->isFetchData; };
  steps.orientation = [this] {
    ApplyOrientation(shell::ChooseOrientation(*parts_->preferences, parts_->remoteService->GetValue("first_orientation")));
  };
  steps.startBoard = [this] { StartBoard(); };
  steps.themeReady = [this] { return parts_->bundles->DoneLoading(); };
  parts_->boot->Start(std::move(steps));
}

// The window's shape is the orientation: a window the player sized (on the command line, or
// one remembered from the last run) stays as it is; else it takes the shape of the choice.
void SpiderGame::ApplyOrientation(int32_t orientation) {
  auto& p = *parts_;
  if (options_.width > 0 || p.preferences->HasKey(WindowMemory::kWidth)) return;
  const engine::Vec2 size = p.app->ScreenSize();
  const bool portrait = size.x < size.y;
  if ((orientation == 1 && portrait) || (orientation == 0 && !portrait)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(p.app->Window(), &w, &h);
    p.app->SetWindowSize(h, w);
  }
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
  bool fullscreen = false;
  if (!options_.headless) {
    // SDL falls back to drivers that draw nowhere; a player would see nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      error_ = "no display (only SDL's '" + driver + "' video driver started)";
      return false;
    }
    if (options_.width <= 0) parts_->window->Restore(parts_->app->Window());
    fullscreen = options_.fullscreen || (!options_.windowed && parts_->window->RememberedFullscreen());
    if (fullscreen) SDL_SetWindowFullscreen(parts_->app->Window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // A window kept in the other shape (resized by hand) opens in the chosen one; a size given
  // on the command line is taken as it is.
  if (options_.width <= 0 && !fullscreen && parts_->preferences->HasKey(PrefKey::Orientation))
    orientation::TurnWindow(orientation::StoredChoice(*parts_->preferences), *parts_->app, *parts_->window);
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
  p.contentBasePath = r2.urlConfig->assetBundlePath.empty() ? "" : content::R2_URLConfig::ValidateURL(r2.urlConfig->assetBundlePath);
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
  p.avatars = std::make_shared<AvataData>(ReadJsonTable<AvataData>(
      *p.rulesStore, "Config/AvataData", AvataData{}, [](const nlohmann::json& j) {
        AvataData avatars;
        for (const auto& unit : j.at("item"))
          avatars.item.push_back({unit.at("icon").get<std::string>(), unit.value("numberTrophy", 0)});
        return avatars;
      }));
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
  p.language = std::make_unique<shell::LanguageSetting>(*p.localization, *p.preferences);
  p.language->ApplyStored();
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
  ports.clock = p.clock;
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
  if (AdminAllowed()) {
    p.tools = std::make_unique<ToolsGameplay>(*p.controller, *p.screen, *p.rulesStore, ToolsGameplay::DefaultToolFolder(),
                                              p.toolRandom);
    p.tools->onShowToolsAdmin = [this] {
      auto* top = parts_->popups->GetPopupOnTopStack();
      if (!top || top->popupType != PopupType::ToolsAdmin) parts_->popups->ShowPopup(PopupType::ToolsAdmin, shell::PopupArgs{});
    };
  }
  // The win raises the popups' input blocker over the board; the next board lowers it.
  p.controller->OnBlockPannel.Connect([this](bool block) { parts_->popups->OnBlockPannel(block); });
  p.controller->OnEndCinematic.Connect([this] { parts_->celebration->StopWinCelebration(); });
  p.screen->Attach(*p.controller);
  p.home->Attach(*p.controller);
  p.sound->Attach(*p.controller);
  if (auto themes = p.config->GetTable<content::ThemeConfig>())
    p.controller->prices = {themes->PriceThemeConfig, themes->PriceFCardConfig, themes->PriceBCardConfig};

  ProfileOptions profileOptions;
  profileOptions.dataFolder = dataFolder_;
  std::string warning;
  profileOptions.passPhrase = EncryptionUtil::PassPhraseSetting(&warning);
  if (!warning.empty()) LogWarning("{}", warning);
  profileOptions.deviceId = engine::Device::UniqueIdentifier(dataFolder_);
  p.profile = std::make_unique<ProfileModel>(*p.model, *p.levels, *p.titles, profileOptions, p.clock->Now());
  p.dailyController = std::make_unique<DailyChallengeController>(
      *p.controller, *p.profile, *p.dailyConfig,
      DailyChallengePorts{p.screen.get(), p.maps.get(), &p.events, p.popups.get(), p.clock});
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

// Analytics, ads, sign-in and the leaderboard, the review prompt, reminders and the cloud
// copy: offline unless services.conf or the environment names a server.
void SpiderGame::BootServices() {
  auto& p = *parts_;
  PlatformServices::Needs needs;
  needs.app = p.app.get();
  needs.popups = p.popups.get();
  needs.model = p.model.get();
  needs.profile = p.profile.get();
  needs.preferences = p.preferences.get();
  needs.store = p.rulesStore.get();
  needs.remote = p.remoteService.get();
  needs.dataFolder = dataFolder_;
  needs.now = [this] { return parts_->clock->Now(); };
  needs.translate = [this](const std::string& key) { return parts_->localization->GetLocalizedValue(key); };
  needs.onAdAction = [this](const std::string& action) {
    if (action == "daily" && parts_->dailyController) parts_->dailyController->RequestShowPoupDailyChallenge();
    if (action == "themes") ShowThemes();
    if (action == "stages") parts_->popups->ShowPopup(PopupType::Popup_Stage, shell::PopupArgs(shell::StageArgs{}));
    if (action == "classic") ShowSettings();  // where the suit count of the next deal is chosen
  };
  services::ServiceSettings settings =
      services::ServiceSettings::Load(options_.dataDir.empty() ? XdgConfigFolder() : fs::path(), dataFolder_);
  // A headless game (tests, screenshots) leaves the desktop's session alone.
  if (options_.headless) settings.reminders = false;
  p.services = std::make_unique<PlatformServices>(std::move(needs), settings);
  p.events.target = &p.services->Events();
  p.ads.target = &p.services->RewardedAds();
  p.services->Start();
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

// A picture the screen asks for and the folder lacks is drawn as nothing: the log names it,
// once, so that an install which left one out shows it.
static presentation::ArtReader NamingMissingArt(presentation::ArtReader read, const fs::path& folder) {
  auto named = std::make_shared<std::set<std::string>>();
  return [read = std::move(read), folder, named](const std::string& name) {
    engine::Sprite sprite = read(name);
    if (sprite.Empty() && named->insert(name).second) LogWarning("art: no picture '{}' in {}", name, folder.string());
    return sprite;
  };
}

void SpiderGame::BuildScreen() {
  auto& p = *parts_;
  p.sound = std::make_unique<presentation::SoundManager>(p.app->GetAudio());
  p.sound->LoadClipsFromFolder(GeneratedFolder("sound"));
  presentation::GamePlayContext ctx(*p.app, *p.model, *p.bundles, *p.sound);
  ctx.localization = p.localization.get();
  ctx.events = &p.events;
  ctx.art = NamingMissingArt(presentation::ArtFolderReader(p.app->Textures(), GeneratedFolder("art")), GeneratedFolder("art"));
  const presentation::ArtReader art = ctx.art;
  ctx.ownsKeys = false;  // the screen stack hands them over while the board is on top
  ctx.onMenu = [this] { ShowMenu(); };
  ctx.onSettings = [this] { ShowSettings(); };
  ctx.onThemes = [this] { ShowThemes(); };
  ctx.onNewDealLaidOut = [this] {
    if (parts_->services) parts_->services->OnNewDealLaidOut();
  };
  ctx.onToggleFullScreen = [this] {
    if (!options_.headless) parts_->window->ToggleFullscreen(parts_->app->Window());
  };
  // Scenes draw in the order they are made: the board, the celebration, the popups.
  p.screen = std::make_unique<presentation::GamePlayUI>(ctx, p.app->CreateScene("GamePlay"));
  p.celebration = std::make_unique<cinematic::CinematicManager>(*p.app, MakeCelebrationHooks());
  p.screens = std::make_unique<shell::ScreenStack>(*p.app);
  // The back key on the bare board brings the home screen; on the home screen it asks to quit.
  auto board = std::make_shared<shell::BoardScreen>(*p.screen, [this] { parts_->home->OnBackkey(); });
  p.screens->SetBottom(board);
  engine::Node& homeScene = p.app->CreateScene("Home");
  p.popups = std::make_unique<shell::PopupManager>(*p.app, *p.screens, p.sound.get());
  p.popups->onBackkey = [this, board] {
    if (parts_->home->Shown())
      parts_->home->OnBack();
    else
      board->OnBack();
  };
  shell::PopupServices services;
  services.onNewDeal = [this] { parts_->controller->RequestLoadNewDealPopupResult(); };
  services.player.controller = [this] { return parts_->controller.get(); };
  services.player.model = [this] { return parts_->model.get(); };
  services.player.profile = [this] { return parts_->profile.get(); };
  services.player.levels = p.levels.get();
  services.player.titles = p.titles.get();
  services.player.avatars = p.avatars.get();
  services.player.art = ctx.art;
  services.player.sound = p.sound.get();
  services.player.events = &p.events;
  services.player.rewardedAds = &p.ads;
  services.showLeaderboard = [this] {
    if (parts_->services) parts_->services->ShowLeaderboard();
  };
  services.settings = MakeSettingServices();
  services.controller = [this] { return parts_->controller.get(); };
  services.events = &p.events;
  services.readResource = [this](const std::string& path) { return parts_->rulesStore->Read(path); };
  services.art = art;
  services.onHome = [this] {
    if (parts_->home) parts_->home->Show();
  };
  // The menu shows the calendar's entry once a calendar popup is registered.
  services.onDailyChallenge = [this] {
    if (parts_->dailyController) parts_->dailyController->RequestShowPoupDailyChallenge();
  };
  services.daily = [this] { return parts_->dailyController.get(); };
  if (AdminAllowed()) {
    services.onAdmin = [this] {
      if (parts_->tools) parts_->tools->ShowToolsAdmin();
    };
    services.onNearFinalBoard = [this] { return parts_->tools && parts_->tools->CheatOnlyOneMoreStep(); };
    services.onLoadMap = [this](int32_t suits, const std::string& name) {
      if (parts_->tools) parts_->tools->InitGamePlaySceneWithNameForToolCheat(ToolsGameplay::AdminMapPath(suits, name));
    };
    services.onPlayCelebration = [this](int32_t index) { PlayCelebrationOnWonBoard(index); };
  }
  services.themes.contentBasePath = p.contentBasePath;
  services.themes.preview = [this](int32_t kind, int32_t id, int w, int h, shell::ThemePreviews::Done done) {
    auto& parts = *parts_;
    if (!parts.themePreviews) {
      std::vector<std::string> icons;
      if (auto themes = parts.config->GetTable<content::ThemeConfig>())
        for (const auto& item : themes->ThemeItems) icons.push_back(item.SmallIcon.empty() ? std::string() : item.SmallIcon.front());
      // On workers where the game decodes its pictures there: the first opening does not stall.
      parts.themePreviews = std::make_unique<shell::ThemePreviews>(
          parts.app->Textures(), parts.store, std::move(icons),
          options_.decodeOnWorkers.value_or(!options_.headless) ? &parts.app->Jobs() : nullptr);
    }
    parts.themePreviews->Get(kind, id, w, h, std::move(done));
  };
  shell::RegisterPopups(*p.popups, services);
  p.home = std::make_shared<shell::HomeUI>(*p.app, homeScene, *p.screens, *p.popups, *p.screen, *p.model);
  p.boot = std::make_shared<shell::BootGame>(*p.app, *p.screens);
  // A new language shows at once on the board and in every popup.
  p.languageChanged = p.localization->ChangeLanguageAction.Connect([this] {
    parts_->screen->RefreshTexts();
    parts_->popups->RefreshTexts();
    if (parts_->home) parts_->home->RefreshTexts();
  });
  p.touches = std::make_unique<shell::TouchPanel>(*p.app);
  p.tutorial = std::make_unique<shell::HowToPlayTutorial>(*p.preferences, *p.popups, &p.events);
}

bool SpiderGame::AdminAllowed() const {
#ifdef NDEBUG
  return options_.admin;
#else
  return true;  // a debug build is for the people who make the game
#endif
}

// The pause button.
void SpiderGame::ShowMenu() { parts_->popups->ShowPopup(PopupType::Popup_Menu, shell::PopupArgs{}); }

// The settings, from the board.
void SpiderGame::ShowSettings() {
  parts_->popups->ShowPopup(PopupType::Popup_Setting, shell::PopupArgs(shell::SettingArgs{true}));
}

// The settings reach the rules, the window and the translations through these.
shell::SettingServices SpiderGame::MakeSettingServices() {
  auto& p = *parts_;
  shell::SettingServices s;
  s.controller = [this] { return parts_->controller.get(); };
  s.model = p.model.get();
  s.events = &p.events;
  s.sound = p.sound.get();
  s.orientation = [this] { return orientation::StoredChoice(*parts_->preferences); };
  s.onOrientation = [this](int32_t id) {
    auto& parts = *parts_;
    parts.profile->ChangeOri(id);
    if (id != orientation::kFree) parts.profile->ChangeOrientation(id == orientation::kPortrait);
    orientation::TurnWindow(id, *parts.app, *parts.window);
  };
  s.language = [this] { return parts_->language->Current(); };
  s.onLanguage = [this](content::Language language) { parts_->language->Change(language); };
  s.onLeaderboard = [this] {
    if (parts_->services) parts_->services->ShowLeaderboard();
  };
  // The player's say over analytics and interstitial ads (rewarded ones stay their choice).
  s.serviceSwitches.push_back({"btnAnalytics", "Popup_Setting_analytics", "Popup_Setting_analytics_text",
                               [this] { return parts_->services && parts_->services->AnalyticsEnabled(); },
                               [this](bool on) {
                                 if (parts_->services) parts_->services->SetAnalyticsEnabled(on);
                               }});
  s.serviceSwitches.push_back({"btnInterstitialAds", "Popup_Setting_interstitials", "Popup_Setting_interstitials_text",
                               [this] { return parts_->services && parts_->services->InterstitialsEnabled(); },
                               [this](bool on) {
                                 if (parts_->services) parts_->services->SetInterstitialsEnabled(on);
                               }});
  return s;
}

// The themes dialog, from the board's bar.
void SpiderGame::ShowThemes() { parts_->popups->ShowPopup(PopupType::Popup_Store, shell::PopupArgs{}); }

// The saved game, a first deal for a new player, or the home screen; a damaged save gives a
// fresh deal with a notice.
void SpiderGame::StartBoard() {
  auto& p = *parts_;
  if (saveDamaged_) {
    // The game that was in the file is gone: a fresh one in its place, not a choice.
    p.controller->RequestLoadNewDeal();
  } else {
    resumed_ = p.home->StartGame() == shell::HomeUI::Start::Resumed;
  }
  if (saveDamaged_) p.popups->ShowNotice(kDamagedTitle, kDamagedText);
}

void SpiderGame::Hook() {
  auto& p = *parts_;
  engine::App& app = *p.app;
  app.onUpdate.Connect([this](double dt) {
    if (parts_->services) parts_->services->Update(dt);
    if (ProfileService* service = parts_->profile->Service()) service->Saver().Update(dt);
    AutoSave(dt);
  });
  app.onPause.Connect([this] { SaveNow(); });
  app.onQuit.Connect([this] {
    // A run still flying lands first, so that a win it completes is in the save.
    parts_->controller->RetireBoard();
    SaveNow();
    if (parts_->services) parts_->services->OnQuit();
  });
  app.onEvent.Connect([this](const SDL_Event& e) { parts_->window->OnEvent(e, parts_->app->Window()); });
  if (parts_->tools) {
    app.onEvent.Connect([this](const SDL_Event& e) {
      const bool chord = (e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_SHIFT);
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_a && chord) parts_->tools->ShowToolsAdmin();
    });
  }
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
  std::string showing;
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
    if (!ready && TakesInput()) {
      ready = true;
      std::cout << "input" << std::endl;
    }
    if (!pictured && parts_->screen->ShowsCardPictures()) {
      pictured = true;
      std::cout << "pictures" << std::endl;
    }
    // What takes the keys now, for the tests that drive a real window from outside.
    const shell::PopupManager& popups = *parts_->popups;
    const std::string top = popups.TotalPopupOnStack() > 0 ? "popup " + popups.TopTitle() : parts_->home->Shown() ? "home" : "board";
    if (top != showing) {
      showing = top;
      std::cout << "showing " << showing << std::endl;
    }
  }
  return 0;
}

bool SpiderGame::TakesInput() const {
  const auto& p = *parts_;
  if (p.boot->Covering() || p.popups->TotalPopupOnStack() > 0 || p.popups->IsHiding()) return false;
  return p.home->Shown() ? p.home->TakesInput() : !p.controller->IsInputLocked();
}

bool SpiderGame::SaveScreenshot(const std::string& path) {
  engine::App& app = *parts_->app;
  // Let the opening animation and the first layouts run.
  for (int i = 0; i < 120; ++i) app.Frame();
  if (options_.celebration >= 0) {
    // A won board, then that celebration run for the asked time, with nothing over it.
    parts_->popups->HideAllPopup();
    if (parts_->home->Shown()) parts_->home->Hide();
    LoadWonBoard();
    for (int i = 0; i < 30; ++i) app.Frame();
    auto& celebration = *parts_->celebration;
    celebration.SetTestIndex(options_.celebration);
    celebration.Play(cinematic::TakeWonCards(*parts_->screen, *parts_->model), nullptr);
    const int limit = static_cast<int>((options_.celebrationAt + 2.0) * 240.0) + 10;
    for (int i = 0; i < limit && (celebration.Current() < 0 || celebration.Elapsed() + 1e-6 < options_.celebrationAt); ++i)
      app.Frame();
  }
  if (!app.Capture().SavePng(path)) {
    error_ = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace spider::app

namespace spider::app {

cinematic::CinematicManager::Hooks SpiderGame::MakeCelebrationHooks() {
  cinematic::CinematicManager::Hooks hooks;
  hooks.screenEffect = [this](Action next) { parts_->screen->PlayCinematicWin(std::move(next)); };
  hooks.collectCards = [this] { return cinematic::TakeWonCards(*parts_->screen, *parts_->model); };
  hooks.totalDealWin = [this] { return parts_->model->totalDealWin(); };
  hooks.firstInstallValue = [this] {
    return parts_->remoteService ? parts_->remoteService->GetValue("first_install_cinematic_sequence")
                                 : std::string(cinematic::kDefaultFirstInstallSequence);
  };
  hooks.selectedFaceSet = [this] { return parts_->bundles->currentFontCard ? parts_->bundles->currentFontCard() : 0; };
  hooks.faces = [this](int32_t number, int w, int h, std::function<void(const engine::Sprite&)> done) {
    auto& p = *parts_;
    const int32_t set = p.bundles->currentFontCard ? p.bundles->currentFontCard() : 0;
    SDL_Renderer* renderer = p.app->Renderer();
    auto rendererAlive = p.app->Textures().RendererAlive();
    p.bundles->GetFontCardAtSize(set, number, w, h, [done = std::move(done), renderer, rendererAlive, w, h](const engine::Sprite& s) {
      done(presentation::WholeAtSize(s, w, h) ? s : presentation::PrescaledCopy(renderer, s, w, h, rendererAlive));
    });
  };
  return hooks;
}

void SpiderGame::LoadWonBoard() {
  auto& p = *parts_;
  p.celebration->StopWinCelebration();
  DeckData deck;
  for (int pile = 0; pile < 10; ++pile) deck.ListPile.emplace_back(pile);
  int32_t id = 0;
  // Every suit shows: the slots take the four in turn.
  constexpr int32_t kSlotSuit[kFoundationSlots] = {0, 2, 1, 3, 0, 2, 1, 3};
  for (int slot = 0; slot < kFoundationSlots; ++slot)
    for (int32_t rank = 0; rank < kRankCount; ++rank)
      deck.ListFoundation.at(static_cast<size_t>(slot))
          .ListCard.push_back(MakeCard(CardData(id++, MakeNumberId(rank, kSlotSuit[slot]), CardStatus::Open, CardLocation::InFoundation)));
  p.model->ReplaceDeckData(std::move(deck), true);
  p.screen->LoadUIGamePlay();
}

void SpiderGame::PlayCelebrationOnWonBoard(int32_t index) {
  auto& p = *parts_;
  p.celebration->SetTestIndex(index);
  LoadWonBoard();
  // The win itself, as a last move makes it: the chosen celebration, then the result.
  p.controller->RequestCheckCompletedGame();
}

cinematic::CinematicManager& SpiderGame::Celebration() { return *parts_->celebration; }

}  // namespace spider::app
