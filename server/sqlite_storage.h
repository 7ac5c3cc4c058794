#pragma once

#include <memory>

#include "storage.h"

namespace spider::server {

// One database file in WAL mode: readers run beside the one writer; the writers of this
// process take turns on a mutex, and other processes on the same file wait on SQLite's lock.
std::unique_ptr<Storage> OpenSqliteStorage(const StorageOptions& options);

}  // namespace spider::server
