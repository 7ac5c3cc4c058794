#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/r2_types.h"

namespace spider::content {

// One line of the load log; every line stays in `logs` until the content system goes.
class R2_Log {
 public:
  static inline bool ENABLE_LOG = true;
  static inline bool needSort = false;
  static std::vector<std::shared_ptr<R2_Log>>& logs();
  static std::shared_ptr<R2_Log> Create();  // added to logs, sets needSort

  std::string id, url, typeT;
  float createTime = 0, startTime = 0, finishTime = 0;
  R2_LogStatus status = R2_LogStatus::QUEUE;
  R2_LogLocation location = R2_LogLocation::None;
  std::string errorMessage;
  int32_t priority = 0;
  std::string hash128;
  bool preferLocal = true;
  std::string globalId, localId;
  int32_t updater = -1;
  std::string loader;
  float progress = 0;
  bool expand = false;

  void Start(const std::string& loaderName, const std::string& address);
  void Finish(bool ok, const std::string& message);
  std::string ToString() const;
};

// The short type name: the text after the last ".".
std::string R2_ShortTypeName(const std::string& name);

}  // namespace spider::content
