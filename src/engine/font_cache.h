#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace spider::engine {

// Opens TrueType fonts once per file and pixel size. The default font is the shipped DejaVu
// Sans, which covers Vietnamese.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The shipped font: the packaged data folder's copy, else the system's.
  static std::filesystem::path DefaultFontPath();

  // nullptr (and one log line per file) when the font cannot be opened. An empty path
  // means the default font.
  TTF_Font* Get(const std::string& path, int pixelSize);
  bool Ready() const { return ready_; }

 private:
  bool ready_ = false;
  std::string defaultPath_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, bool> failed_;
};

}  // namespace spider::engine
