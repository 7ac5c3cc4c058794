#include "sqlite_storage.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "connection_pool.h"
#include "migrations.h"

namespace spider::server {
namespace sqlite_impl {

class Connection {
 public:
  explicit Connection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError("cannot open " + path + ": " + why);
    }
    // Another process may hold the write lock for a moment (a second server, a migration).
    sqlite3_busy_timeout(db_, 10000);
    // WAL lets reads run beside a write; FULL syncs every commit, so an answered write
    // survives a crash of the machine, not only of the process.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Fixed text only (pragmas, transactions, the schema); values always go through Prepare.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StorageError(why);
    }
  }

  // A statement prepared once per connection and reset for each use.
  sqlite3_stmt* Prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      throw StorageError(std::string("prepare: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, stmt);
    return stmt;
  }

  sqlite3* Handle() { return db_; }
  std::string Error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;  // keyed by the address of the fixed text
};

// Binds in order and steps one statement.
class Query {
 public:
  Query(Connection& c, const char* sql) : c_(c), stmt_(c.Prepare(sql)) {}
  ~Query() { sqlite3_reset(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(const std::string& text) {
    Check(sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& Bind(int64_t value) {
    Check(sqlite3_bind_int64(stmt_, ++index_, value));
    return *this;
  }
  Query& BindNull() {
    Check(sqlite3_bind_null(stmt_, ++index_));
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StorageError("sqlite: " + c_.Error());
  }
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  bool IsNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string Text(int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int Changes() { return sqlite3_changes(c_.Handle()); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StorageError("sqlite bind: " + c_.Error());
  }
  Connection& c_;
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

// BEGIN IMMEDIATE takes the write lock up front, so a transaction never has to give up half
// way for a writer of another process; rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
  ~WriteTransaction() {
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

const char* const kRankSql =
    "SELECT COUNT(*) + 1 FROM scores WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND reached < ?3))";

class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const StorageOptions& options) {
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < std::max(1, options.connections); ++i)
      connections.push_back(std::make_unique<Connection>(options.url));
    Migrate(*connections.front(), options.migrateTo < 0 ? LatestSchemaVersion() : options.migrateTo);
    pool_ = std::make_unique<ConnectionPool<Connection>>(std::move(connections));
  }

  std::string Backend() const override { return "sqlite"; }

  int SchemaVersion() override {
    auto c = pool_->Acquire();
    Query q(*c, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return q.Step() ? static_cast<int>(q.Int(0)) : 0;
  }

  bool Ping() override {
    try {
      auto c = pool_->Acquire();
      Query q(*c, "SELECT 1");
      return q.Step();
    } catch (const StorageError&) {
      return false;
    }
  }

  bool CreatePlayer(const PlayerRecord& p, int64_t nowMs) override {
    auto c = pool_->Acquire();
    std::lock_guard write(writeMutex_);
    WriteTransaction tx(*c);
    Query q(*c, "INSERT INTO players (id, name, token_sha256, created_ms) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
    q.Bind(p.id).Bind(p.name).Bind(p.tokenSha256).Bind(nowMs).Run();
    const bool inserted = q.Changes() == 1;
    tx.Commit();
    return inserted;
  }

  std::optional<PlayerRecord> FindPlayer(const std::string& id) override {
    auto c = pool_->Acquire();
    Query q(*c, "SELECT id, name, token_sha256 FROM players WHERE id = ?");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    return PlayerRecord{q.Text(0), q.Text(1), q.Text(2)};
  }

  std::optional<std::string> ReadDocument(const std::string& root, const std::string& playerId) override {
    auto c = pool_->Acquire();
    return ReadDoc(*c, root, playerId);
  }

  void EditDocument(const std::string& root, const std::string& playerId, const DocumentEdit& edit) override {
    auto c = pool_->Acquire();
    std::lock_guard write(writeMutex_);
    WriteTransaction tx(*c);
    const auto next = edit(ReadDoc(*c, root, playerId));
    if (next) {
      Query q(*c,
              "INSERT INTO tree_documents (root, player_id, doc, updated_ms) VALUES (?, ?, ?, "
              "CAST(strftime('%s','now') AS INTEGER) * 1000) "
              "ON CONFLICT (root, player_id) DO UPDATE SET doc = excluded.doc, updated_ms = excluded.updated_ms");
      q.Bind(root).Bind(playerId).Bind(*next).Run();
    } else {
      Query q(*c, "DELETE FROM tree_documents WHERE root = ? AND player_id = ?");
      q.Bind(root).Bind(playerId).Run();
    }
    tx.Commit();
  }

  ScoreStanding PostScore(const std::string& board, const std::string& playerId, int64_t score, int64_t nowMs) override {
    auto c = pool_->Acquire();
    std::lock_guard write(writeMutex_);
    WriteTransaction tx(*c);
    int64_t reached = 0;
    {
      Query q(*c, "UPDATE counters SET value = value + 1 WHERE name = 'score_reached' RETURNING value");
      if (!q.Step()) throw StorageError("score counter missing");
      reached = q.Int(0);
    }
    {
      Query q(*c,
              "INSERT INTO scores (board, player_id, score, reached, reached_ms) VALUES (?, ?, ?, ?, ?) "
              "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, reached = excluded.reached, "
              "reached_ms = excluded.reached_ms WHERE excluded.score > scores.score");
      q.Bind(board).Bind(playerId).Bind(score).Bind(reached).Bind(nowMs).Run();
    }
    auto standing = Standing(*c, board, playerId);
    tx.Commit();
    if (!standing) throw StorageError("score not stored");
    return *standing;
  }

  LeaderboardPage ReadLeaderboard(const std::string& board, int limit, const std::string& playerId) override {
    auto c = pool_->Acquire();
    // One read transaction, so the page and the player's rank are of the same moment.
    c->Exec("BEGIN");
    LeaderboardPage page;
    try {
      {
        Query q(*c,
                "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
                "WHERE s.board = ? ORDER BY s.score DESC, s.reached ASC LIMIT ?");
        q.Bind(board).Bind(static_cast<int64_t>(limit));
        while (q.Step())
          page.entries.push_back({static_cast<int64_t>(page.entries.size()) + 1, q.Text(0), q.Text(1), q.Int(2)});
      }
      if (!playerId.empty()) page.me = Standing(*c, board, playerId);
      c->Exec("COMMIT");
    } catch (...) {
      c->Exec("ROLLBACK");
      throw;
    }
    return page;
  }

  BatchOutcome StoreEvents(const std::string& installId, const std::string& batchId, const std::string& playerId,
                           const std::vector<EventRecord>& events, int64_t nowMs) override {
    auto c = pool_->Acquire();
    std::lock_guard write(writeMutex_);
    WriteTransaction tx(*c);
    int64_t batchRef = 0;
    {
      Query q(*c,
              "INSERT INTO event_batches (install_id, batch_id, player_id, received_ms, event_count) "
              "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id");
      q.Bind(installId).Bind(batchId);
      if (playerId.empty())
        q.BindNull();
      else
        q.Bind(playerId);
      q.Bind(nowMs).Bind(static_cast<int64_t>(events.size()));
      if (!q.Step()) return {0, true};  // the rollback ends the empty transaction
      batchRef = q.Int(0);
      q.Run();
    }
    int64_t ord = 0;
    for (const auto& e : events) {
      Query q(*c, "INSERT INTO events (batch_ref, ord, seq, time_ms, name, params) VALUES (?, ?, ?, ?, ?, ?)");
      q.Bind(batchRef).Bind(ord++).Bind(e.seq).Bind(e.timeMs).Bind(e.name).Bind(e.paramsJson).Run();
    }
    tx.Commit();
    return {static_cast<int64_t>(events.size()), false};
  }

  std::vector<StoredEvent> EventsOf(const std::string& installId) override {
    auto c = pool_->Acquire();
    Query q(*c,
            "SELECT b.batch_id, COALESCE(b.player_id, ''), e.seq, e.time_ms, e.name, e.params "
            "FROM event_batches b JOIN events e ON e.batch_ref = b.id WHERE b.install_id = ? ORDER BY b.id, e.ord");
    q.Bind(installId);
    std::vector<StoredEvent> out;
    while (q.Step()) {
      StoredEvent e;
      e.batchId = q.Text(0);
      e.playerId = q.Text(1);
      e.seq = q.Int(2);
      e.timeMs = q.Int(3);
      e.name = q.Text(4);
      e.paramsJson = q.Text(5);
      out.push_back(std::move(e));
    }
    return out;
  }

 private:
  static std::optional<std::string> ReadDoc(Connection& c, const std::string& root, const std::string& playerId) {
    Query q(c, "SELECT doc FROM tree_documents WHERE root = ? AND player_id = ?");
    q.Bind(root).Bind(playerId);
    if (!q.Step() || q.IsNull(0)) return std::nullopt;
    return q.Text(0);
  }

  static std::optional<ScoreStanding> Standing(Connection& c, const std::string& board, const std::string& playerId) {
    int64_t score = 0, reached = 0;
    {
      Query q(c, "SELECT score, reached FROM scores WHERE board = ? AND player_id = ?");
      q.Bind(board).Bind(playerId);
      if (!q.Step()) return std::nullopt;
      score = q.Int(0);
      reached = q.Int(1);
    }
    Query q(c, kRankSql);
    q.Bind(board).Bind(score).Bind(reached);
    q.Step();
    return ScoreStanding{score, q.Int(0)};
  }

  // The write lock of the file is held for the whole run, so a second process starting at the
  // same moment waits and then finds every step applied.
  static void Migrate(Connection& c, int target) {
    WriteTransaction tx(c);
    c.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_ms INTEGER NOT NULL)");
    int current = 0;
    {
      Query q(c, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
      if (q.Step()) current = static_cast<int>(q.Int(0));
    }
    for (const auto& m : Migrations()) {
      if (m.version <= current || m.version > target) continue;
      c.Exec(m.sqlite);
      Query q(c, "INSERT INTO schema_migrations (version, what, applied_ms) VALUES (?, ?, CAST(strftime('%s','now') AS INTEGER) * 1000)");
      q.Bind(static_cast<int64_t>(m.version)).Bind(std::string(m.what)).Run();
    }
    tx.Commit();
  }

  std::mutex writeMutex_;
  std::unique_ptr<ConnectionPool<Connection>> pool_;
};

}  // namespace sqlite_impl

std::unique_ptr<Storage> OpenSqliteStorage(const StorageOptions& options) {
  return std::make_unique<sqlite_impl::SqliteStorage>(options);
}

}  // namespace spider::server
