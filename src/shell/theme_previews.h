#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sprite_sheet.h"
#include "engine/texture.h"

namespace spider::content {
class ResourceArchive;
}
namespace spider::engine {
class TextureCache;
}

namespace spider::shell {

// The pictures of the themes dialog's items, from the packaged theme archive, so that an
// item shows before (and without) its content package: a table's preview, a card back, and
// face 51 (the King of clubs) of a face set. Each is cut once at the size the item draws it
// and kept; a sheet is decoded once for every picture asked of it at one size.
class ThemePreviews {
 public:
  // tableIcons: the theme table's preview name of each table ("themes/theme3").
  ThemePreviews(engine::TextureCache& textures, std::shared_ptr<const content::ResourceArchive> store,
                std::vector<std::string> tableIcons);

  // kind: 0 card faces, 1 card backs, 2 tables. Empty when the archive lacks the picture.
  engine::Sprite Get(int32_t kind, int32_t id, int w, int h);

 private:
  engine::TextureCache& textures_;
  std::shared_ptr<const content::ResourceArchive> store_;
  std::vector<std::string> tableIcons_;
  std::map<std::tuple<int32_t, int32_t, int, int>, engine::Sprite> made_;
};

// How the dialog asks for a preview; unset: items show their plates only.
using ThemePreviewFn = std::function<engine::Sprite(int32_t kind, int32_t id, int w, int h)>;

}  // namespace spider::shell
