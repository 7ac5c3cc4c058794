/*
 * Supplies backgrounds, card faces, pile markers and card backs as sprites through callbacks. With
 * packaged settings the Dict maps are filled at construction; otherwise a request that no cache
 * can answer parks its caller in a waiting list and loads a package through resources_.
 * Backgrounds and face sets each load one package at a time and queue other ids; the backs share
 * one package. Sized pictures are decoded from the held package by DecodeThen, with callers of the
 * same size joined in one decode. After a failed decode the package is dropped and its callers
 * stay parked for a later load.
 */
#include "content/load_asset_bundles.h"

#include <algorithm>
#include <span>

#include "base/log.h"
#include "content/r2_media.h"
#include "content/resource_archive.h"
#include "content/resources2.h"
#include "content/theme_names.h"
#include "engine/background_jobs.h"
#include "engine/texture_cache.h"

namespace spider::content {

using engine::Sprite;

namespace {

bool Waiting(const std::deque<int32_t>& queue, int32_t id) { return std::find(queue.begin(), queue.end(), id) != queue.end(); }

// The asset of a package by its name, else its only asset of that kind.
const PackageEntry* NamedOrOnly(const ContentPackage& package, const std::string& name, PackageAssetKind kind) {
  // A named asset of the wrong kind is ignored and the search below goes on by kind.
  const PackageEntry* named = package.Find(name);
  if (named && named->kind == kind) return named;
  const PackageEntry* only = nullptr;
  for (const PackageEntry& entry : package.Entries()) {
    // Half-size copies are passed over, so a package of one picture and its copy still has an only
    // picture.
    if (entry.kind != kind || entry.name.ends_with(ThemeNames::kSmallCopySuffix)) continue;
    // Two candidates leave no way to choose, so none is returned.
    if (only) return nullptr;
    only = &entry;
  }
  return only;
}

// The frames table of a sheet, read against a picture large enough for any frame.
std::optional<engine::SpriteSheet> FramesOf(const PackageEntry& sheet) {
  engine::SpriteSheet frames(std::make_shared<engine::Texture>(nullptr, 1 << 20, 1 << 20, std::weak_ptr<void>{}));
  if (!frames.ParseFrames(sheet.frames)) return std::nullopt;
  return frames;
}

// The package's half-size copy of the picture when it draws w x h without being enlarged:
// a quarter of the pixels to decode, and less lost to scaling down. Else the picture. A
// sheet's copy must have the same frames.
const PackageEntry& SmallestThatCovers(const ContentPackage& package, const PackageEntry& full, int w, int h) {
  const PackageEntry* small = package.Find(ThemeNames::SmallCopy(full.name));
  if (!small || small->kind != full.kind) return full;
  if (full.kind == PackageAssetKind::SpriteSheet) {
    const auto smallFrames = FramesOf(*small), fullFrames = FramesOf(full);
    // Faces are later found by frame name, so a copy with other names could lose faces.
    if (!smallFrames || !fullFrames || smallFrames->FrameNames() != fullFrames->FrameNames()) return full;
    // Frame 0 stands for the whole sheet. To draw 100 x 140, a copy with 120 x 170 faces is
    // enough; with 90 x 130 faces the full sheet is used.
    const SDL_Rect face = smallFrames->Frame("0").rect;
    return face.w >= w && face.h >= h ? *small : full;
  }
  const auto size = engine::TextureCache::PngSize(small->data);
  if (!size) return full;
  // What counts is the part of the copy that the cut keeps, not the copy's whole size.
  const SDL_Rect crop = engine::CoverCrop({0, 0, size->x, size->y}, w, h);
  return crop.w >= w && crop.h >= h ? *small : full;
}

// The cut from the chosen copy, else, when that copy does not decode, from the full picture.
engine::Picture CoverFrom(const PackageEntry& copy, const PackageEntry& full, int w, int h) {
  engine::Picture cover = engine::TextureCache::DecodeCoverPicture(copy.data, w, h);
  // The addresses are equal when the full picture was the choice; a second try would only repeat
  // the failure.
  if (cover.Empty() && &copy != &full) cover = engine::TextureCache::DecodeCoverPicture(full.data, w, h);
  return cover;
}
std::map<std::string, engine::Picture> FacesFrom(const PackageEntry& copy, const PackageEntry& full, int w, int h) {
  auto frames = engine::TextureCache::DecodeFramesAtSizePictures(copy.data, copy.frames, w, h);
  // Each sheet is cut by its own frames table, since the rectangles belong to its own picture
  // size.
  if (frames.empty() && &copy != &full) frames = engine::TextureCache::DecodeFramesAtSizePictures(full.data, full.frames, w, h);
  return frames;
}

// work on the background jobs when there are some, else at once in the asking frame (one
// path for both); then gets its result on the frame loop, unless the loader has gone. (The
// result travels in a shared_ptr: std::function wants copyable captures.)
template <class Work, class Then>
void DecodeThen(std::weak_ptr<int> alive, Work work, Then then) {
  // Running the job does the work and returns the follow-up as a second function. then may hold a
  // bare this, so alive is tested before it is called.
  engine::BackgroundJobs::Work job = [alive, work, then] {
    auto result = std::make_shared<decltype(work())>(work());
    return std::function<void()>([alive, then, result] {
      if (!alive.expired()) then(std::move(*result));
    });
  };
  if (auto* jobs = R2_Services::Current().jobs) {
    jobs->Run(std::move(job));
  } else {
    // The first call does the work and the second the follow-up, so here callers are answered, or
    // parked again, before DecodeThen returns.
    job()();
  }
}

// Callers of one picture at one size wait on one decode: true for the first, who starts it.
template <class Key, class Waiter>
bool JoinDecode(std::map<Key, std::vector<Waiter>>& decodes, const Key& key, Waiter waiter) {
  // The list stays in the map until the decode's end extracts it, so a size of 1 after adding
  // means no decode of this key is running.
  auto& waiting = decodes[key];
  waiting.push_back(std::move(waiter));
  return waiting.size() == 1;
}

// Callers whose decode failed wait as after a failed load: the package is dropped, and the
// next ask loads it again.
template <class Package, class Waiter>
void WaitAgain(int32_t id, std::vector<Waiter> waiters, std::map<int32_t, Package>& packages,
               std::map<int32_t, std::vector<Waiter>>& lists) {
  // Parked callers are answered only when a load of this id ends. With the package still held, the
  // next ask would decode it again and not load.
  packages.erase(id);
  auto& list = lists[id];
  list.insert(list.end(), std::make_move_iterator(waiters.begin()), std::make_move_iterator(waiters.end()));
}

std::shared_ptr<engine::SpriteSheet> DecodeSheet(const PackageEntry& entry, engine::TextureCache& textures) {
  auto texture = textures.Decode(entry.data);
  if (!texture) return nullptr;
  auto sheet = std::make_shared<engine::SpriteSheet>(texture);
  return sheet->ParseFrames(entry.frames) ? sheet : nullptr;
}

}  // namespace

std::optional<LoadAssetBundles::Settings> LoadAssetBundles::PackagedFrom(const ResourceArchive& archive,
                                                                        engine::TextureCache& textures, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Settings> {
    if (error) *error = why;
    return std::nullopt;
  };
  Settings settings;
  settings.loadLocalAssetBundle = true;
  // Sets are numbered from 0 without gaps: with 0, 1 and 3 present, only 0 and 1 are taken.
  for (int32_t i = 0;; ++i) {
    const PackageEntry* entry = archive.Find(ThemeNames::PackagedFaceSet(i));
    if (!entry) break;
    auto sheet = DecodeSheet(*entry, textures);
    if (!sheet) return fail("packaged face set " + std::to_string(i) + " does not decode");
    settings.fontCardAtlas.push_back(std::move(sheet));
  }
  for (int32_t i = 0;; ++i) {
    const PackageEntry* entry = archive.Find(ThemeNames::PackagedBackground(i));
    if (!entry) break;
    auto texture = textures.Decode(entry->data);
    if (!texture) return fail("packaged background " + std::to_string(i) + " does not decode");
    settings.backgroundSprites.push_back(Sprite::Whole(std::move(texture)));
  }
  const PackageEntry* backs = archive.Find(ThemeNames::kPackagedBacks);
  const PackageEntry* piles = archive.Find(ThemeNames::kPackagedPiles);
  if (!backs || !piles) return fail("the theme archive has no packaged card backs or pile markers");
  settings.backCardAtlas = DecodeSheet(*backs, textures);
  settings.pileAtlas = DecodeSheet(*piles, textures);
  if (!settings.backCardAtlas || !settings.pileAtlas) return fail("packaged card backs or pile markers do not decode");
  // The loops above accept finding nothing, so an archive without faces or tables is caught here.
  if (settings.fontCardAtlas.empty() || settings.backgroundSprites.empty()) return fail("the theme archive has no packaged faces or tables");
  return settings;
}

// resources_ is set after the other constructor has finished, so nothing in that one may use it.
LoadAssetBundles::LoadAssetBundles(Resources2* resources) : LoadAssetBundles(Settings{}) { resources_ = resources; }

LoadAssetBundles::LoadAssetBundles(Settings settings)
    : loadLocalAssetBundle(settings.loadLocalAssetBundle), packaged(std::move(settings)) {
  // Without packaged pictures the maps start empty and are filled as packages arrive.
  if (!loadLocalAssetBundle) return;
  for (size_t i = 0; i < packaged.backgroundSprites.size(); ++i) DictBg[static_cast<int32_t>(i)] = packaged.backgroundSprites[i];
  for (size_t i = 0; i < packaged.fontCardAtlas.size(); ++i) {
    std::vector<Sprite> faces;
    // A missing sheet still gets an empty entry, so asks for its faces end in a warning and not in
    // a load.
    if (const auto& sheet = packaged.fontCardAtlas[i]) {
      for (int32_t n = 0; n < ThemeNames::kFacesPerSet; ++n) faces.push_back(sheet->Frame(std::to_string(n)));
    }
    DictCard[static_cast<int32_t>(i)] = std::move(faces);
  }
  if (const auto& sheet = packaged.backCardAtlas) {
    for (int32_t i = 0; i < static_cast<int32_t>(sheet->FrameCount()); ++i) DictBackCard[i] = sheet->Frame(ThemeNames::PackagedBackFrame(i));
  }
  if (const auto& sheet = packaged.pileAtlas) {
    for (int32_t i = 0; i < static_cast<int32_t>(sheet->FrameCount()); ++i) DictPileCard[i] = sheet->Frame(ThemeNames::PackagedPileFrame(i));
  }
  // Nothing is left to load in this mode, so all three are reported done.
  bgDoneLoading = cardDoneLoading = backCardDoneLoading = true;
}

LoadAssetBundles::~LoadAssetBundles() = default;

// ---- backgrounds ----

namespace {

// The picture of a background package: the asset named as the package ("bg/bg3": "bg3"),
// else its only texture.
const PackageEntry* BackgroundPicture(const ContentPackage& package, int32_t id) {
  return NamedOrOnly(package, "bg" + std::to_string(id), PackageAssetKind::Texture);
}

}  // namespace

void LoadAssetBundles::GetBackground(int32_t index, PictureFn onComplete) {
  if (const auto it = DictBg.find(index); it != DictBg.end()) {
    if (onComplete) onComplete(it->second);
    return;
  }
  // Size 0 x 0 marks a request for the whole picture.
  WaitForBackground(index, {0, 0, std::move(onComplete)});
}

// A whole picture already in DictBg answers any size and is handed over as it is, not cut to w x
// h.
void LoadAssetBundles::GetBackgroundCover(int32_t index, int w, int h, PictureFn onComplete) {
  if (const auto it = DictBg.find(index); it != DictBg.end()) {
    if (onComplete) onComplete(it->second);
    return;
  }
  WaitForBackground(index, {w, h, std::move(onComplete)});
}

void LoadAssetBundles::WaitForBackground(int32_t id, BgWaiter waiter) {
  if (const auto it = bgPackages_.find(id); it != bgPackages_.end()) {
    if (!waiter.onComplete) return;  // loaded already: nothing to fetch ahead
    // An own copy of the pointer: with no background jobs a failed decode ends inside
    // AnswerBackground and erases the map's entry.
    const PackagePtr package = it->second;
    std::vector<BgWaiter> one;
    one.push_back(std::move(waiter));
    // Comes back empty when the caller was answered or joined a decode; otherwise it holds the
    // caller again.
    one = AnswerBackground(id, package, std::move(one));
    if (one.empty()) return;
    // Decoded before, not now: load the package again, and keep the caller waiting.
    bgPackages_.erase(id);
    waiter = std::move(one.front());
  }
  // A request without a callback only fetches ahead: it starts the load but leaves no one waiting.
  if (waiter.onComplete) DictActionLoadBg[id].push_back(std::move(waiter));
  RequestBg(id);
}

void LoadAssetBundles::RequestBg(int32_t id) {
  // -1 means no load is running. While 3 loads, asks for 5, 5 and 3 queue a single 5; the callers
  // themselves wait in DictActionLoadBg.
  if (loadingBgId == -1) {
    StartBgLoad(id);
  } else if (loadingBgId != id && !Waiting(LoadBgInQueue, id)) {
    LoadBgInQueue.push_back(id);
  }
}

void LoadAssetBundles::StartBgLoad(int32_t id) {
  // Set before the load begins, as both callbacks drop a result whose id is not the one loading.
  loadingBgId = id;
  Resources2* api = resources_;
  if (!api || loadLocalAssetBundle) {
    // Goes through EndBgLoad like a real load, so loadingBgId is freed and the queue moves on.
    EndBgLoad(id, nullptr, loadLocalAssetBundle ? "no packaged background " + std::to_string(id) : "no content system");
    return;
  }
  std::weak_ptr<int> alive = alive_;
  // The package, not its picture: the picture is decoded at the size each caller draws it.
  bgLoad_ = api->Load_AssetBundle<PackagePtr>(
      ThemeNames::BackgroundBundle(id),
      [this, alive, id](const PackagePtr& package) {
        if (!alive.expired() && loadingBgId == id) EndBgLoad(id, package, package ? "" : "empty package");
      },
      [this, alive, id](const std::string& error) {
        if (!alive.expired() && loadingBgId == id) EndBgLoad(id, nullptr, error);
      });
}

// Returns the callers it could not serve. One handed to DecodeCover counts as served, though its
// picture may come later and a failure there parks it again through WaitAgain.
std::vector<LoadAssetBundles::BgWaiter> LoadAssetBundles::AnswerBackground(int32_t id, const PackagePtr& package,
                                                                            std::vector<BgWaiter> waiting) {
  auto* textures = R2_Services::Current().textures;
  const PackageEntry* entry = package ? BackgroundPicture(*package, id) : nullptr;
  std::vector<BgWaiter> failed;
  for (BgWaiter& waiter : waiting) {
    const bool whole = waiter.w <= 0 || waiter.h <= 0;
    if (!whole && entry) {
      DecodeCover(id, package, *entry, std::move(waiter));
      continue;
    }
    Sprite picture;
    // The first whole-picture caller decodes into DictBg and later ones reuse it, so three of them
    // cost one decode.
    if (whole && DictBg.count(id)) {
      picture = DictBg[id];
    } else if (whole && entry && textures) {
      picture = Sprite::Whole(textures->Decode(entry->data));
      if (!picture.Empty()) DictBg[id] = picture;
    }
    if (picture.Empty()) {
      failed.push_back(std::move(waiter));
      continue;
    }
    if (waiter.onComplete) waiter.onComplete(picture);
  }
  if (!failed.empty()) {
    LogError("LoadBgAssetIEnumerator error {}", !entry ? std::string("the package has no picture")
                                                       : textures ? "the picture does not decode" : "no renderer to make textures");
  }
  return failed;
}

void LoadAssetBundles::EndBgLoad(int32_t id, const PackagePtr& package, const std::string& error) {
  if (package) {
    // Stored before callbacks run, so one that asks for this background again finds the package
    // and needs no load.
    bgPackages_[id] = package;
    // Taken out of the map first: a callback may add a new caller to this list while the old ones
    // are being answered.
    auto waiting = std::move(DictActionLoadBg[id]);
    DictActionLoadBg.erase(id);
    auto failed = AnswerBackground(id, package, std::move(waiting));
    // True also when no one waited or sized decodes are still running, so bgDoneLoading does not
    // promise finished pictures.
    if (failed.empty()) {
      bgDoneLoading = true;
    } else {
      bgPackages_.erase(id);
      auto& list = DictActionLoadBg[id];
      // Put in front, so they keep their place before any callers who joined during the callbacks.
      list.insert(list.begin(), std::make_move_iterator(failed.begin()), std::make_move_iterator(failed.end()));
    }
  } else {
    LogError("LoadBgAssetIEnumerator error {}", error);
  }
  // Until here the id still counts as loading, so asks for other ids made by the callbacks were
  // queued and not started in the middle of this one.
  loadingBgId = -1;
  bgLoad_.reset();
  // A load that starts sets loadingBgId and ends the loop; one that fails at once frees it, and
  // the next id is tried. Ids that arrived while queued are skipped.
  while (loadingBgId == -1 && !LoadBgInQueue.empty()) {
    const int32_t next = LoadBgInQueue.front();
    LoadBgInQueue.pop_front();
    if (!DictBg.count(next) && !bgPackages_.count(next)) StartBgLoad(next);
  }
}

void LoadAssetBundles::DecodeCover(int32_t id, const PackagePtr& package, const PackageEntry& picture, BgWaiter waiter) {
  // The size is part of the key: one background at two sizes is two decodes, the same size asked
  // twice is one. The key must be built before waiter is moved away.
  const DecodeKey key{id, waiter.w, waiter.h};
  if (!JoinDecode(coverDecodes_, key, std::move(waiter))) return;
  // The copy is chosen in the capture list, before the job is handed over; the job itself only
  // decodes. Both pointers lead into the package it also holds.
  const auto [_, w, h] = key;
  // The package holds the bytes for the worker; nothing changes a loaded package.
  DecodeThen(
      alive_, [package, copy = &SmallestThatCovers(*package, picture, w, h), full = &picture, w = w, h = h] { return CoverFrom(*copy, *full, w, h); },
      [this, key](engine::Picture decoded) { CoverDecoded(key, std::move(decoded)); });
}

void LoadAssetBundles::CoverDecoded(const DecodeKey& key, engine::Picture picture) {
  // Extracting the waiting list before any callback lets a caller ask for the same size again,
  // which then starts a new decode.
  auto node = coverDecodes_.extract(key);
  if (node.empty()) return;
  auto* textures = R2_Services::Current().textures;
  const Sprite cover = textures ? Sprite::Whole(textures->FromPicture(std::move(picture))) : Sprite{};
  if (cover.Empty()) {
    LogError("LoadBgAssetIEnumerator error {}", textures ? "the picture does not decode" : "no renderer to make textures");
    WaitAgain(std::get<0>(key), std::move(node.mapped()), bgPackages_, DictActionLoadBg);
    return;
  }
  // The loader does not keep the cover; a later ask for the same size decodes it again from the
  // held package.
  for (const BgWaiter& waiter : node.mapped())
    if (waiter.onComplete) waiter.onComplete(cover);
}

// ---- face sets ----

namespace {

// The sheet of a face-set package: the asset "faces", else its only sprite sheet.
const PackageEntry* FaceSheet(const ContentPackage& package) { return NamedOrOnly(package, "faces", PackageAssetKind::SpriteSheet); }

// Numbers name the faces in a sheet (7 is "7"), and kPileMarker maps to the marker's own frame.
std::string FaceFrame(int32_t numId) { return numId == LoadAssetBundles::kPileMarker ? ThemeNames::kPileFrame : std::to_string(numId); }

}  // namespace

void LoadAssetBundles::GetFontCard(int32_t id, int32_t numId, PictureFn onComplete) {
  if (DictCard.count(id)) {
    AnswerFace(id, numId, onComplete);
    return;
  }
  WaitForFaces(id, {numId, 0, 0, std::move(onComplete)});
}

// A set decoded whole answers any size; otherwise the size travels with the waiter, 0 x 0 meaning
// the whole set.
void LoadAssetBundles::GetFontCardAtSize(int32_t id, int32_t numId, int w, int h, PictureFn onComplete) {
  if (DictCard.count(id)) {
    AnswerFace(id, numId, onComplete);
    return;
  }
  WaitForFaces(id, {numId, w, h, std::move(onComplete)});
}

void LoadAssetBundles::WaitForFaces(int32_t id, FaceWaiter waiter) {
  if (const auto it = cardPackages_.find(id); it != cardPackages_.end()) {
    if (!waiter.onComplete) return;  // loaded already: nothing to fetch ahead
    // Held here for the same reason as in WaitForBackground: a failed decode may erase the map's
    // entry during the call.
    const PackagePtr package = it->second;
    std::vector<FaceWaiter> one;
    one.push_back(std::move(waiter));
    one = AnswerFaces(id, package, std::move(one));
    if (one.empty()) return;
    // Decoded before, not now: load the package again, and keep the caller waiting.
    cardPackages_.erase(id);
    waiter = std::move(one.front());
  }
  if (waiter.onComplete) DictActionLoad[id].push_back(std::move(waiter));
  RequestCard(id);
}

// Calls back only when the picture exists; a missing face or marker is logged and the callback is
// dropped.
void LoadAssetBundles::AnswerFace(int32_t id, int32_t numId, const PictureFn& onComplete) {
  if (!onComplete) return;
  if (numId == kPileMarker) {
    const auto it = DictPileCard.find(id);
    if (it != DictPileCard.end()) onComplete(it->second);
    else LogWarning("Face set {} has no pile marker", id);
    return;
  }
  // Callers make sure the set is in DictCard; for an unknown id, operator[] would add an empty set
  // that then counts as loaded.
  const auto& faces = DictCard[id];
  if (numId < 0 || numId >= static_cast<int32_t>(faces.size())) {
    LogWarning("Face set {} has no face {}", id, numId);
    return;
  }
  onComplete(faces[static_cast<size_t>(numId)]);
}

bool LoadAssetBundles::DecodeWholeSet(int32_t id, const PackageEntry& entry) {
  auto* textures = R2_Services::Current().textures;
  auto sheet = textures ? DecodeSheet(entry, *textures) : nullptr;
  // Without a face 0 the sheet counts as having none, and DictCard is left as it was.
  if (!sheet || !sheet->Has("0")) return false;
  std::vector<Sprite> faces;
  // Stops at the first missing number: frames 0 to 51 and 53 give 52 faces.
  for (int32_t n = 0; sheet->Has(std::to_string(n)); ++n) faces.push_back(sheet->Frame(std::to_string(n)));
  DictCard[id] = std::move(faces);
  if (sheet->Has(ThemeNames::kPileFrame)) DictPileCard[id] = sheet->Frame(ThemeNames::kPileFrame);
  return true;
}

// A whole-set caller needs DictCard, filled here at once if the set is absent; a sized caller
// needs a matching setsAtSize_ entry, or else joins a decode. Callers that cannot be served either
// way are returned.
std::vector<LoadAssetBundles::FaceWaiter> LoadAssetBundles::AnswerFaces(int32_t id, const PackagePtr& package,
                                                                        std::vector<FaceWaiter> waiting) {
  const PackageEntry* entry = package ? FaceSheet(*package) : nullptr;
  std::vector<FaceWaiter> failed;
  for (FaceWaiter& waiter : waiting) {
    const bool whole = waiter.w <= 0 || waiter.h <= 0;
    if (whole) {
      if (!DictCard.count(id) && !(entry && DecodeWholeSet(id, *entry))) {
        failed.push_back(std::move(waiter));
        continue;
      }
      AnswerFace(id, waiter.numId, waiter.onComplete);
      continue;
    }
    // One size is kept per set, and it is looked up again for each caller because a callback may
    // have changed it. With 80 x 112 held, an ask for 100 x 140 starts a decode that replaces it.
    const auto it = setsAtSize_.find(id);
    const bool cut = it != setsAtSize_.end() && it->second.w == waiter.w && it->second.h == waiter.h;
    if (!cut && entry) {
      DecodeFaces(id, package, *entry, std::move(waiter));
      continue;
    }
    if (!cut) {
      failed.push_back(std::move(waiter));
      continue;
    }
    const auto& frames = setsAtSize_[id].frames;
    const auto frame = frames.find(FaceFrame(waiter.numId));
    // A missing frame is logged and not counted as failed, since that would drop the package and
    // load it again.
    if (frame == frames.end()) {
      if (waiter.numId == kPileMarker) LogWarning("Face set {} has no pile marker", id);
      else LogWarning("Face set {} has no face {}", id, waiter.numId);
      continue;
    }
    if (waiter.onComplete) waiter.onComplete(frame->second);
  }
  if (!failed.empty()) LogError("loadCFAssetIEnumerator error {}", entry ? "the sheet has no faces" : "the package has no sheet");
  return failed;
}

void LoadAssetBundles::DecodeFaces(int32_t id, const PackagePtr& package, const PackageEntry& sheet, FaceWaiter waiter) {
  // numId is not in the key: a decode cuts the whole sheet, so 52 faces asked at one size share
  // it.
  const DecodeKey key{id, waiter.w, waiter.h};
  if (!JoinDecode(faceDecodes_, key, std::move(waiter))) return;
  const auto [_, w, h] = key;
  DecodeThen(
      alive_, [package, copy = &SmallestThatCovers(*package, sheet, w, h), full = &sheet, w = w, h = h] { return FacesFrom(*copy, *full, w, h); },
      [this, key, package](std::map<std::string, engine::Picture> frames) { FacesDecoded(key, package, std::move(frames)); });
}

// All or nothing: one picture that gives no texture empties the set, which the callers take as
// failure.
LoadAssetBundles::SetAtSize LoadAssetBundles::MakeSetAtSize(int w, int h, std::map<std::string, engine::Picture> frames) {
  auto* textures = R2_Services::Current().textures;
  SetAtSize set{w, h, {}};
  for (auto& [name, picture] : frames) {
    auto texture = textures ? textures->FromPicture(std::move(picture)) : nullptr;
    if (!texture) return {w, h, {}};
    set.frames[name] = Sprite::Whole(std::move(texture));
  }
  return set;
}

void LoadAssetBundles::FacesDecoded(const DecodeKey& key, const PackagePtr& package, std::map<std::string, engine::Picture> frames) {
  auto node = faceDecodes_.extract(key);
  if (node.empty()) return;
  const auto [id, w, h] = key;
  auto* textures = R2_Services::Current().textures;
  SetAtSize set = MakeSetAtSize(w, h, std::move(frames));
  // Face 0 is the test for a usable set, as in DecodeWholeSet.
  if (!set.frames.count("0")) {
    LogError("loadCFAssetIEnumerator error {}", textures ? "the sheet has no faces" : "no renderer to make textures");
    WaitAgain(id, std::move(node.mapped()), cardPackages_, DictActionLoad);
    return;
  }
  // Must come before AnswerFaces, which would otherwise find no set of this size and start the
  // same decode again.
  setsAtSize_[id] = std::move(set);
  // Cut at their size now: answered at once.
  AnswerFaces(id, package, std::move(node.mapped()));
}

// Works as RequestBg does, with its own id and queue, so a face set and a background can load side
// by side.
void LoadAssetBundles::RequestCard(int32_t id) {
  if (loadingCardId == -1) {
    StartCardLoad(id);
  } else if (loadingCardId != id && !Waiting(LoadCardInQueue, id)) {
    LoadCardInQueue.push_back(id);
  }
}

void LoadAssetBundles::StartCardLoad(int32_t id) {
  loadingCardId = id;
  Resources2* api = resources_;
  if (!api || loadLocalAssetBundle) {
    EndCardLoad(id, nullptr, loadLocalAssetBundle ? "no packaged face set " + std::to_string(id) : "no content system");
    return;
  }
  std::weak_ptr<int> alive = alive_;
  // The package, not its sheet: the faces are cut at the size the board draws them.
  cardLoad_ = api->Load_AssetBundle<PackagePtr>(
      ThemeNames::FaceSetBundle(id),
      [this, alive, id](const PackagePtr& package) {
        if (!alive.expired() && loadingCardId == id) EndCardLoad(id, package, package ? "" : "empty package");
      },
      [this, alive, id](const std::string& error) {
        if (!alive.expired() && loadingCardId == id) EndCardLoad(id, nullptr, error);
      });
}

// Follows the order of EndBgLoad: keep the package, detach the callers, answer them, free the id,
// then start the next queued set.
void LoadAssetBundles::EndCardLoad(int32_t id, const PackagePtr& package, const std::string& error) {
  if (package) {
    cardPackages_[id] = package;
    auto waiting = std::move(DictActionLoad[id]);
    DictActionLoad.erase(id);
    auto failed = AnswerFaces(id, package, std::move(waiting));
    if (failed.empty()) {
      cardDoneLoading = true;
    } else {
      cardPackages_.erase(id);
      auto& list = DictActionLoad[id];
      list.insert(list.begin(), std::make_move_iterator(failed.begin()), std::make_move_iterator(failed.end()));
    }
  } else {
    LogError("loadCFAssetIEnumerator error {}", error);
  }
  loadingCardId = -1;
  cardLoad_.reset();
  while (loadingCardId == -1 && !LoadCardInQueue.empty()) {
    const int32_t next = LoadCardInQueue.front();
    LoadCardInQueue.pop_front();
    // A set that got in while queued, whole or as a package, is not loaded again.
    if (!DictCard.count(next) && !cardPackages_.count(next)) StartCardLoad(next);
  }
}

void LoadAssetBundles::GetCurrentFontCard(int32_t numerId, PictureFn onComplete) {
  GetFontCard(currentFontCard ? currentFontCard() : 0, numerId, std::move(onComplete));
}

void LoadAssetBundles::GetSpritePile(PictureFn onComplete) {
  const int32_t id = currentFontCard ? currentFontCard() : 0;
  if (const auto it = DictPileCard.find(id); it != DictPileCard.end()) {
    if (onComplete) onComplete(it->second);
    return;
  }
  if (loadLocalAssetBundle) {
    LogWarning("Face set {} has no pile marker", id);
    return;
  }
  // A set that has arrived without a marker has none to wait for.
  if (DictCard.count(id)) {
    LogWarning("Face set {} has no pile marker", id);
    return;
  }
  // A whole-set request with the marker's number: DecodeWholeSet fills DictPileCard and AnswerFace
  // reads it from there.
  GetFontCard(id, kPileMarker, std::move(onComplete));
}

// ---- card backs ----

void LoadAssetBundles::GetBackCard(int32_t index, PictureFn onComplete) {
  if (const auto it = DictBackCard.find(index); it != DictBackCard.end()) {
    if (onComplete) onComplete(it->second);
    return;
  }
  if (onComplete) DictActionLoadBackCard[index].push_back(std::move(onComplete));
  if (loadLocalAssetBundle || !DictBackCard.empty()) {  // the sheet is in, without this back
    LogWarning("There is no card back {}", index);
    return;
  }
  // Tells BackCardsLoaded to decode the whole sheet as well. Sized requests leave it unset, so a
  // load for them alone skips that work.
  backSheetWanted_ = true;
  if (!backCardLoad_) StartBackCardLoad();
}

void LoadAssetBundles::GetBackCardAtSize(int32_t index, int w, int h, PictureFn onComplete) {
  // The whole picture is used when no size is given, when the pictures are packaged, or when this
  // back is already decoded whole.
  if (loadLocalAssetBundle || w <= 0 || h <= 0 || DictBackCard.count(index)) {
    GetBackCard(index, std::move(onComplete));
    return;
  }
  BackWaiter waiter{index, w, h, std::move(onComplete)};
  if (backsAtSize_.w == w && backsAtSize_.h == h) {
    AnswerBackAtSize(waiter);
    return;
  }
  // With the package held no load is needed, only a cut at the new size.
  if (backPackage_) {
    DecodeBacksAtSize(backPackage_, std::move(waiter));
    return;
  }
  DictActionLoadBackCardAtSize.push_back(std::move(waiter));
  if (!backCardLoad_) StartBackCardLoad();
}

void LoadAssetBundles::AnswerBackAtSize(const BackWaiter& waiter) const {
  if (!waiter.onComplete) return;  // loaded already: nothing to fetch ahead
  const auto it = backsAtSize_.frames.find(std::to_string(waiter.index));
  if (it == backsAtSize_.frames.end()) {
    LogWarning("There is no card back {}", waiter.index);
    return;
  }
  waiter.onComplete(it->second);
}

void LoadAssetBundles::GetCurrentBackCard(PictureFn onComplete) {
  GetBackCard(currentBackCard ? currentBackCard() : 0, std::move(onComplete));
}

// Fetches the sheet ahead with no caller waiting; does nothing when the backs are in.
void LoadAssetBundles::PrepareAllBackCard() {
  if (loadLocalAssetBundle || !DictBackCard.empty()) return;
  backSheetWanted_ = true;
  if (!backCardLoad_) StartBackCardLoad();
}

void LoadAssetBundles::StartBackCardLoad() {
  Resources2* api = resources_;
  if (!api || loadLocalAssetBundle) {
    EndBackCardLoad(nullptr, "no content system");
    return;
  }
  std::weak_ptr<int> alive = alive_;
  backCardLoad_ = api->Load_AssetBundle<PackagePtr>(
      ThemeNames::kBackCardBundle,
      [this, alive](const PackagePtr& package) {
        // An empty backCardLoad_ means this load has already ended, so a late result is dropped.
        if (!alive.expired() && backCardLoad_) BackCardsLoaded(package);
      },
      [this, alive](const std::string& error) {
        if (!alive.expired() && backCardLoad_) EndBackCardLoad(nullptr, error);
      });
}

void LoadAssetBundles::BackCardsLoaded(const PackagePtr& package) {
  backPackage_ = package;
  // Moved to a local list because DecodeBacksAtSize may push a failed caller back into the member
  // while the loop runs; clear() first gives the moved-from member a known state.
  auto sized = std::move(DictActionLoadBackCardAtSize);
  DictActionLoadBackCardAtSize.clear();
  for (BackWaiter& waiter : sized) DecodeBacksAtSize(package, std::move(waiter));
  if (backSheetWanted_) {
    // The load handle is kept during this decode, so no second load starts; EndBackCardLoad lets
    // it go.
    DecodeBackCards(package);  // the request stays set until the sheet is answered
    return;
  }
  backCardLoad_.reset();
}

void LoadAssetBundles::DecodeBacksAtSize(const PackagePtr& package, BackWaiter waiter) {
  const PackageEntry* entry = package ? NamedOrOnly(*package, ThemeNames::kBackCardBundle, PackageAssetKind::SpriteSheet) : nullptr;
  if (!entry) {
    LogError("LoadBackCardAssetIEnumerator error {}", "the package has no sheet");
    // Dropped so that the next sized ask loads the package again; this caller waits in the list
    // until then.
    backPackage_.reset();
    DictActionLoadBackCardAtSize.push_back(std::move(waiter));
    return;
  }
  // Id 0, as there is one sheet of backs. index is left out of the key, so backs 2 and 5 asked at
  // one size share a decode.
  const DecodeKey key{0, waiter.w, waiter.h};
  if (!JoinDecode(backDecodes_, key, std::move(waiter))) return;
  const auto [_, w, h] = key;
  DecodeThen(
      alive_, [package, entry, w = w, h = h] { return engine::TextureCache::DecodeFramesAtSizePictures(entry->data, entry->frames, w, h); },
      [this, key](std::map<std::string, engine::Picture> frames) { BacksDecoded(key, std::move(frames)); });
}

void LoadAssetBundles::BacksDecoded(const DecodeKey& key, std::map<std::string, engine::Picture> frames) {
  auto node = backDecodes_.extract(key);
  if (node.empty()) return;
  const auto [_, w, h] = key;
  auto* textures = R2_Services::Current().textures;
  SetAtSize set = MakeSetAtSize(w, h, std::move(frames));
  // Any frame will do here, unlike the face sets, which need a frame 0.
  if (set.frames.empty()) {
    LogError("LoadBackCardAssetIEnumerator error {}", textures ? "the sheet does not decode" : "no renderer to make textures");
    // Loaded again at the next ask.
    backPackage_.reset();
    for (BackWaiter& waiter : node.mapped()) DictActionLoadBackCardAtSize.push_back(std::move(waiter));
    return;
  }
  // Replaces the former size, and must be set before the answers, which are read from it.
  backsAtSize_ = std::move(set);
  backCardDoneLoading = true;
  for (const BackWaiter& waiter : node.mapped()) AnswerBackAtSize(waiter);
}

// Only the picture is decoded in the job; the texture and the frames table are made in the
// follow-up, which also drops the result if the load has ended meanwhile.
void LoadAssetBundles::DecodeBackCards(const PackagePtr& package) {
  const PackageEntry* entry = package ? NamedOrOnly(*package, ThemeNames::kBackCardBundle, PackageAssetKind::SpriteSheet) : nullptr;
  auto* textures = R2_Services::Current().textures;
  if (!entry || !textures) {
    EndBackCardLoad(nullptr, entry ? "no renderer to make textures" : "the package has no sheet");
    return;
  }
  DecodeThen(
      alive_, [package, entry] { return engine::TextureCache::DecodePicture(entry->data); },
      [this, package, entry](engine::Picture decoded) {
        if (!backCardLoad_) return;
        auto* textures = R2_Services::Current().textures;
        auto sheet = textures ? std::make_shared<engine::SpriteSheet>(textures->FromPicture(std::move(decoded))) : nullptr;
        // The picture may give no texture, so that is tested before the frames are parsed.
        if (sheet && !(sheet->GetTexture() && sheet->ParseFrames(entry->frames))) sheet = nullptr;
        EndBackCardLoad(sheet, sheet ? "" : "the sheet does not decode");
      });
}

void LoadAssetBundles::EndBackCardLoad(const SheetPtr& sheet, const std::string& error) {
  // Let go before any callback, so that one asking for a back can start a new load. On failure
  // backSheetWanted_ stays set and the callers stay parked, ready for the next load.
  backCardLoad_.reset();
  if (!sheet) {
    LogError("LoadBackCardAssetIEnumerator error {}", error);
    return;
  }
  backSheetWanted_ = false;
  DictBackCard.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(sheet->FrameCount()); ++i) {
    // Backs are keyed by frame number; a number the sheet lacks gets no entry.
    if (sheet->Has(std::to_string(i))) DictBackCard[i] = sheet->Frame(std::to_string(i));
  }
  for (const auto& [id, picture] : DictBackCard) {
    const auto it = DictActionLoadBackCard.find(id);
    if (it == DictActionLoadBackCard.end()) continue;
    // Detached before the calls, since a callback may ask for a back and change the waiting map.
    auto waiting = std::move(it->second);
    DictActionLoadBackCard.erase(it);
    for (const auto& callback : waiting) callback(picture);
  }
  backCardDoneLoading = true;
}

}  // namespace spider::content
