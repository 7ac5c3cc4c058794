/*
 * Keeps named groups and a stack of the open ones, so that an asset handed to Add becomes a
 * dependency of the group on top. A group stays in the map after Close, and opening its name again
 * continues the same one.
 */
#include "content/r2_group.h"

#include <algorithm>

#include "content/r2_asset.h"

namespace spider::content {

std::map<std::string, std::shared_ptr<R2_Group>>& R2_Group::groupMap() {
  static std::map<std::string, std::shared_ptr<R2_Group>> map;
  return map;
}

std::vector<std::shared_ptr<R2_Group>>& R2_Group::openedGroups() {
  static std::vector<std::shared_ptr<R2_Group>> list;
  return list;
}

std::shared_ptr<R2_Group> R2_Group::Open(const std::string& name) {
  auto& group = groupMap()[name];
  if (!group) group = std::make_shared<R2_Group>();
  openedGroups().push_back(group);
  return group;
}

void R2_Group::Close(const std::shared_ptr<R2_Group>& group) {
  auto& opened = openedGroups();
  // Searching from the back ends the latest opening: with A, B, A open, closing A leaves A, B.
  const auto it = std::find(opened.rbegin(), opened.rend(), group);
  if (it != opened.rend()) opened.erase(std::next(it).base());
}

void R2_Group::Add(const std::shared_ptr<R2_Asset>& asset) {
  if (openedGroups().empty() || !asset) return;
  openedGroups().back()->AddDependency(asset, true);
}

}  // namespace spider::content
