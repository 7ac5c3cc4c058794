/*
 * Reads configuration tables as text and fetches new ones over HTTP. ReadText takes a file on disk
 * before the packaged resource, so a table downloaded to its data path is the one found by the
 * next read. TableText looks only in the archive.
 */
#include "content/config_manager.h"

#include "base/log.h"
#include "content/resource_archive.h"
#include "engine/data_folders.h"
#include "engine/http_client.h"

namespace spider::content {

std::optional<std::string> CSVExtensions::ReadText(const std::string& dataPath, const ResourceArchive* archive) {
  if (auto bytes = engine::DataFolders::ReadFile(dataPath)) return std::string(bytes->begin(), bytes->end());
  if (!archive) return std::nullopt;
  // Only a dot after the last slash starts an extension: "Config/Levels.csv" becomes
  // "Config/Levels", while "v1.2/Levels" stays whole.
  std::string path = dataPath;
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return archive->Read(path);
}

ConfigManager::ConfigManager(std::shared_ptr<const ResourceArchive> archive) : archive_(std::move(archive)) {}

ConfigManager::~ConfigManager() = default;

std::optional<std::string> ConfigManager::TableText(const std::string& path) const {
  return archive_ ? archive_->Read(path) : std::nullopt;
}

std::shared_ptr<engine::HttpTransfer> ConfigManager::Download(engine::HttpClient& http, const std::string& url, const std::string& dataPath,
                                                              std::function<void(bool)> onDone) {
  auto transfer = http.Get(url);
  // Both values are captured by copy, because the caller's string may be gone when the transfer
  // completes.
  transfer->onComplete = [dataPath, onDone](const engine::HttpTransfer& t) {
    bool ok = false;
    if (t.Status() != engine::HttpStatus::Done || t.ResponseCode() < 200 || t.ResponseCode() >= 300) {
      // An error page must not replace a good table.
      LogWarning("Download of {} failed: {} {}", dataPath, t.ResponseCode(), t.Error());
    } else if (!engine::DataFolders::WriteFile(dataPath, t.Body())) {
      LogWarning("Error writefile{}", " " + dataPath);
    } else {
      ok = true;
    }
    if (onDone) onDone(ok);
  };
  return transfer;
}

void ConfigManager::DownloadConfig(engine::HttpClient& http) {
  // No onDone is passed, so a failed table shows only as a warning in the log.
  for (const auto& [path, url] : exportUrls) Download(http, url, path);
}

}  // namespace spider::content
