#pragma once

#include <memory>

#include "storage.h"

namespace spider::server {

// PostgreSQL through libpq: every statement prepared on each pooled connection at connect
// time, values passed as parameters. Several server processes may share one database; the
// schema steps run under an advisory lock.
std::unique_ptr<Storage> OpenPostgresStorage(const StorageOptions& options);

}  // namespace spider::server
