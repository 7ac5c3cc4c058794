/*
 * Converts the theme table between JSON and its structs, and loads it from the packaged archive.
 * The from_json and to_json overloads are found by the JSON library through their argument types,
 * so reading the table reads each theme in turn. They report bad fields by throwing, and Parse
 * turns that into a reason and an empty result.
 */
#include "content/theme_config.h"

#include "base/json_input.h"
#include "content/resource_archive.h"

namespace spider::content {

namespace {

// Both coordinates are required; a missing or non-numeric one throws.
engine::Vec2 ReadPosition(const nlohmann::json& j) { return {j.at("x").get<float>(), j.at("y").get<float>()}; }
nlohmann::json WritePosition(engine::Vec2 p) { return {{"x", p.x}, {"y", p.y}}; }

}  // namespace

// Only Name is required. Without SmallIcon the list becomes empty, while an absent position leaves
// the item's current value. A field that is present with the wrong type still throws.
void from_json(const nlohmann::json& j, ThemeItemConfig& item) {
  item.Name = j.at("Name").get<std::string>();
  item.SmallIcon = j.value("SmallIcon", std::vector<std::string>{});
  if (j.contains("PortraitPos")) item.PortraitPos = ReadPosition(j.at("PortraitPos"));
  if (j.contains("LandscapePos")) item.LandscapePos = ReadPosition(j.at("LandscapePos"));
}
// Writes all four keys, even those that reading treats as optional.
void to_json(nlohmann::json& j, const ThemeItemConfig& item) {
  j = {{"Name", item.Name}, {"SmallIcon", item.SmallIcon}, {"PortraitPos", WritePosition(item.PortraitPos)}, {"LandscapePos", WritePosition(item.LandscapePos)}};
}

void from_json(const nlohmann::json& j, ThemeConfig& config) {
  config.ThemeItems = j.at("ThemeItems").get<std::vector<ThemeItemConfig>>();
  config.PriceThemeConfig = j.at("PriceThemeConfig").get<std::vector<int32_t>>();
  config.PriceFCardConfig = j.at("PriceFCardConfig").get<std::vector<int32_t>>();
  config.PriceBCardConfig = j.at("PriceBCardConfig").get<std::vector<int32_t>>();
}
void to_json(nlohmann::json& j, const ThemeConfig& config) {
  j = {{"ThemeItems", config.ThemeItems},
       {"PriceThemeConfig", config.PriceThemeConfig},
       {"PriceFCardConfig", config.PriceFCardConfig},
       {"PriceBCardConfig", config.PriceBCardConfig}};
}

std::optional<ThemeConfig> ThemeConfig::Parse(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<ThemeConfig> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string why;
  const auto json = ParseJsonInput(text, &why);
  if (!json) return fail("ThemeConfig is not JSON: " + why);
  ThemeConfig config;
  try {
    // The caught type is the base of the library's exceptions, so missing keys and wrong types
    // both end up here.
    config = json->get<ThemeConfig>();
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("ThemeConfig: ") + e.what());
  }
  // The dialog indexes the price list by theme id: a short list would read past its end.
  if (config.ThemeItems.size() != config.PriceThemeConfig.size()) {
    // For example, 12 themes with 11 prices are refused.
    return fail("ThemeConfig has " + std::to_string(config.ThemeItems.size()) + " themes but " +
                std::to_string(config.PriceThemeConfig.size()) + " theme prices");
  }
  // The two card price lists are accepted at any length, so code indexing them must check the
  // range itself.
  return config;
}

std::optional<ThemeConfig> ThemeConfig::LoadPackaged(const ResourceArchive& archive, std::string* error) {
  const auto text = archive.Read(kTablePath);
  if (!text) {
    if (error) *error = std::string("no packaged ") + kTablePath;
    return std::nullopt;
  }
  return Parse(*text, error);
}

}  // namespace spider::content
