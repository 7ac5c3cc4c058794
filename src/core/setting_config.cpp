/*
 * Converts the settings table to and from JSON text. ParseSettingConfig passes the text through
 * ParseJsonInput, then the generated conversion, then a range check, and answers a config only
 * when all three succeed.
 */
#include "core/setting_config.h"

#include "base/json_input.h"

namespace spider {

// The conversions know only the members listed: one added to a struct but not here is neither
// written nor read.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ColorF, r, g, b, a)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(
    SettingConfigManager, TimeInteractGame, TimeAutoHint, TimeNextAutoHint, activeCardColor, blockCardColor,
    TotalPile, TotalCardInPile, MaxCardAutoScale_4x3, MaxCardAutoScale_3x2, MaxCardAutoScale_2x1, TimeMoveCard,
    SpeedStockCardMove, TimeMovePerCardOnStock, PaddingTopCardCloseNormal, PaddingTopCardCloseScaled,
    PaddingTopCardCantMoveNormal, PaddingTopCardCantMoveScaled, PaddingTopCardCanMoveNormal,
    PaddingTopCardCloseNormalLandscape, PaddingTopCardCloseScaledLandscape, PaddingTopCardCantMoveNormalLandscape,
    PaddingTopCardCantMoveScaledLandscape, PaddingTopCardCanMoveNormalLandscape, TotalCardCanScale,
    AmountAddScorePlay, AmountScorePack, CoinOfAds, CoinOfWinMatch, CoinOfWinMatchAds)

std::optional<SettingConfigManager> ParseSettingConfig(const std::string& json, std::string* error) {
  try {
    auto parsed = ParseJsonInput(json, error);
    if (!parsed) return std::nullopt;
    auto config = parsed->get<SettingConfigManager>();
    // The board builder and every rule assume ten piles.
    if (config.TotalPile != 10 || config.TotalCardInPile < 10 || config.TotalCardInPile > 104) {
      // Values out of range reject the whole file, nothing is clamped: TotalCardInPile 10 and 104
      // pass, 9 and 105 do not.
      if (error) *error = "TotalPile must be 10 and TotalCardInPile between 10 and 104";
      return std::nullopt;
    }
    return config;
  } catch (const nlohmann::json::exception& e) {
    // get throws on a value of the wrong type; the caller sees an empty answer instead.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string SettingConfigToJson(const SettingConfigManager& config) { return nlohmann::json(config).dump(2); }

}  // namespace spider
