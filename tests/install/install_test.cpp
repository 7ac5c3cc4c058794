// The desktop install: `cmake --install` into a temporary prefix, the prefix moved to another
// folder, and the game started from there with nothing of the build tree in reach.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kId = SPIDER_APP_ID;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a program to its end in `cwd`, with extra environment (NAME=value, or NAME= to remove
// it). No time limit of its own: ctest's guards a hang.
Outcome RunProgram(const std::vector<std::string>& args, const fs::path& cwd, const std::vector<std::string>& env = {}) {
  const fs::path out = cwd / ".run-out", err = cwd / ".run-err";
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) {
      const auto eq = e.find('=');
      const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Outcome r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = Read(out);
  r.err = Read(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The game headless, as a player with a fresh folder of its own would start it.
const std::vector<std::string> kHeadless{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SPIDER_PACKAGED_DATA=",
                                         "SPIDER_DATA_DIR=", "SPIDER_CONTENT_URL=", "SPIDER_REMOTE_CONFIG_URL="};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A picture as 32-bit RGBA, or null when it does not load.
Surface LoadRgba(const fs::path& file) {
  Surface loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) return {nullptr, SDL_FreeSurface};
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

SDL_Color Pixel(const SDL_Surface& s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Installed once per test program into a prefix that is then moved, so that nothing the
// install wrote can lean on the folder it was installed to.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "spider-install-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    scratch_ = pattern;
    const Outcome install =
        RunProgram({SPIDER_CMAKE, "--install", SPIDER_BUILD_DIR, "--prefix", (scratch_ / "staged").string()}, scratch_, {"DESTDIR="});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    fs::create_directories(scratch_ / "elsewhere");
    fs::rename(scratch_ / "staged", scratch_ / "elsewhere" / "prefix");
    prefix_ = scratch_ / "elsewhere" / "prefix";
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }
  static fs::path scratch_, prefix_;
};

fs::path Installed::scratch_, Installed::prefix_;

TEST_F(Installed, EachFileLandsWhereTheDesktopAndTheGameLookForIt) {
  const fs::path program = prefix_ / "bin" / "spider";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_EQ(access(program.c_str(), X_OK), 0);
  for (const std::string& file : std::vector<std::string>{"share/spider/resources.pak", "share/spider/themes.pak", "share/spider/icon.png", "share/spider/art/2x/ui/card_shadow.png",
           "share/spider/art/2x/icons/icon_hint.png", "share/spider/sound/deal_card.wav", "share/applications/" + kId + ".desktop",
           "share/metainfo/" + kId + ".metainfo.xml", "share/man/man6/spider.6"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  }
  // Every sound the build made, the music too.
  std::set<std::string> built, installed;
  for (const auto& e : fs::directory_iterator(fs::path(SPIDER_BUILD_DIR) / "generated" / "sound"))
    if (e.path().extension() == ".wav") built.insert(e.path().filename());
  for (const auto& e : fs::directory_iterator(prefix_ / "share" / "spider" / "sound")) installed.insert(e.path().filename());
  EXPECT_EQ(installed, built);
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const Surface icon = LoadRgba(prefix_ / "share/icons/hicolor" / dim / "apps" / (kId + ".png"));
    ASSERT_TRUE(icon) << dim;
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    // The tile is opaque in the middle and the corners are clear.
    EXPECT_EQ(Pixel(*icon, size / 2, size / 2).a, 255) << dim;
    EXPECT_EQ(Pixel(*icon, 0, 0).a, 0) << dim;
  }
  const Surface scalable = LoadRgba(prefix_ / "share/icons/hicolor/scalable/apps" / (kId + ".svg"));
  ASSERT_TRUE(scalable) << IMG_GetError();
  EXPECT_EQ(scalable->w, 512);
  EXPECT_EQ(Pixel(*scalable, 256, 256).a, 255);
}

// What the program loads, its data and its desktop files may not name the folders it was
// built from: the installed game must work with them gone.
TEST_F(Installed, NothingInstalledNamesTheBuildOrTheSourceFolder) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(prefix_)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string bytes = Read(e.path());
    for (const std::string folder : {SPIDER_BUILD_DIR, SPIDER_SOURCE_DIR})
      EXPECT_EQ(bytes.find(folder), std::string::npos) << e.path() << " names " << folder;
  }
  EXPECT_GT(files, 20);
}

// The moved install, started from an unrelated folder, draws the board the build tree's
// program draws: the same packaged cards, backs, interface pictures and font.
TEST_F(Installed, AMovedInstallDrawsTheSameBoardAsTheBuildTree) {
  const fs::path player = scratch_ / "player", builtPlayer = scratch_ / "built-player";
  const fs::path picture = scratch_ / "installed.png", built = scratch_ / "built.png";
  const std::vector<std::string> shot{"--size", "540x960", "--seed", "3", "-v", "--screenshot"};
  auto args = [&](const std::string& program, const fs::path& folder, const fs::path& png) {
    std::vector<std::string> a{program, "--data-dir", folder.string()};
    a.insert(a.end(), shot.begin(), shot.end());
    a.push_back(png.string());
    return a;
  };
  auto env = kHeadless;
  env.push_back("HOME=" + scratch_.string());
  // Each started twice: the first start shows how to play over the board, the second resumes
  // the deal with the board clear.
  for (int start = 0; start < 2; ++start) {
    const Outcome installed = RunProgram(args((prefix_ / "bin" / "spider").string(), player, picture), scratch_, env);
    ASSERT_EQ(installed.status, 0) << installed.err;
    // A picture or a sound the install left out is named in the log.
    EXPECT_EQ(installed.err.find("art: no picture"), std::string::npos) << installed.err;
    EXPECT_EQ(installed.err.find("sound: no clip"), std::string::npos) << installed.err;
    const Outcome reference = RunProgram(args(SPIDER_PROGRAM, builtPlayer, built), scratch_, env);
    ASSERT_EQ(reference.status, 0) << reference.err;
  }

  const Surface a = LoadRgba(picture), b = LoadRgba(built);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, 540);
  ASSERT_EQ(a->h, 960);
  ASSERT_EQ(b->w, a->w);
  ASSERT_EQ(b->h, a->h);
  int differ = 0, backs = 0, faces = 0;
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      const SDL_Color p = Pixel(*a, x, y), q = Pixel(*b, x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6) ++differ;
      if (p.r > 140 && p.g < 90 && p.b < 90) ++backs;  // the red lattice of the built-in back
      if (p.r > 235 && p.g > 235 && p.b > 235) ++faces;
    }
  }
  EXPECT_EQ(differ, 0);
  // Drawn card art, not plain stand-ins: the face-down cards and the stock show the back,
  // and the face-up cards their white faces.
  const double pixels = a->w * a->h;
  EXPECT_GT(backs / pixels, 0.01);
  EXPECT_GT(faces / pixels, 0.02);
}

std::string Field(const std::string& text, const std::string& key) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("(^|\n)" + key + "=([^\n]*)")) ? m[2].str() : "";
}

TEST_F(Installed, TheLauncherAndTheMetainfoValidateAndNameTheInstalledFiles) {
  const fs::path desktop = prefix_ / "share/applications" / (kId + ".desktop");
  const fs::path metainfo = prefix_ / "share/metainfo" / (kId + ".metainfo.xml");
  if (!OnPath("desktop-file-validate") || !OnPath("appstreamcli"))
    GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (make deps installs them)";
  const Outcome launcher = RunProgram({"desktop-file-validate", desktop.string()}, scratch_);
  EXPECT_EQ(launcher.status, 0) << launcher.out << launcher.err;
  EXPECT_EQ(launcher.out + launcher.err, "");  // hints count too
  const Outcome appstream = RunProgram({"appstreamcli", "validate", "--no-net", metainfo.string()}, scratch_);
  EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;

  const std::string entry = Read(desktop);
  EXPECT_EQ(Field(entry, "Icon"), kId);
  EXPECT_EQ(Field(entry, "Exec"), "spider");
  const std::string xml = Read(metainfo);
  EXPECT_NE(xml.find("<id>" + kId + "</id>"), std::string::npos);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"), std::string::npos);
  // Each screenshot is one the install holds, at the size the metainfo states.
  const std::regex image("<image type=\"source\" width=\"(\\d+)\" height=\"(\\d+)\">([^<]+)</image>");
  int shots = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it, ++shots) {
    const std::string url = (*it)[3];
    const std::string base = std::string(SPIDER_SCREENSHOT_BASE_URL) + "/";
    ASSERT_EQ(url.rfind(base, 0), 0u) << url;
    const Surface shot = LoadRgba(prefix_ / "share/spider/screenshots" / url.substr(base.size()));
    ASSERT_TRUE(shot) << url;
    EXPECT_EQ(shot->w, std::stoi((*it)[1])) << url;
    EXPECT_EQ(shot->h, std::stoi((*it)[2])) << url;
  }
  EXPECT_GE(shots, 1);
}

TEST_F(Installed, TheManPageDescribesEveryOptionOfTheHelp) {
  const Outcome help = RunProgram({(prefix_ / "bin" / "spider").string(), "--help"}, scratch_);
  ASSERT_EQ(help.status, 0);
  std::string page = Read(prefix_ / "share/man/man6/spider.6");
  // roff writes a plain hyphen as "\-".
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  const std::regex option(R"((^|[\s,])(--?[a-z][a-z-]*))");
  int options = 0;
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it, ++options) {
    const std::string name = (*it)[2];
    EXPECT_NE(page.find(name), std::string::npos) << name << " is not in the man page";
  }
  EXPECT_GE(options, 8);
  if (!OnPath("groff")) GTEST_SKIP() << "groff missing (make deps installs it)";
  const Outcome roff = RunProgram({"groff", "-man", "-ww", "-z", (prefix_ / "share/man/man6/spider.6").string()}, scratch_);
  EXPECT_EQ(roff.status, 0);
  EXPECT_EQ(roff.err, "");
}

}  // namespace
