#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace spider::server {

// The database could not answer (gone, locked out, broken connection): the request fails with
// 503 and changes nothing.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerRecord {
  std::string id;
  std::string name;
  std::string tokenSha256;  // hex of the secret's SHA-256; the secret itself is never stored
};

struct ScoreStanding {
  int64_t best = 0;
  int64_t rank = 0;  // 1 = first
};

struct LeaderboardEntry {
  int64_t rank = 0;
  std::string playerId;
  std::string name;
  int64_t score = 0;
};

struct LeaderboardPage {
  std::vector<LeaderboardEntry> entries;
  std::optional<ScoreStanding> me;
};

struct EventRecord {
  int64_t seq = 0;
  int64_t timeMs = 0;
  std::string name;
  std::string paramsJson;  // [["k","v"], ...], as checked and written by the server
};

struct StoredEvent : EventRecord {
  std::string batchId;
  std::string playerId;  // empty for an anonymous batch
};

struct BatchOutcome {
  int64_t accepted = 0;
  bool duplicate = false;
};

// Everything the routes keep. Each call is one transaction: it happens whole or not at all.
// Implementations are safe to call from many threads and from several processes sharing one
// database.
class Storage {
 public:
  virtual ~Storage() = default;

  virtual std::string Backend() const = 0;  // "sqlite" or "postgresql"
  virtual int SchemaVersion() = 0;
  // A cheap round trip: is the database still answering?
  virtual bool Ping() = 0;

  // False when the id is taken (the caller draws another).
  virtual bool CreatePlayer(const PlayerRecord& player, int64_t nowMs) = 0;
  virtual std::optional<PlayerRecord> FindPlayer(const std::string& id) = 0;

  // The JSON text of one player's document under a root ("up1"), none when there is none.
  virtual std::optional<std::string> ReadDocument(const std::string& root, const std::string& playerId) = 0;
  // Runs edit while holding the document: it gets the current text and returns the new one, or
  // nothing to remove the document. An exception from edit leaves the document as it was.
  using DocumentEdit = std::function<std::optional<std::string>(const std::optional<std::string>&)>;
  virtual void EditDocument(const std::string& root, const std::string& playerId, const DocumentEdit& edit) = 0;

  // Keeps the larger of the old best and score; a new best counts from now for ties.
  virtual ScoreStanding PostScore(const std::string& board, const std::string& playerId, int64_t score, int64_t nowMs) = 0;
  virtual LeaderboardPage ReadLeaderboard(const std::string& board, int limit, const std::string& playerId) = 0;

  // Stores a batch once per (installId, batchId); a second arrival stores nothing.
  virtual BatchOutcome StoreEvents(const std::string& installId, const std::string& batchId, const std::string& playerId,
                                   const std::vector<EventRecord>& events, int64_t nowMs) = 0;
  // The install's events in the order they arrived (batch by batch, each in its own order).
  virtual std::vector<StoredEvent> EventsOf(const std::string& installId) = 0;
};

struct StorageOptions {
  std::string url;        // a file path (SQLite) or postgresql://... / postgres://...
  int connections = 4;    // the pool's size
  int migrateTo = -1;     // the schema version to bring the database to; -1 the latest
};

bool IsPostgresUrl(const std::string& url);
// Opens the database, brings its schema up to date and fills the pool; throws StorageError.
std::unique_ptr<Storage> OpenStorage(const StorageOptions& options);

}  // namespace spider::server
