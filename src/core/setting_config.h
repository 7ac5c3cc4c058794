#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace spider {

struct ColorF {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const ColorF&) const = default;
};

// The settings table that tunes the rules and the board. The values ship with the content
// ("Config/SettingConfig"); the defaults here only fill members a settings file leaves out.
struct SettingConfigManager {
  float TimeInteractGame = 12.0f;
  float TimeAutoHint = 1.2f;
  float TimeNextAutoHint = 0.6f;
  ColorF activeCardColor{1, 1, 1, 1};
  ColorF blockCardColor{0.78f, 0.78f, 0.78f, 1};
  int32_t TotalPile = 10;
  int32_t TotalCardInPile = 54;
  int32_t MaxCardAutoScale_4x3 = 12;
  int32_t MaxCardAutoScale_3x2 = 14;
  int32_t MaxCardAutoScale_2x1 = 16;
  float TimeMoveCard = 0.18f;
  float SpeedStockCardMove = 0.22f;
  float TimeMovePerCardOnStock = 0.06f;
  int32_t PaddingTopCardCloseNormal = 18;
  int32_t PaddingTopCardCloseScaled = 10;
  int32_t PaddingTopCardCantMoveNormal = 34;
  int32_t PaddingTopCardCantMoveScaled = 22;
  int32_t PaddingTopCardCanMoveNormal = 46;
  int32_t PaddingTopCardCloseNormalLandscape = 14;
  int32_t PaddingTopCardCloseScaledLandscape = 8;
  int32_t PaddingTopCardCantMoveNormalLandscape = 26;
  int32_t PaddingTopCardCantMoveScaledLandscape = 18;
  int32_t PaddingTopCardCanMoveNormalLandscape = 34;
  int32_t TotalCardCanScale = 12;
  int32_t AmountAddScorePlay = 10;
  int32_t AmountScorePack = 100;
  int32_t CoinOfAds = 100;
  int32_t CoinOfWinMatch = 10;
  int32_t CoinOfWinMatchAds = 100;

  // Face-up cards a pile may show before its face-down cards close up, by screen shape.
  int32_t GetMaxCardAutoScale(float aspect) const {
    if (aspect <= 1.35f) return MaxCardAutoScale_4x3;
    if (aspect <= 1.6f) return MaxCardAutoScale_3x2;
    return MaxCardAutoScale_2x1;
  }

  bool operator==(const SettingConfigManager&) const = default;
};

// Reads a settings file's JSON text. Unknown members are ignored, missing ones keep their
// defaults; malformed text or a value of the wrong type answers none with the reason in error.
std::optional<SettingConfigManager> ParseSettingConfig(const std::string& json, std::string* error = nullptr);
std::string SettingConfigToJson(const SettingConfigManager& config);

}  // namespace spider
