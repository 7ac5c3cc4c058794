/*
 * Moves an asset request through its stages on top of R2_Process and copies its fields into a log
 * record. The start, completion and error hooks add progress weights or a warning, then leave the
 * rest to the base class.
 */
#include "content/r2_asset.h"

#include "base/log.h"

namespace spider::content {

R2_Asset::R2_Asset() : instanceIndex(instanceCounter_++) {}

void R2_Asset::CreateLog(int32_t updaterId) {
  log = R2_Log::Create();
  log->id = assetId;
  log->url = url.empty() ? assetId : url;
  log->typeT = R2_ShortTypeName(typeT.name);
  log->createTime = createTime;
  log->status = R2_LogStatus::QUEUE;
  log->priority = rawPriority;
  log->hash128 = hash128 ? hash128->ToHex() : "";
  log->preferLocal = preferLocalContent;
  log->globalId = globalId;
  log->localId = localId;
  log->updater = updaterId;
}

std::string R2_Asset::ToString() const {
  return R2_Process::ToString() + " assetId=" + assetId + " url=" + url + " location=" + content::ToString(location) + "]";
}

void R2_Asset::TriggerOnStart() {
  // Sampled before the base call, so the decision rests on the state in which the request arrived.
  const bool allowed = status() == R2_ProcessStatus::Idle || status() == R2_ProcessStatus::Validate;
  R2_Process::TriggerOnStart();
  if (!allowed) return;
  // An asset of unknown weight counts as 10240, which keeps the total that progress is measured
  // against above zero.
  if (wSelfTotal == 0) wSelfTotal = 10240;
  wLoaded_ = 0;
  wTotal_ = wSelfTotal;
  SetStatus(R2_ProcessStatus::Download);
  onProgress.Invoke(0.0f);
}

void R2_Asset::TriggerOnComplete(const R2_Object& loaded) {
  if (isProgress()) {
    wLoaded_ = wTotal_ = wSelfTotal;
    onProgress.Invoke(1.0f);
  }
  R2_Process::TriggerOnComplete(loaded);
}

void R2_Asset::TriggerOnError(const std::string& message) {
  if (location != Resources) LogWarning("content: cannot load {}: {}", url, message);
  R2_Process::TriggerOnError(message);
}

}  // namespace spider::content
