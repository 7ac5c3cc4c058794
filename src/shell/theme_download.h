#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace spider::content {
class R2_AssetBundle;
class R2_AssetBundleManifest;
}  // namespace spider::content

namespace spider::shell {

// Gets the content package of one theme item onto this machine before the board is told to
// use it: the packaged copy, the cache or the server, checked against the manifest's hash by
// the content system. Only a package that loaded whole is ever reported ready, so a failed,
// cancelled or damaged download leaves the board on the look it has. One item at a time.
class ThemeDownload {
 public:
  // The tab kinds of the themes dialog: card faces, card backs, tables.
  enum Kind : int32_t { FrontCard = 0, BackCard = 1, Theme = 2 };

  // basePath: the content server's address (empty: packaged copies and the cache only).
  explicit ThemeDownload(std::string basePath);
  ~ThemeDownload();
  ThemeDownload(const ThemeDownload&) = delete;
  ThemeDownload& operator=(const ThemeDownload&) = delete;

  // The package holding an item's pictures: "card/<id>", "backCard", "bg/bg<id>".
  static std::string PackageOf(int32_t kind, int32_t id);

  // Starts getting the item's package; a running one for another item is cancelled first.
  // onReady runs once the package is loaded and verified (a package already loaded answers
  // on the next Update); onFail gets the reason (also "cancelled").
  void Get(int32_t kind, int32_t id, std::function<void()> onReady, std::function<void(const std::string&)> onFail);
  // Stops the running item; its onFail runs with "cancelled".
  void Cancel();
  // One step, each frame.
  void Update();

  bool Running() const { return running_; }
  int32_t RunningKind() const { return kind_; }
  int32_t RunningId() const { return id_; }
  // True once bytes come from the server (not for a package read from the machine).
  bool FromServer() const;
  uint64_t BytesReceived() const;
  uint64_t BytesTotal() const;

 private:
  void Finish(bool ok, const std::string& why);

  std::string basePath_;
  bool running_ = false;
  bool fromServer_ = false;
  int32_t kind_ = -1;
  int32_t id_ = -1;
  std::string package_;
  std::shared_ptr<content::R2_AssetBundleManifest> manifest_;
  std::shared_ptr<content::R2_AssetBundle> bundle_;
  std::function<void()> onReady_;
  std::function<void(const std::string&)> onFail_;
};

}  // namespace spider::shell
