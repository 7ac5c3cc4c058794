/*
 * Turns raw bytes or package entries into the type a request asked for, using the shared engine
 * services. Loose bytes carry no kind, so R2_DecodeBytes goes by the requested type alone, while
 * R2_DecodeEntry first looks at the entry's kind and then at whether the type fits it. Failure is
 * an empty R2_Object in both. R2_LoadAllAssets runs R2_DecodeEntry over a package and adds the
 * frames of its sheets.
 */
#include "content/r2_media.h"

#include "engine/audio.h"
#include "engine/sprite_sheet.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace spider::content {
namespace {

using TexturePtr = std::shared_ptr<engine::Texture>;
using SheetPtr = std::shared_ptr<engine::SpriteSheet>;
using SoundPtr = std::shared_ptr<engine::SoundClip>;
using PackagePtr = std::shared_ptr<ContentPackage>;
using ManifestPtr = std::shared_ptr<PackageManifest>;

TexturePtr DecodeTexture(const R2_Bytes& bytes) {
  auto* cache = R2_Services::Current().textures;
  // Null stands both for no renderer and for unreadable bytes; callers that must tell them apart
  // check the service first.
  return cache ? cache->Decode(bytes) : nullptr;
}

R2_Object Element(const R2_Type& type, const R2_Object& value) {
  return type.isArray ? value : R2_Object{};
}

}  // namespace

R2_Services& R2_Services::Current() {
  static R2_Services services;
  return services;
}

R2_Object R2_DecodeBytes(const R2_Type& type, R2_Bytes bytes, std::string* error) {
  // Gives the empty result and stores the reason, if the caller passed a place for it.
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return R2_Object{};
  };
  if (type.Is<std::string>()) return std::string(bytes.begin(), bytes.end());
  // A request for a plain R2_Object gets the bytes unchanged, as nothing here says what they hold.
  if (type.Is<R2_Bytes>() || type.Is<R2_Object>()) return bytes;
  if (type.Is<TexturePtr>() || type.Is<engine::Sprite>()) {
    if (!R2_Services::Current().textures) return fail("No renderer to make textures");
    TexturePtr texture = DecodeTexture(bytes);
    if (!texture) return fail("Not a picture");
    if (type.Is<engine::Sprite>()) return engine::Sprite::Whole(texture);
    return texture;
  }
  if (type.Is<SoundPtr>()) {
    auto* audio = R2_Services::Current().audio;
    SoundPtr clip = audio ? audio->LoadSound(bytes) : nullptr;
    if (!clip) return fail("Not a sound the mixer can read");
    return clip;
  }
  if (type.Is<PackagePtr>()) {
    std::string why;
    auto package = ContentPackage::Parse(bytes, &why);
    if (!package) return fail(why);
    return std::make_shared<ContentPackage>(std::move(*package));
  }
  return fail("Unsupported type");
}

R2_Object R2_DecodeEntry(const PackageEntry& entry, const R2_Type& type) {
  const bool any = type.Is<R2_Object>();
  switch (entry.kind) {
    case PackageAssetKind::Text:
      if (type.Is<std::string>() || any) return std::string(entry.data.begin(), entry.data.end());
      if (type.Is<R2_Bytes>()) return entry.data;
      return {};
    case PackageAssetKind::Bytes:
    case PackageAssetKind::Audio:
      // An untyped request for audio wants the clip, and without a mixer it ends empty rather than
      // falling back to the bytes.
      if (entry.kind == PackageAssetKind::Audio && (type.Is<SoundPtr>() || any)) {
        auto* audio = R2_Services::Current().audio;
        SoundPtr clip = audio ? audio->LoadSound(entry.data) : nullptr;
        // A null clip must become an empty object: an object holding a null pointer would pass the
        // has_value checks of the callers.
        return clip ? R2_Object(clip) : R2_Object{};
      }
      if (type.Is<R2_Bytes>() || any) return entry.data;
      return {};
    case PackageAssetKind::Texture:
    case PackageAssetKind::SpriteSheet: {
      if (type.Is<R2_Bytes>()) return entry.data;
      // A sheet can only come from a sheet entry, since a plain texture has no frames to parse.
      const bool wantsSheet = type.Is<SheetPtr>() && entry.kind == PackageAssetKind::SpriteSheet;
      if (!(type.Is<TexturePtr>() || type.Is<engine::Sprite>() || wantsSheet || any)) return {};
      TexturePtr texture = DecodeTexture(entry.data);
      if (!texture) return {};
      // Even for a sheet entry this is the whole picture as one sprite; R2_LoadAllAssets adds the
      // single frames.
      if (type.Is<engine::Sprite>()) return engine::Sprite::Whole(texture);
      // An untyped request gets the sheet, while a request for a texture skips this and receives
      // the picture under it.
      if (entry.kind == PackageAssetKind::SpriteSheet && (wantsSheet || any)) {
        auto sheet = std::make_shared<engine::SpriteSheet>(texture);
        if (!sheet->ParseFrames(entry.frames)) return {};
        return sheet;
      }
      return texture;
    }
    case PackageAssetKind::Manifest:
      if (type.Is<ManifestPtr>() || any) {
        auto manifest = PackageManifest::FromJson(std::string(entry.data.begin(), entry.data.end()));
        return manifest ? R2_Object(std::make_shared<PackageManifest>(std::move(*manifest))) : R2_Object{};
      }
      if (type.Is<std::string>()) return std::string(entry.data.begin(), entry.data.end());
      return {};
  }
  // Reached only by a kind outside the switch, and empty whether or not the type is an array.
  return Element(type, {});
}

std::vector<std::pair<std::string, R2_Object>> R2_LoadAllAssets(const ContentPackage& package, const R2_Type& type,
                                                                 const std::string& onlyAsset) {
  std::vector<std::pair<std::string, R2_Object>> out;
  R2_Type wanted = type;
  // An array request is matched by its element type, since each entry yields one element.
  if (type.isArray) {
    wanted.id = type.element;
    wanted.isArray = false;
  }
  for (const PackageEntry& entry : package.Entries()) {
    // The filter compares entry names only, so naming a sheet brings its frames too, but naming a
    // frame does not find it.
    if (!onlyAsset.empty() && entry.name != onlyAsset) continue;
    R2_Object value = R2_DecodeEntry(entry, wanted);
    if (value.has_value()) out.emplace_back(entry.name, value);
    // Frames of a sheet are its sub-assets.
    if (entry.kind == PackageAssetKind::SpriteSheet && (wanted.Is<engine::Sprite>() || wanted.Is<R2_Object>())) {
      TexturePtr texture = DecodeTexture(entry.data);
      engine::SpriteSheet sheet(texture);
      if (texture && sheet.ParseFrames(entry.frames)) {
        // Frames follow their sheet: "icons" with frames "a" and "b", asked for as sprites, adds
        // the whole "icons", then its frames in FrameNames order.
        for (const std::string& frame : sheet.FrameNames()) out.emplace_back(frame, sheet.Frame(frame));
      }
    }
  }
  return out;
}

}  // namespace spider::content
