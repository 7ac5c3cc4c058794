#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/r2_asset.h"
#include "content/r2_loader.h"
#include "content/r2_url_config.h"

namespace spider::content {

// The updater's progress: the phase in bits 0-2, then the packaged, local and web attempts
// in two bits each (1 running, 2 succeeded, 3 failed).
enum R2_UpdateState : int32_t {
  US_Idle = 0, US_Local = 1, US_Remote = 2, US_AssetBundle = 3, US_Complete = 4, US_Error = 5, US_M = 7,
  E0 = 16, E1 = 32, E2 = 48, EM = 48,
  BL0 = 64, BL1 = 128, BL2 = 192, LM = 192, Loading = 192,
  BR0 = 256, BR1 = 512, BR2 = 768, RM = 768,
  L0 = 65, L1 = 129, L2 = 193, L1_R0 = 388, L1_R1 = 644, L1_R2 = 900,
  L2_E0 = 209, L2_E1 = 225, L2_E2 = 241, L2_E1_R0 = 481, L2_E1_R1 = 737, L2_E1_R2 = 993,
  L2_E2_R0 = 497, L2_E2_R1 = 753, L2_E2_R2 = 1009,
  R0 = 258, R1 = 514, R2 = 770, R2_L0 = 834, R2_L1 = 898, R2_L2 = 962, R2_L2_E0 = 978, R2_L2_E1 = 994, R2_L2_E2 = 1010,
};
std::string R2_UpdateStateName(int32_t state);

// Decides which places serve a request, in which order, and refreshes the local copy.
class R2_AssetUpdater : public std::enable_shared_from_this<R2_AssetUpdater> {
 public:
  static inline int32_t COUNT = 0;
  static std::shared_ptr<R2_URLConfig>& config();
  // A local copy younger than this is not refreshed from the web.
  static constexpr int64_t kFreshSeconds = 300;

  explicit R2_AssetUpdater(std::shared_ptr<R2_Asset> a);

  int32_t updaterId;
  bool ended = false;
  bool loaderChanged = false;
  std::shared_ptr<R2_Loader> loader;
  std::shared_ptr<R2_Asset> asset;
  int32_t status = US_Idle;

  void StartLoad();
  void LoadLocal(bool complete, bool error);
  void LoadRemote(bool canComplete, bool canError);
  void LoadEmbed(bool complete, bool error);
  void LoadAssetBundle();
  void UpdateState();
  // Keeps the downloaded bytes as the local copy; false when refused or not written.
  bool UpdateLocal();
  void TriggerComplete(const R2_Object& data);
  void TriggerError(bool critical, const std::string& message);
  void EndLoad();
  void OnLoaderStop(int32_t mask, int32_t value);
  std::string GetBasePath(R2_AssetLocation loc);
  // The local file of an id, or nothing when the id would leave the local folder.
  static std::optional<std::string> LocalFileFor(const std::string& localPath, const std::string& assetId);

  bool check_Resources() const { return asset->location & Resources; }
  bool check_PackagedFiles() const { return asset->location & PackagedFiles; }
  bool check_Web() const { return asset->location & Web; }
  bool check_Local() const { return asset->location & Local; }
  bool check_AssetBundle() const { return asset->location & AssetBundle; }

 private:
  void SetPhase(int32_t phase) { status = (status & ~US_M) | phase; }
  void Attach(std::shared_ptr<R2_Loader> l, int32_t mask, int32_t running, bool complete, bool error,
              bool storeDownload);
  bool IsPackageRequest() const;
};

}  // namespace spider::content
