#pragma once

#include <optional>
#include <string>

namespace spider {

// Read-only packaged resources, addressed by path without extension ("Data/Type1/Map_1_0").
class IResourceStore {
 public:
  virtual ~IResourceStore() = default;
  virtual std::optional<std::string> Read(const std::string& path) const = 0;
};

// Resources as files under a folder: the path plus ".json", ".txt" or nothing.
class FolderResourceStore : public IResourceStore {
 public:
  explicit FolderResourceStore(std::string root) : root_(std::move(root)) {}
  std::optional<std::string> Read(const std::string& path) const override;
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// A resource path that stays inside its store: relative, no "..", no NUL, no backslash.
bool IsSafeResourcePath(const std::string& path);

}  // namespace spider
