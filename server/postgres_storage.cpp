#include "postgres_storage.h"

#include <libpq-fe.h>

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "connection_pool.h"
#include "migrations.h"

namespace spider::server {
namespace postgres_impl {

// The statements every connection prepares, by name.
struct Statement {
  const char* name;
  const char* sql;
};
const Statement kStatements[] = {
    {"ping", "SELECT 1"},
    {"schema_version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"},
    {"create_player",
     "INSERT INTO players (id, name, token_sha256, created_ms) VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING"},
    {"find_player", "SELECT id, name, token_sha256 FROM players WHERE id = $1"},
    {"read_doc", "SELECT doc FROM tree_documents WHERE root = $1 AND player_id = $2"},
    // A row to lock even for a first write, so two writers of one document take turns.
    {"claim_doc",
     "INSERT INTO tree_documents (root, player_id, doc, updated_ms) VALUES ($1, $2, NULL, 0) ON CONFLICT DO NOTHING"},
    {"lock_doc", "SELECT doc FROM tree_documents WHERE root = $1 AND player_id = $2 FOR UPDATE"},
    {"write_doc",
     "UPDATE tree_documents SET doc = $3, updated_ms = (EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT "
     "WHERE root = $1 AND player_id = $2"},
    {"delete_doc", "DELETE FROM tree_documents WHERE root = $1 AND player_id = $2"},
    {"post_score",
     "INSERT INTO scores (board, player_id, score, reached, reached_ms) "
     "VALUES ($1, $2, $3, nextval('score_reached_seq'), $4) "
     "ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score, reached = EXCLUDED.reached, "
     "reached_ms = EXCLUDED.reached_ms WHERE scores.score < EXCLUDED.score"},
    {"own_score", "SELECT score, reached FROM scores WHERE board = $1 AND player_id = $2"},
    {"rank",
     "SELECT COUNT(*) + 1 FROM scores WHERE board = $1 AND (score > $2 OR (score = $2 AND reached < $3))"},
    {"top",
     "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
     "WHERE s.board = $1 ORDER BY s.score DESC, s.reached ASC LIMIT $2"},
    {"add_batch",
     "INSERT INTO event_batches (install_id, batch_id, player_id, received_ms, event_count) "
     "VALUES ($1, $2, NULLIF($3, ''), $4, $5) ON CONFLICT DO NOTHING RETURNING id"},
    // The whole batch in one statement: the events arrive as one JSON array parameter.
    {"add_events",
     "INSERT INTO events (batch_ref, ord, seq, time_ms, name, params) "
     "SELECT $1, (e.n - 1)::INTEGER, (e.v->>'seq')::BIGINT, (e.v->>'time')::BIGINT, e.v->>'name', "
     "(e.v->'params')::TEXT FROM jsonb_array_elements($2::JSONB) WITH ORDINALITY AS e(v, n)"},
    {"events_of",
     "SELECT b.batch_id, COALESCE(b.player_id, ''), e.seq, e.time_ms, e.name, e.params "
     "FROM event_batches b JOIN events e ON e.batch_ref = b.id WHERE b.install_id = $1 ORDER BY b.id, e.ord"},
};

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  int64_t Int(int row, int col) const {
    int64_t v = 0;
    const char* p = PQgetvalue(r_, row, col);
    std::from_chars(p, p + PQgetlength(r_, row, col), v);
    return v;
  }
  int64_t Affected() const {
    int64_t v = 0;
    const char* p = PQcmdTuples(r_);
    std::from_chars(p, p + std::char_traits<char>::length(p), v);
    return v;
  }

 private:
  PGresult* r_;
};

class Connection {
 public:
  explicit Connection(const std::string& url) : url_(url) { Connect(); }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A connection that broke (the database restarted) is made again on its next use.
  void EnsureUp() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    PQfinish(conn_);
    conn_ = nullptr;
    Connect();
  }

  // Fixed text only (transactions, the schema).
  void Exec(const char* sql) { Check(PQexec(conn_, sql), sql); }

  // A one-off statement with parameters (the schema steps, before the named ones exist).
  Result RunText(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    return Check(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0), sql);
  }

  Result Run(const char* statement, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    return Check(PQexecPrepared(conn_, statement, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
                 statement);
  }

 private:
  void Connect() {
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw StorageError("cannot connect to PostgreSQL: " + why);
    }
    Exec("SET client_min_messages = warning");
    prepared_ = false;
  }

 public:
  // Statements are prepared after the schema exists (they name its tables).
  void PrepareAll() {
    if (prepared_) return;
    for (const auto& s : kStatements) Check(PQprepare(conn_, s.name, s.sql, 0, nullptr), s.name);
    prepared_ = true;
  }

 private:
  Result Check(PGresult* r, const char* what) {
    Result result(r);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
      throw StorageError(std::string("postgresql (") + what + "): " + why);
    }
    return result;
  }

  std::string url_;
  PGconn* conn_ = nullptr;
  bool prepared_ = false;
};

class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.Exec("BEGIN"); }
  ~Transaction() {
    if (!done_) {
      try {
        c_.Exec("ROLLBACK");
      } catch (const StorageError&) {
      }
    }
  }
  void Commit() {
    c_.Exec("COMMIT");
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

std::string Str(int64_t v) { return std::to_string(v); }

// A number no other program on a shared database is likely to pick for its own lock.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7305471829)";

class PostgresStorage final : public Storage {
 public:
  explicit PostgresStorage(const StorageOptions& options) {
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < std::max(1, options.connections); ++i)
      connections.push_back(std::make_unique<Connection>(options.url));
    Migrate(*connections.front(), options.migrateTo < 0 ? LatestSchemaVersion() : options.migrateTo);
    for (auto& c : connections) c->PrepareAll();
    pool_ = std::make_unique<ConnectionPool<Connection>>(std::move(connections));
  }

  std::string Backend() const override { return "postgresql"; }

  int SchemaVersion() override {
    auto c = Lease();
    return static_cast<int>(c->Run("schema_version", {}).Int(0, 0));
  }

  bool Ping() override {
    try {
      auto c = Lease();
      return c->Run("ping", {}).Rows() == 1;
    } catch (const StorageError&) {
      return false;
    }
  }

  bool CreatePlayer(const PlayerRecord& p, int64_t nowMs) override {
    auto c = Lease();
    return c->Run("create_player", {p.id, p.name, p.tokenSha256, Str(nowMs)}).Affected() == 1;
  }

  std::optional<PlayerRecord> FindPlayer(const std::string& id) override {
    auto c = Lease();
    auto r = c->Run("find_player", {id});
    if (r.Rows() == 0) return std::nullopt;
    return PlayerRecord{r.Text(0, 0), r.Text(0, 1), r.Text(0, 2)};
  }

  std::optional<std::string> ReadDocument(const std::string& root, const std::string& playerId) override {
    auto c = Lease();
    auto r = c->Run("read_doc", {root, playerId});
    if (r.Rows() == 0 || r.IsNull(0, 0)) return std::nullopt;
    return r.Text(0, 0);
  }

  void EditDocument(const std::string& root, const std::string& playerId, const DocumentEdit& edit) override {
    auto c = Lease();
    Transaction tx(*c);
    c->Run("claim_doc", {root, playerId});
    auto r = c->Run("lock_doc", {root, playerId});
    std::optional<std::string> current;
    if (r.Rows() == 1 && !r.IsNull(0, 0)) current = r.Text(0, 0);
    const auto next = edit(current);
    if (next)
      c->Run("write_doc", {root, playerId, *next});
    else
      c->Run("delete_doc", {root, playerId});
    tx.Commit();
  }

  ScoreStanding PostScore(const std::string& board, const std::string& playerId, int64_t score, int64_t nowMs) override {
    auto c = Lease();
    Transaction tx(*c);
    c->Run("post_score", {board, playerId, Str(score), Str(nowMs)});
    auto standing = Standing(*c, board, playerId);
    tx.Commit();
    if (!standing) throw StorageError("score not stored");
    return *standing;
  }

  LeaderboardPage ReadLeaderboard(const std::string& board, int limit, const std::string& playerId) override {
    auto c = Lease();
    // One snapshot for the page and the player's rank.
    c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    LeaderboardPage page;
    try {
      auto r = c->Run("top", {board, Str(limit)});
      for (int i = 0; i < r.Rows(); ++i) page.entries.push_back({i + 1, r.Text(i, 0), r.Text(i, 1), r.Int(i, 2)});
      if (!playerId.empty()) page.me = Standing(*c, board, playerId);
      c->Exec("COMMIT");
    } catch (...) {
      try {
        c->Exec("ROLLBACK");
      } catch (const StorageError&) {
      }
      throw;
    }
    return page;
  }

  BatchOutcome StoreEvents(const std::string& installId, const std::string& batchId, const std::string& playerId,
                           const std::vector<EventRecord>& events, int64_t nowMs) override {
    // The events as one JSON array; every text in it was checked by the route.
    std::string array = "[";
    for (size_t i = 0; i < events.size(); ++i) {
      const auto& e = events[i];
      if (i) array += ',';
      array += "{\"seq\":" + Str(e.seq) + ",\"time\":" + Str(e.timeMs) + ",\"name\":" + Quote(e.name) +
               ",\"params\":" + e.paramsJson + "}";
    }
    array += ']';
    auto c = Lease();
    Transaction tx(*c);
    auto r = c->Run("add_batch", {installId, batchId, playerId, Str(nowMs), Str(static_cast<int64_t>(events.size()))});
    if (r.Rows() == 0) return {0, true};
    c->Run("add_events", {r.Text(0, 0), array});
    tx.Commit();
    return {static_cast<int64_t>(events.size()), false};
  }

  std::vector<StoredEvent> EventsOf(const std::string& installId) override {
    auto c = Lease();
    auto r = c->Run("events_of", {installId});
    std::vector<StoredEvent> out;
    for (int i = 0; i < r.Rows(); ++i) {
      StoredEvent e;
      e.batchId = r.Text(i, 0);
      e.playerId = r.Text(i, 1);
      e.seq = r.Int(i, 2);
      e.timeMs = r.Int(i, 3);
      e.name = r.Text(i, 4);
      e.paramsJson = r.Text(i, 5);
      out.push_back(std::move(e));
    }
    return out;
  }

 private:
  ConnectionPool<Connection>::Lease Lease() {
    auto c = pool_->Acquire();
    c->EnsureUp();
    c->PrepareAll();
    return c;
  }

  static std::string Quote(const std::string& text) { return nlohmann::json(text).dump(); }

  static std::optional<ScoreStanding> Standing(Connection& c, const std::string& board, const std::string& playerId) {
    auto own = c.Run("own_score", {board, playerId});
    if (own.Rows() == 0) return std::nullopt;
    const int64_t score = own.Int(0, 0);
    auto rank = c.Run("rank", {board, Str(score), own.Text(0, 1)});
    return ScoreStanding{score, rank.Int(0, 0)};
  }

  // Under a lock of the whole database for the transaction, so two servers starting at once
  // apply each step once; DDL is transactional here, so a failed step leaves nothing behind.
  static void Migrate(Connection& c, int target) {
    Transaction tx(c);
    c.Exec(kMigrationLock);
    c.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_ms BIGINT NOT NULL)");
    const int current = static_cast<int>(c.RunText("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}).Int(0, 0));
    for (const auto& m : Migrations()) {
      if (m.version <= current || m.version > target) continue;
      c.Exec(m.postgres);
      c.RunText("INSERT INTO schema_migrations (version, what, applied_ms) "
                "VALUES ($1, $2, (EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT)",
                {Str(m.version), m.what});
    }
    tx.Commit();
  }

  std::unique_ptr<ConnectionPool<Connection>> pool_;
};

}  // namespace postgres_impl

std::unique_ptr<Storage> OpenPostgresStorage(const StorageOptions& options) {
  return std::make_unique<postgres_impl::PostgresStorage>(options);
}

}  // namespace spider::server
