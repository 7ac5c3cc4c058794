#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/content_package.h"
#include "content/r2_types.h"

namespace spider::engine {
class Audio;
class BackgroundJobs;
class HttpClient;
class TextureCache;
}  // namespace spider::engine

namespace spider::content {

class ResourceArchive;

// The engine services the loaders use. Any may be absent: a load that needs a missing one
// (a texture without a renderer) ends in error instead of crashing.
struct R2_Services {
  engine::HttpClient* http = nullptr;
  engine::TextureCache* textures = nullptr;
  engine::Audio* audio = nullptr;
  std::shared_ptr<ResourceArchive> resources;
  // Where the theme's large pictures decode, off the frame loop; none: at once, in the
  // asking frame (tests and tools, for a deterministic frame order).
  engine::BackgroundJobs* jobs = nullptr;

  static R2_Services& Current();
};

// Turns downloaded or read bytes into the requested result; empty (and error set) when the
// type is not supported or the bytes are not of it.
R2_Object R2_DecodeBytes(const R2_Type& type, R2_Bytes bytes, std::string* error);
// One asset of a package as the requested type; empty when its kind does not fit.
R2_Object R2_DecodeEntry(const PackageEntry& entry, const R2_Type& type);
// Every asset (sprite-sheet frames included, named by frame) that fits the type, in order.
std::vector<std::pair<std::string, R2_Object>> R2_LoadAllAssets(const ContentPackage& package, const R2_Type& type,
                                                                 const std::string& onlyAsset = "");

}  // namespace spider::content
