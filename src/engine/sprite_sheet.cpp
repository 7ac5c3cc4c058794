/*
 * Maps names to pixel rectangles of one shared texture, and hands them out as sprites that share
 * its ownership. Frames come in singly, from an even grid or from a text table, and each way
 * accepts only non-empty rectangles inside the texture. Without a texture no frame can be added.
 */
#include "engine/sprite_sheet.h"

#include <charconv>

#include <fmt/format.h>

namespace spider::engine {

bool SpriteSheet::AddFrame(const std::string& name, SDL_Rect rect) {
  // The width is subtracted from the texture's side because x + w could overflow. In a texture 100
  // wide, a frame 30 wide may start at 70 at most.
  if (!texture_ || name.empty() || rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 ||
      rect.x > texture_->Width() - rect.w || rect.y > texture_->Height() - rect.h)
    return false;
  // A name already in use gets the new rectangle.
  frames_[name] = rect;
  return true;
}

int SpriteSheet::SliceGrid(int columns, int rows, std::string_view prefix) {
  if (!texture_ || columns <= 0 || rows <= 0) return 0;
  // Integer division leaves any remainder unused: 100 pixels in 3 columns give cells of 33, and
  // the last pixel column belongs to none. With 4 columns, row 1 and column 2 make index 6.
  const int w = texture_->Width() / columns, h = texture_->Height() / rows;
  if (w <= 0 || h <= 0) return 0;
  int added = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (AddFrame(fmt::format("{}{}", prefix, r * columns + c), {c * w, r * h, w, h})) ++added;
  return added;
}

bool SpriteSheet::ParseFrames(std::string_view table) {
  // Frames are gathered here first, so that a bad line late in the table leaves frames_ untouched.
  // If a name occurs twice, the later line wins.
  std::map<std::string, SDL_Rect> parsed;
  while (!table.empty()) {
    const size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view fields[5];
    int count = 0;
    size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
      if (pos >= line.size()) break;
      size_t stop = pos;
      while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r') ++stop;
      // A sixth field is refused before it could be stored past the end of the array.
      if (count == 5) return false;
      fields[count++] = line.substr(pos, stop - pos);
      pos = stop;
    }
    if (count == 0) continue;
    if (count != 5) return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
      const auto* first = fields[i + 1].data();
      const auto* last = first + fields[i + 1].size();
      auto [ptr, ec] = std::from_chars(first, last, v[i]);
      // The number must fill the whole field, so "12px" is refused although its start parses.
      if (ec != std::errc{} || ptr != last) return false;
    }
    const SDL_Rect rect{v[0], v[1], v[2], v[3]};
    if (!texture_ || rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 || rect.x > texture_->Width() - rect.w ||
        rect.y > texture_->Height() - rect.h)
      return false;
    parsed[std::string(fields[0])] = rect;
  }
  for (auto& [name, rect] : parsed) frames_[name] = rect;
  return true;
}

Sprite SpriteSheet::Frame(const std::string& name) const {
  auto it = frames_.find(name);
  if (it == frames_.end()) return {};
  return Sprite{texture_, it->second};
}

std::vector<std::string> SpriteSheet::FrameNames() const {
  std::vector<std::string> names;
  for (const auto& [name, rect] : frames_) names.push_back(name);
  return names;
}

}  // namespace spider::engine
