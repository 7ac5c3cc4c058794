/*
 * Cuts small preview pictures out of the packaged archive and keeps each one as a sprite under its
 * kind, id and size. Get answers from that store when it can. Otherwise the request joins a
 * waiting list, and the first in line starts Decode, on a worker if there are workers. Decode
 * touches no member. Store then turns its pictures into textures, remembers the results, empty
 * ones included, and answers everyone who waited.
 */
#include "shell/theme_previews.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "content/resource_archive.h"
#include "engine/background_jobs.h"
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
    // The whole first word must match, so asking for "51" does not pick up "510". getline drops
    // the line end, so it is put back.
    if (words >> first && first == name) return line + "\n";
  }
  return {};
}

}  // namespace

ThemePreviews::ThemePreviews(engine::TextureCache& textures, std::shared_ptr<const content::ResourceArchive> store,
                             std::vector<std::string> tableIcons, engine::BackgroundJobs* jobs)
    : textures_(textures), store_(std::move(store)), tableIcons_(std::move(tableIcons)), jobs_(jobs) {}

ThemePreviews::Cut ThemePreviews::Decode(const content::ResourceArchive& store, const std::string& tableIcon, Key key) {
  const auto [kind, id, w, h] = key;
  Cut cut;
  if (kind == 2) {
    if (auto bytes = store.ReadBytes(tableIcon)) cut[key] = engine::TextureCache::DecodeCoverPicture(*bytes, w, h);
    return cut;
  }
  const std::string sheet = kind == 0 ? "packaged/faces" + std::to_string(id) : "packaged/backs";
  const auto bytes = store.ReadBytes(sheet);
  const auto table = store.Frames(sheet);
  // An empty result is no error: Store then remembers an empty sprite for the key, and the archive
  // is not read for it again.
  if (!bytes || !table) return cut;
  // Face 51 alone of a set; every back of the one sheet of backs.
  const std::string wanted = kind == 0 ? OneFrame(*table, "51") : *table;
  for (auto& [name, picture] : engine::TextureCache::DecodeFramesAtSizePictures(*bytes, wanted, w, h)) {
    if (kind == 0) {
      cut[key] = std::move(picture);
      continue;
    }
    // "back12" becomes id 12. A name with no number after "back" makes stoi throw, and that frame
    // alone is left out.
    if (name.rfind("back", 0) != 0) continue;
    try {
      cut[Key{kind, std::stoi(name.substr(4)), w, h}] = std::move(picture);
    } catch (...) {
    }
  }
  return cut;
}

void ThemePreviews::Get(int32_t kind, int32_t id, int w, int h, Done onDone) {
  const Key key{kind, id, w, h};
  // Bad sizes, a negative id or a missing archive get an empty sprite at once, and nothing is
  // remembered for them.
  if (auto it = made_.find(key); it != made_.end() || !store_ || id < 0 || w <= 0 || h <= 0) {
    if (onDone) onDone(it != made_.end() ? it->second : engine::Sprite{});
    return;
  }
  // The backs come from one decode of their sheet: every back at that size waits on it.
  auto& waiting = waiting_[key];
  waiting.push_back(std::move(onDone));
  if (waiting.size() > 1) return;
  // Another back of this size still waiting means the sheet is being decoded already; that decode
  // will answer this request too.
  const bool started = kind == 1 && std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& entry) {
                         const auto& [k, list] = entry;
                         return std::get<0>(k) == 1 && std::get<2>(k) == w && std::get<3>(k) == h && k != key && !list.empty();
                       });
  if (started) return;
  const std::string icon =
      kind == 2 && id < static_cast<int32_t>(tableIcons_.size()) ? tableIcons_[static_cast<size_t>(id)] : "themes/theme" + std::to_string(id);
  if (!jobs_) {
    Store(key, Decode(*store_, icon, key));
    return;
  }
  // The job holds its own share of the archive, and touches this object only after the token shows
  // that it still exists.
  std::weak_ptr<int> alive = alive_;
  auto store = store_;
  jobs_->Run([this, alive, store, icon, key]() -> std::function<void()> {
    auto cut = std::make_shared<Cut>(Decode(*store, icon, key));
    return [this, alive, key, cut] {
      if (alive.lock()) Store(key, std::move(*cut));
    };
  });
}

void ThemePreviews::Store(Key asked, Cut cut) {
  for (auto& [key, picture] : cut) {
    auto texture = textures_.FromPicture(std::move(picture));
    made_[key] = texture ? engine::Sprite::Whole(std::move(texture)) : engine::Sprite{};
  }
  made_.try_emplace(asked, engine::Sprite{});
  // Everyone waiting on what this decode made (the backs: every back of that size).
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    const Key& key = it->first;
    const bool answered = key == asked || (std::get<0>(asked) == 1 && std::get<0>(key) == 1 &&
                                           std::get<2>(key) == std::get<2>(asked) && std::get<3>(key) == std::get<3>(asked));
    if (!answered) {
      ++it;
      continue;
    }
    // The list leaves the map before the callbacks run, so one that asks for the same picture
    // again gets it from made_.
    auto done = std::move(it->second);
    const engine::Sprite sprite = made_.count(key) ? made_[key] : engine::Sprite{};
    made_.try_emplace(key, engine::Sprite{});
    it = waiting_.erase(it);
    for (auto& fn : done)
      if (fn) fn(sprite);
  }
}

}  // namespace spider::shell
