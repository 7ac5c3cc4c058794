#include "shell/theme_previews.h"

#include <sstream>
#include <utility>

#include "content/resource_archive.h"
#include "engine/texture_cache.h"

namespace spider::shell {

namespace {

// The lines of a frame table whose name is `name`.
std::string OneFrame(const std::string& table, const std::string& name) {
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (words >> first && first == name) return line + "\n";
  }
  return {};
}

}  // namespace

ThemePreviews::ThemePreviews(engine::TextureCache& textures, std::shared_ptr<const content::ResourceArchive> store,
                             std::vector<std::string> tableIcons)
    : textures_(textures), store_(std::move(store)), tableIcons_(std::move(tableIcons)) {}

engine::Sprite ThemePreviews::Get(int32_t kind, int32_t id, int w, int h) {
  const auto key = std::make_tuple(kind, id, w, h);
  if (auto it = made_.find(key); it != made_.end()) return it->second;
  engine::Sprite sprite;
  if (!store_ || id < 0 || w <= 0 || h <= 0) return sprite;
  if (kind == 2) {
    const std::string name =
        id < static_cast<int32_t>(tableIcons_.size()) ? tableIcons_[static_cast<size_t>(id)] : "themes/theme" + std::to_string(id);
    if (auto bytes = store_->ReadBytes(name))
      if (auto texture = textures_.FromPicture(engine::TextureCache::DecodeCoverPicture(*bytes, w, h)))
        sprite = engine::Sprite::Whole(std::move(texture));
    made_[key] = sprite;
    return sprite;
  }
  const std::string sheet = kind == 0 ? "packaged/faces" + std::to_string(id) : "packaged/backs";
  const std::string frame = kind == 0 ? "51" : "back" + std::to_string(id);
  const auto bytes = store_->ReadBytes(sheet);
  const auto table = store_->Frames(sheet);
  if (!bytes || !table) {
    made_[key] = sprite;
    return sprite;
  }
  // The backs share one sheet: every back is cut in the one decode.
  const std::string wanted = kind == 0 ? OneFrame(*table, frame) : *table;
  for (auto& [name, picture] : engine::TextureCache::DecodeFramesAtSizePictures(*bytes, wanted, w, h)) {
    auto texture = textures_.FromPicture(std::move(picture));
    if (!texture) continue;
    int32_t frameId = id;
    if (kind == 1) {
      if (name.rfind("back", 0) != 0) continue;
      try {
        frameId = std::stoi(name.substr(4));
      } catch (...) {
        continue;
      }
    }
    made_[std::make_tuple(kind, frameId, w, h)] = engine::Sprite::Whole(std::move(texture));
  }
  auto it = made_.find(key);
  if (it == made_.end()) it = made_.emplace(key, engine::Sprite{}).first;
  return it->second;
}

}  // namespace spider::shell
