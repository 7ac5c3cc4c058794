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
class BackgroundJobs;
class Picture;
class TextureCache;
}  // namespace spider::engine

namespace spider::shell {

// The pictures of the themes dialog's items, from the packaged theme archive, so that an
// item shows before (and without) its content package: a table's preview, a card back, and
// face 51 (the King of clubs) of a face set. Each is cut once at the size the item draws it
// and kept; the backs' sheet is decoded once for every back at one size. With workers the
// decoding leaves the frame loop and the picture comes a few frames later.
class ThemePreviews {
 public:
  using Done = std::function<void(const engine::Sprite&)>;
  // tableIcons: the theme table's preview name of each table ("themes/theme3"). jobs: where
  // to decode (none: at once, on the caller's frame).
  ThemePreviews(engine::TextureCache& textures, std::shared_ptr<const content::ResourceArchive> store,
                std::vector<std::string> tableIcons, engine::BackgroundJobs* jobs = nullptr);

  // kind: 0 card faces, 1 card backs, 2 tables. onDone gets the picture (empty when the
  // archive lacks it), at once when it is made already or there are no workers.
  void Get(int32_t kind, int32_t id, int w, int h, Done onDone);

 private:
  using Key = std::tuple<int32_t, int32_t, int, int>;
  using Cut = std::map<Key, engine::Picture>;
  // The decode of one picture (or of the backs' whole sheet), on any thread.
  static Cut Decode(const content::ResourceArchive& store, const std::string& tableIcon, Key key);
  void Store(Key asked, Cut cut);

  engine::TextureCache& textures_;
  std::shared_ptr<const content::ResourceArchive> store_;
  std::vector<std::string> tableIcons_;
  engine::BackgroundJobs* jobs_;
  std::map<Key, engine::Sprite> made_;
  std::map<Key, std::vector<Done>> waiting_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// How the dialog asks for a preview; unset: items show their plates only.
using ThemePreviewFn = std::function<void(int32_t kind, int32_t id, int w, int h, ThemePreviews::Done onDone)>;

}  // namespace spider::shell
