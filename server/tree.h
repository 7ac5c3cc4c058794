#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spider::server {

// One player's cloud document is a JSON tree; these walk it by path segments below the
// document's own root (an empty path is the whole document).
constexpr int kMaxDocumentDepth = 32;
constexpr size_t kMaxDocumentBytes = 256 * 1024;

// The value at the path, null when there is none.
nlohmann::json ValueAt(const nlohmann::json& document, const std::vector<std::string>& path);
// Replaces the value at the path, making objects on the way (a non-object in the way is
// replaced); null removes it, and objects left empty by that go too. The whole document may
// end as null.
void SetAt(nlohmann::json& document, const std::vector<std::string>& path, nlohmann::json value);
// Levels of arrays and objects (a scalar is 0), without recursion.
int Depth(const nlohmann::json& value);

}  // namespace spider::server
