/*
 * Records the course of each load as a line in one shared list. Create adds the line, Start stamps
 * the loader and address, and Finish sets the outcome; creating and finishing raise needSort,
 * since both can change the order of the list.
 */
#include "content/r2_log.h"

#include <fmt/format.h>

namespace spider::content {

std::vector<std::shared_ptr<R2_Log>>& R2_Log::logs() {
  static std::vector<std::shared_ptr<R2_Log>> list;
  return list;
}

std::shared_ptr<R2_Log> R2_Log::Create() {
  auto line = std::make_shared<R2_Log>();
  logs().push_back(line);
  needSort = true;
  return line;
}

void R2_Log::Start(const std::string& loaderName, const std::string& address) {
  loader = loaderName;
  url = address;
  startTime = static_cast<float>(R2_Clock::Now());
  status = R2_LogStatus::START;
  progress = 0;
}

void R2_Log::Finish(bool ok, const std::string& message) {
  finishTime = static_cast<float>(R2_Clock::Now());
  status = ok ? R2_LogStatus::COMPLETE : R2_LogStatus::ERROR;
  progress = ok ? 1.0f : 0.0f;
  if (!ok) errorMessage = message;
  needSort = true;
}

std::string R2_Log::ToString() const {
  // The numbers in the format are argument positions, and updater (10) is printed first, so a new
  // argument belongs at the end.
  return fmt::format(
      "[updater={10} id={0}] status={1} typeT={2}\n{3}\ncreateTime={4} startTime={5} finishTime={6} \n{7}\npriority={8} hash={9} "
      "loader={11} location={12}",
      id, content::ToString(status), typeT, url, createTime, startTime, finishTime, errorMessage, priority, hash128, updater, loader,
      content::ToString(location));
}

std::string R2_ShortTypeName(const std::string& name) {
  // "a.b.Texture" gives "Texture"; a name without a dot comes back whole.
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace spider::content
