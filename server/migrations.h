#pragma once

#include <vector>

namespace spider::server {

// One step of the schema. Steps only add (tables, columns, indexes): a database is never
// changed in a way an older server could not read, and a step once shipped is never edited.
struct Migration {
  int version;
  const char* what;
  const char* sqlite;
  const char* postgres;
};

const std::vector<Migration>& Migrations();
int LatestSchemaVersion();

}  // namespace spider::server
