// contact-sheet OUT.png DIR...: lays every PNG of the folders out in one picture, each with
// its name under it, in rows of the same height, so that a whole run's screens can be
// looked at together.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font_cache.h"

namespace fs = std::filesystem;

namespace {

// Rows are a fixed 354 pixels apart: 320 of picture, 22 of label and 12 of margin.
constexpr int kThumbHeight = 320;
constexpr int kMargin = 12;
constexpr int kLabel = 22;
constexpr int kSheetWidth = 2400;

// The image belongs to main, which frees it once it is drawn. Copies of a Shot share the same
// surface.
struct Shot {
  std::string name;
  SDL_Surface* image = nullptr;
  int w = 0, h = 0;  // on the sheet
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contact-sheet OUT.png DIR...\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec)) continue;
    // The filter goes by file name alone, so a sheet saved by an earlier run into one of these
    // folders is left out of the new one. The extension must be lower case.
    for (const auto& entry : fs::directory_iterator(argv[i], ec))
      if (entry.path().extension() == ".png" && entry.path().filename() != out.filename()) files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting by path keeps repeated runs comparable.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::printf("contact-sheet: no pictures\n");
    return 0;
  }
  if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "contact-sheet: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(spider::engine::FontCache::DefaultFontPath().c_str(), 15);
  std::vector<Shot> shots;
  for (const fs::path& file : files) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) continue;
    Shot s{file.stem().string(), SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)};
    SDL_FreeSurface(loaded);
    if (!s.image) continue;
    s.h = kThumbHeight;
    // Scales the width by the same factor as the height: a 1080 x 1920 screen becomes 180 x 320.
    // The two max calls prevent a division by zero and a width of zero.
    s.w = std::max(1, s.image->w * kThumbHeight / std::max(1, s.image->h));
    shots.push_back(s);
  }
  // Rows left to right, as many as fit the sheet's width.
  int x = kMargin, y = kMargin;
  std::vector<SDL_Point> at;
  for (const Shot& s : shots) {
    // The second test keeps a picture wider than the sheet from leaving an empty row above itself.
    // Pictures 180 wide take 192 each with the margin, so twelve fit before the row breaks.
    if (x + s.w + kMargin > kSheetWidth && x > kMargin) {
      x = kMargin;
      y += kThumbHeight + kLabel + kMargin;
    }
    at.push_back({x, y});
    x += s.w + kMargin;
  }
  // y is still the top of the last row, so a single row gives 12 + 320 + 22 + 12 = 366.
  const int height = y + kThumbHeight + kLabel + kMargin;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 38, 50, 56));
  for (size_t i = 0; i < shots.size(); ++i) {
    SDL_Rect dst{at[i].x, at[i].y, shots[i].w, shots[i].h};
    SDL_BlitScaled(shots[i].image, nullptr, sheet, &dst);
    // Without a font the sheet is still made, just without names.
    if (font) {
      if (SDL_Surface* label = TTF_RenderUTF8_Blended(font, shots[i].name.c_str(), SDL_Color{236, 239, 241, 255})) {
        SDL_Rect where{at[i].x, at[i].y + kThumbHeight + 2, label->w, label->h};
        SDL_BlitSurface(label, nullptr, sheet, &where);
        SDL_FreeSurface(label);
      }
    }
    SDL_FreeSurface(shots[i].image);
  }
  const bool ok = IMG_SavePNG(sheet, out.c_str()) == 0;
  SDL_FreeSurface(sheet);
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  if (!ok) {
    std::fprintf(stderr, "contact-sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("contact-sheet: %zu pictures in %s\n", shots.size(), out.c_str());
  return 0;
}
