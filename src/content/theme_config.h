#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace spider::content {

class ResourceArchive;

// One table theme: its name, preview pictures and where its background sits.
struct ThemeItemConfig {
  std::string Name;
  // Picture names of the previews; theme 0 has one per card back.
  std::vector<std::string> SmallIcon;
  // Offset of the background picture's centre in canvas units, y up.
  engine::Vec2 PortraitPos;
  engine::Vec2 LandscapePos;
};

// The theme table. Index = id everywhere; a price below 1000000 is in coins, 1000000 + n is
// n stars.
struct ThemeConfig {
  static constexpr const char* kTablePath = "Config/ThemeConfig";

  std::vector<ThemeItemConfig> ThemeItems;
  std::vector<int32_t> PriceThemeConfig;
  std::vector<int32_t> PriceFCardConfig;
  std::vector<int32_t> PriceBCardConfig;

  // nullopt (with the reason) for text that is not the table: bad JSON, missing or mistyped
  // fields, or a theme count that disagrees with its price list.
  static std::optional<ThemeConfig> Parse(const std::string& text, std::string* error = nullptr);
  // The packaged table of the content system's archive.
  static std::optional<ThemeConfig> LoadPackaged(const ResourceArchive& archive, std::string* error = nullptr);
};

void from_json(const nlohmann::json& j, ThemeItemConfig& item);
void to_json(nlohmann::json& j, const ThemeItemConfig& item);
void from_json(const nlohmann::json& j, ThemeConfig& config);
void to_json(nlohmann::json& j, const ThemeConfig& config);

}  // namespace spider::content
