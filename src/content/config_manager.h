#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "base/log.h"
#include "base/single_instance.h"
#include "content/csv_reader.h"

namespace spider::engine {
class HttpClient;
class HttpTransfer;
}  // namespace spider::engine

namespace spider::content {

class ResourceArchive;

// Reads a CSV file (or a packaged table) and converts each row.
struct CSVExtensions {
  // A file on disk first; else the packaged resource of the same path without extension.
  static std::optional<std::string> ReadText(const std::string& dataPath, const ResourceArchive* archive);
  template <class T>
  static std::optional<std::vector<T>> ReadCSV(const std::string& dataPath, const std::function<T(const CSVRow&)>& convertFunc,
                                               const ResourceArchive* archive = nullptr) {
    const auto text = ReadText(dataPath, archive);
    if (!text) return std::nullopt;
    std::vector<T> out;
    for (const CSVRow& row : CSVReader::Read(*text)) out.push_back(convertFunc(row));
    return out;
  }
};

// Holds the game's configuration tables for every other part. The tables' own types live in
// the layers above; they are kept here by type and set by the composition root, which also
// registers the instance for the few callers at the edges.
class ConfigManager {
 public:
  static ConfigManager& Instance() { return SingleInstance<ConfigManager>::Instance(); }

  // archive: the packaged tables (may be absent: only files on disk are read).
  explicit ConfigManager(std::shared_ptr<const ResourceArchive> archive = nullptr);
  ~ConfigManager();
  ConfigManager(const ConfigManager&) = delete;
  ConfigManager& operator=(const ConfigManager&) = delete;

  int32_t IdConfigAdd = 0;

  template <class T>
  void SetTable(std::shared_ptr<T> table) { tables_[typeid(T)] = std::move(table); }
  template <class T>
  std::shared_ptr<T> GetTable() const {
    const auto it = tables_.find(typeid(T));
    return it == tables_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // The text of a packaged table ("Config/SettingConfig"), or nothing.
  std::optional<std::string> TableText(const std::string& path) const;

  template <class T>
  void InitData(std::vector<T>& listData, const std::string& filePath, const std::function<T(const CSVRow&)>& convertFunc) {
    auto rows = CSVExtensions::ReadCSV<T>(filePath, convertFunc, archive_.get());
    if (!rows) {
      LogError("Data config is null, Please download before Init Data");
      return;
    }
    listData = std::move(*rows);
  }

  // Fetches a text and writes it to dataPath; onDone(true) once written.
  std::shared_ptr<engine::HttpTransfer> Download(engine::HttpClient& http, const std::string& url, const std::string& dataPath,
                                                 std::function<void(bool)> onDone = nullptr);
  // Spreadsheet exports of the downloadable tables: file path -> address (settings).
  std::map<std::string, std::string> exportUrls;
  // Fetches every table of exportUrls into its file; the game itself does not call it.
  void DownloadConfig(engine::HttpClient& http);

 private:
  std::shared_ptr<const ResourceArchive> archive_;
  std::map<std::type_index, std::shared_ptr<void>> tables_;
};

}  // namespace spider::content
