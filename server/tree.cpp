/*
 * Reads, writes and measures JSON trees, following a list of object keys. SetAt passes its own
 * copy of the value by reference down the recursive SetBelow, which moves it into place at the end
 * of the path. A null value prunes instead, on the way back up.
 */
#include "tree.h"

#include <algorithm>
#include <utility>

namespace spider::server {

nlohmann::json ValueAt(const nlohmann::json& document, const std::vector<std::string>& path) {
  const nlohmann::json* at = &document;
  for (const auto& segment : path) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(segment);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return *at;
}

namespace {
void SetBelow(nlohmann::json& node, const std::vector<std::string>& path, size_t i, nlohmann::json& value) {
  if (i == path.size()) {
    node = std::move(value);
    return;
  }
  if (value.is_null()) {
    if (!node.is_object()) return;  // nothing there to remove
    auto it = node.find(path[i]);
    if (it == node.end()) return;
    SetBelow(*it, path, i + 1, value);
    // Removing a/b from {"a":{"b":1}} nulls b and erases it here; one level up, a is now empty and
    // goes too.
    if (it->is_null() || (it->is_object() && it->empty())) node.erase(it);
    return;
  }
  if (!node.is_object()) node = nlohmann::json::object();
  // An absent key is created as null here, and the next level fills it.
  SetBelow(node[path[i]], path, i + 1, value);
}
}  // namespace

void SetAt(nlohmann::json& document, const std::vector<std::string>& path, nlohmann::json value) {
  SetBelow(document, path, 0, value);
  if (document.is_object() && document.empty()) document = nullptr;
}

int Depth(const nlohmann::json& value) {
  int deepest = 0;
  // An explicit stack of nodes with their depths: [[1],2] records level 1, then 2.
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    auto [v, d] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, d + 1);
    for (const auto& child : *v) todo.push_back({&child, d + 1});
  }
  return deepest;
}

}  // namespace spider::server
