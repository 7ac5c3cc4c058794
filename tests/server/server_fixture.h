#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "storage.h"
#include "support/postgres_cluster.h"
#include "support/spider_server_process.h"

namespace spider::server::testing {

using nlohmann::json;
using spider::testing::PostgresCluster;
using spider::testing::SpiderServerProcess;

enum class Db { Sqlite, Postgres };

inline void PrintTo(Db db, std::ostream* os) { *os << (db == Db::Sqlite ? "Sqlite" : "Postgres"); }

inline std::string DbName(const ::testing::TestParamInfo<Db>& info) {
  return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
}

// A database of the backend for one test: a file in the server's temp folder (empty: the
// helper makes it) or a new database in the test process's PostgreSQL cluster.
inline std::string NewDatabase(Db db) {
  if (db == Db::Sqlite) return {};
  auto& cluster = PostgresCluster::ForTests();
  if (!cluster.Running()) {
    ADD_FAILURE() << "PostgreSQL: " << cluster.Error();
    return {};
  }
  const auto url = cluster.CreateDatabase();
  if (url.empty()) {
    ADD_FAILURE() << "PostgreSQL: " << cluster.Error();
  }
  return url;
}

struct Answer {
  int status = 0;  // 0: no answer at all
  json body;
};

struct Player {
  std::string id;
  std::string token;
};

// Talks to one running server as the game would.
class Client {
 public:
  explicit Client(const SpiderServerProcess& server) : http_(server.Host(), server.Port()) {
    http_.set_connection_timeout(10);
    http_.set_read_timeout(30);
  }

  Answer Send(const std::string& method, const std::string& path, const std::string& body = {},
              const std::string& token = {}) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "GET"    ? http_.Get(path.c_str(), headers)
                        : method == "POST" ? http_.Post(path.c_str(), headers, body, "application/json")
                        : method == "PATCH" ? http_.Patch(path.c_str(), headers, body, "application/json")
                                            : http_.Delete(path.c_str(), headers, body, "application/json");
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = json::parse(r->body, nullptr, false);
    return a;
  }
  Answer Get(const std::string& path, const std::string& token = {}) { return Send("GET", path, {}, token); }
  Answer Post(const std::string& path, const json& body, const std::string& token = {}) {
    return Send("POST", path, body.dump(), token);
  }
  Answer Patch(const json& body, const std::string& token) { return Send("PATCH", "/v1/tree", body.dump(), token); }

  Player SignUp(const std::string& name) {
    const auto a = Post("/v1/players", {{"name", name}});
    EXPECT_EQ(a.status, 201) << a.body;
    if (a.status != 201) return {};
    return {a.body["playerId"], a.body["token"]};
  }

 private:
  httplib::Client http_;
};

// One server on a fresh database of the test's backend.
class ServerTest : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    SpiderServerProcess::Options options;
    options.db = NewDatabase(GetParam());
    server = std::make_unique<SpiderServerProcess>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    client = std::make_unique<Client>(*server);
  }
  void TearDown() override {
    if (server && server->Running()) {
      EXPECT_TRUE(server->Stop()) << server->Log();
    }
  }

  // The storage of the server's database, opened beside it (to read what it stored).
  std::unique_ptr<Storage> OpenSameDatabase() { return OpenStorage({server->Db(), 1, -1}); }

  std::unique_ptr<SpiderServerProcess> server;
  std::unique_ptr<Client> client;
};

}  // namespace spider::server::testing
