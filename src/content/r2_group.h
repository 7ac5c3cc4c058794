#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/r2_process.h"

namespace spider::content {

class R2_Asset;

// Gathers the requests made while it is open, so a screen can wait on all of them at once.
class R2_Group : public R2_Process {
 public:
  static std::map<std::string, std::shared_ptr<R2_Group>>& groupMap();
  static std::vector<std::shared_ptr<R2_Group>>& openedGroups();

  // Makes (or finds) the group and opens it; requests made until Close join it.
  static std::shared_ptr<R2_Group> Open(const std::string& name);
  static void Close(const std::shared_ptr<R2_Group>& group);
  // The most recently opened group takes the asset as an important dependency.
  static void Add(const std::shared_ptr<R2_Asset>& asset);

  std::string TypeName() const override { return "R2_Group"; }
};

}  // namespace spider::content
