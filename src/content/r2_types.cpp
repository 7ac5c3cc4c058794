/*
 * Supplies the content system's clock and the display names of its types, statuses and places.
 * R2_Clock::Now() asks a replaceable source and falls back to a steady clock when none is set. The
 * name functions map known values to fixed text and have a fallback for the rest, so they return
 * text for unexpected values too.
 */
#include "content/r2_types.h"

#include <chrono>

#include "content/content_package.h"
#include "engine/audio.h"
#include "engine/sprite_sheet.h"
#include "engine/texture.h"

namespace spider::content {
namespace {

// A function-local static is built on first use, so the clock also works during static
// initialisation elsewhere.
std::function<double()>& Source() {
  static std::function<double()> source;
  return source;
}

double SteadyNow() {
  // Counts from the first call, not from the launch of the program. A steady clock is not moved by
  // changes of the system time, so measured durations stay right.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double R2_Clock::Now() { return Source() ? Source()() : SteadyNow(); }
void R2_Clock::SetSource(std::function<double()> source) { Source() = std::move(source); }

// The match is on the exact held type: a shared pointer to a texture is Texture2D, while a plain
// texture falls through to id.name(), whose text depends on the compiler.
std::string R2_TypeName(std::type_index id) {
  if (id == typeid(std::string)) return "TextAsset";
  if (id == typeid(R2_Bytes)) return "Byte[]";
  if (id == typeid(std::shared_ptr<engine::Texture>)) return "Texture2D";
  if (id == typeid(engine::Sprite)) return "Sprite";
  if (id == typeid(std::shared_ptr<engine::SpriteSheet>)) return "SpriteSheet";
  if (id == typeid(std::shared_ptr<engine::SoundClip>)) return "AudioClip";
  if (id == typeid(std::shared_ptr<ContentPackage>)) return "AssetBundle";
  if (id == typeid(std::shared_ptr<PackageManifest>)) return "AssetBundleManifest";
  if (id == typeid(std::any)) return "Object";
  if (id == typeid(std::vector<engine::Sprite>)) return "Sprite[]";
  if (id == typeid(std::vector<std::shared_ptr<engine::Texture>>)) return "Texture2D[]";
  if (id == typeid(std::vector<std::string>)) return "TextAsset[]";
  return id.name();
}

const char* ToString(R2_ProcessStatus s) {
  switch (s) {
    case R2_ProcessStatus::Idle: return "Idle";
    case R2_ProcessStatus::Validate: return "Validate";
    case R2_ProcessStatus::Start: return "Start";
    case R2_ProcessStatus::Download: return "Download";
    case R2_ProcessStatus::Dependency: return "Dependency";
    case R2_ProcessStatus::Wait4Retry: return "Wait4Retry";
    case R2_ProcessStatus::Error: return "Error";
    case R2_ProcessStatus::Cancel: return "Cancel";
    case R2_ProcessStatus::Complete: return "Complete";
  }
  return "?";
}

std::string ToString(R2_AssetLocation l) {
  switch (l) {
    case Unknown: return "Unknown";
    case Resources: return "Resources";
    case PackagedFiles: return "PackagedFiles";
    case Web: return "Web";
    case AssetBundle: return "AssetBundle";
    case Local: return "Local";
    case WebCache: return "WebCache";
    case Updatable_Resources: return "Updatable_Resources";
    case Updatable_PackagedFiles: return "Updatable_PackagedFiles";
  }
  // A value without an enumerator is shown as its number, 5 as "5"; building that text is why this
  // overload returns a string rather than a literal.
  return std::to_string(static_cast<int32_t>(l));
}

const char* ToString(R2_LogStatus s) {
  switch (s) {
    case R2_LogStatus::QUEUE: return "QUEUE";
    case R2_LogStatus::START: return "START";
    case R2_LogStatus::COMPLETE: return "COMPLETE";
    case R2_LogStatus::ERROR: return "ERROR";
  }
  return "?";
}

const char* ToString(R2_LogLocation l) {
  switch (l) {
    case R2_LogLocation::None: return "None";
    case R2_LogLocation::Resources: return "Resources";
    case R2_LogLocation::PackagedFiles: return "PackagedFiles";
    case R2_LogLocation::Local: return "Local";
    case R2_LogLocation::Web: return "Web";
    case R2_LogLocation::AssetBundle: return "AssetBundle";
  }
  return "?";
}

}  // namespace spider::content
