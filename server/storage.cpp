/*
 * Picks the storage backend from the URL's prefix alone: either PostgreSQL scheme goes to
 * PostgreSQL, and other non-empty text is opened as SQLite.
 */
#include "storage.h"

#include "postgres_storage.h"
#include "sqlite_storage.h"

namespace spider::server {

bool IsPostgresUrl(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Storage> OpenStorage(const StorageOptions& options) {
  if (options.url.empty()) throw StorageError("no database given");
  return IsPostgresUrl(options.url) ? OpenPostgresStorage(options) : OpenSqliteStorage(options);
}

}  // namespace spider::server
