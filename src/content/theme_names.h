#pragma once

#include <cstdint>
#include <string>

// Names shared by the theme packer and the game: content-package ids, the assets inside
// them, and the packaged pictures of the theme archive. No SDL here: the packer uses it.
namespace spider::content::ThemeNames {

// Content packages (no group: their manifest is the platform's).
inline std::string BackgroundBundle(int32_t theme) { return "bg/bg" + std::to_string(theme); }
inline std::string FaceSetBundle(int32_t faceSet) { return "card/" + std::to_string(faceSet); }
inline constexpr const char* kBackCardBundle = "backCard";
// The face-set sheet also carries the set's pile marker, so a downloaded set has its marker.
inline constexpr const char* kPileFrame = "pile";
inline constexpr int32_t kFacesPerSet = 52;
// The same picture at half the width and height, for small windows (frames named as in the full sheet).
inline constexpr const char* kSmallCopySuffix = "-small";
inline std::string SmallCopy(const std::string& asset) { return asset + kSmallCopySuffix; }

// The theme archive (data/themes.pak): packaged pictures, previews and the packaged copies.
inline constexpr const char* kArchiveFile = "themes.pak";
inline std::string PackagedBackground(int32_t theme) { return "packaged/bg" + std::to_string(theme); }
inline std::string PackagedFaceSet(int32_t faceSet) { return "packaged/faces" + std::to_string(faceSet); }
inline constexpr const char* kPackagedBacks = "packaged/backs";
inline constexpr const char* kPackagedPiles = "packaged/piles";
inline std::string PackagedBackFrame(int32_t back) { return "back" + std::to_string(back); }
inline std::string PackagedPileFrame(int32_t faceSet) { return "pile" + std::to_string(faceSet); }

}  // namespace spider::content::ThemeNames
