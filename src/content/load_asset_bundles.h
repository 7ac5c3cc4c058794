#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/single_instance.h"
#include "content/content_package.h"
#include "content/r2_asset.h"
#include "engine/sprite_sheet.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace spider::content {

class ResourceArchive;
class Resources2;

// Hands out the pictures of the player's look: a theme's background, the faces of a face
// set, the card backs and the pile marker. Packaged mode has everything at once; otherwise
// each kind loads from content packages one id at a time, and callers wait in line.
class LoadAssetBundles {
 public:
  using PictureFn = std::function<void(const engine::Sprite&)>;
  using SheetPtr = std::shared_ptr<engine::SpriteSheet>;

  // The scene settings: the mode and the packaged pictures (index = id).
  struct Settings {
    bool loadLocalAssetBundle = false;
    std::vector<SheetPtr> fontCardAtlas;
    std::vector<engine::Sprite> backgroundSprites;
    SheetPtr backCardAtlas;
    SheetPtr pileAtlas;
  };

  static LoadAssetBundles& Instance() { return SingleInstance<LoadAssetBundles>::Instance(); }
  // The packaged pictures of the theme archive; nullopt (with the reason) when an expected
  // picture is missing or does not decode.
  static std::optional<Settings> PackagedFrom(const ResourceArchive& archive, engine::TextureCache& textures,
                                              std::string* error = nullptr);

  // Content-package mode, loading through this content system (none: every load fails).
  explicit LoadAssetBundles(Resources2* resources);
  explicit LoadAssetBundles(Settings settings);
  ~LoadAssetBundles();
  LoadAssetBundles(const LoadAssetBundles&) = delete;
  LoadAssetBundles& operator=(const LoadAssetBundles&) = delete;

  bool DoneLoading() const { return bgDoneLoading && cardDoneLoading && backCardDoneLoading; }

  // onComplete gets the picture now when it is loaded, else when it arrives; a failed load
  // leaves the caller waiting (a later ask tries again).
  void GetBackground(int32_t index, PictureFn onComplete);
  // The background as a table of w x h draws it. From a content package it comes exactly
  // w x h (its CoverCrop, scaled), and the full picture, the largest thing the game would
  // hold, is never made; a picture already held whole (built in) comes whole, for the
  // caller to cover. Waits like GetBackground.
  void GetBackgroundCover(int32_t index, int w, int h, PictureFn onComplete);
  void GetFontCard(int32_t id, int32_t numId, PictureFn onComplete);
  // A face (or, numId kPileMarker, the pile marker) at the size the board draws it. From a
  // content package it comes exactly w x h: the set is cut at once at that size (kept until
  // another size is asked) and its sheet never becomes a texture. A set held whole (built
  // in) answers its frames, for the caller to scale. Waits like GetFontCard.
  void GetFontCardAtSize(int32_t id, int32_t numId, int w, int h, PictureFn onComplete);
  void GetBackCard(int32_t index, PictureFn onComplete);
  // A card back at the size the board draws it. From a content package it comes exactly
  // w x h: every back is cut at once at that size (kept until another size is asked) and the
  // sheet of all the backs never becomes a texture. A sheet held whole (built in, or asked
  // for whole) answers its frame, for the caller to scale. Waits like GetBackCard.
  void GetBackCardAtSize(int32_t index, int w, int h, PictureFn onComplete);
  void GetCurrentFontCard(int32_t numerId, PictureFn onComplete);
  void GetCurrentBackCard(PictureFn onComplete);
  // The pile marker of the selected face set; from content packages it arrives with the set.
  void GetSpritePile(PictureFn onComplete);
  void PrepareAllBackCard();

  // The player's current choices (the profile's); 0 when unset.
  std::function<int32_t()> currentFontCard;
  std::function<int32_t()> currentBackCard;

  const bool loadLocalAssetBundle;
  const Settings packaged;

  std::map<int32_t, engine::Sprite> DictBg;
  std::map<int32_t, std::vector<engine::Sprite>> DictCard;
  std::map<int32_t, engine::Sprite> DictBackCard;
  std::map<int32_t, engine::Sprite> DictPileCard;
  // A background caller and the size it draws at (none: the whole picture).
  struct BgWaiter {
    int w = 0;
    int h = 0;
    PictureFn onComplete;
  };
  std::map<int32_t, std::vector<BgWaiter>> DictActionLoadBg;
  // Face-set callers with the face they want (kPileMarker: the set's pile marker) and the
  // size they draw it at (none: the sheet's frame).
  struct FaceWaiter {
    int32_t numId = 0;
    int w = 0;
    int h = 0;
    PictureFn onComplete;
  };
  std::map<int32_t, std::vector<FaceWaiter>> DictActionLoad;
  std::map<int32_t, std::vector<PictureFn>> DictActionLoadBackCard;
  // A card-back caller and the size it draws at.
  struct BackWaiter {
    int32_t index = 0;
    int w = 0;
    int h = 0;
    PictureFn onComplete;
  };
  std::vector<BackWaiter> DictActionLoadBackCardAtSize;
  std::deque<int32_t> LoadBgInQueue;
  std::deque<int32_t> LoadCardInQueue;
  int32_t loadingBgId = -1;
  int32_t loadingCardId = -1;
  bool bgDoneLoading = false;
  bool cardDoneLoading = false;
  bool backCardDoneLoading = false;

  static constexpr int32_t kPileMarker = -1;

 private:
  using PackagePtr = std::shared_ptr<ContentPackage>;
  void WaitForBackground(int32_t id, BgWaiter waiter);
  void RequestBg(int32_t id);
  void StartBgLoad(int32_t id);
  void EndBgLoad(int32_t id, const PackagePtr& package, const std::string& error);
  // Answers from the loaded package; hands back the callers whose picture did not decode.
  std::vector<BgWaiter> AnswerBackground(int32_t id, const PackagePtr& package, std::vector<BgWaiter> waiting);
  void WaitForFaces(int32_t id, FaceWaiter waiter);
  void RequestCard(int32_t id);
  void StartCardLoad(int32_t id);
  void EndCardLoad(int32_t id, const PackagePtr& package, const std::string& error);
  // Answers from the loaded package; hands back the callers whose set did not decode.
  std::vector<FaceWaiter> AnswerFaces(int32_t id, const PackagePtr& package, std::vector<FaceWaiter> waiting);
  bool DecodeWholeSet(int32_t id, const PackageEntry& sheet);
  void StartBackCardLoad();
  void BackCardsLoaded(const PackagePtr& package);
  void DecodeBackCards(const PackagePtr& package);
  void AnswerBackAtSize(const BackWaiter& waiter) const;
  void EndBackCardLoad(const SheetPtr& sheet, const std::string& error);
  void AnswerFace(int32_t id, int32_t numId, const PictureFn& onComplete);

  // A picture cut at a caller's size: decoded on a worker when there are background jobs,
  // else at once; callers of the same picture (id, w, h) wait on one decode.
  using DecodeKey = std::tuple<int32_t, int, int>;
  void DecodeCover(int32_t id, const PackagePtr& package, const PackageEntry& picture, BgWaiter waiter);
  void CoverDecoded(const DecodeKey& key, engine::Picture picture);
  void DecodeFaces(int32_t id, const PackagePtr& package, const PackageEntry& sheet, FaceWaiter waiter);
  void FacesDecoded(const DecodeKey& key, const PackagePtr& package, std::map<std::string, engine::Picture> frames);
  void DecodeBacksAtSize(const PackagePtr& package, BackWaiter waiter);
  void BacksDecoded(const DecodeKey& key, std::map<std::string, engine::Picture> frames);
  std::map<DecodeKey, std::vector<BgWaiter>> coverDecodes_;
  std::map<DecodeKey, std::vector<FaceWaiter>> faceDecodes_;
  std::map<DecodeKey, std::vector<BackWaiter>> backDecodes_;

  Resources2* resources_ = nullptr;
  std::shared_ptr<R2_AssetT<PackagePtr>> bgLoad_;
  // Loaded background packages (shared with the content system's own cache, so they cost
  // nothing more): covers are decoded from them when asked.
  std::map<int32_t, PackagePtr> bgPackages_;
  std::shared_ptr<R2_AssetT<PackagePtr>> cardLoad_;
  std::map<int32_t, PackagePtr> cardPackages_;
  // Face sets cut at the size last asked: frame name to picture.
  struct SetAtSize {
    int w = 0;
    int h = 0;
    std::map<std::string, engine::Sprite> frames;
  };
  // Decoded frames made textures; no frames at all when one cannot be made.
  static SetAtSize MakeSetAtSize(int w, int h, std::map<std::string, engine::Picture> frames);
  std::map<int32_t, SetAtSize> setsAtSize_;
  // Set from the request until the sheet is answered, its decode included.
  std::shared_ptr<R2_AssetT<PackagePtr>> backCardLoad_;
  // The loaded card-back package (shared with the content system's cache) and the backs cut
  // from it at the size last asked.
  PackagePtr backPackage_;
  SetAtSize backsAtSize_;
  bool backSheetWanted_ = false;  // a caller asked for the sheet's frames
  // Requests may answer after this object is gone; their listeners check this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::content
