#include "migrations.h"

namespace spider::server {

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> steps = {
      {1, "players, cloud documents, scores",
       R"(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_sha256 TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE TABLE tree_documents (
  root TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  doc TEXT,
  updated_ms INTEGER NOT NULL,
  PRIMARY KEY (root, player_id)
);
CREATE TABLE scores (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  score INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  reached_ms INTEGER NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE TABLE counters (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
INSERT INTO counters (name, value) VALUES ('score_reached', 0);
)",
       R"(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_sha256 TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE tree_documents (
  root TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  doc TEXT,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (root, player_id)
);
CREATE TABLE scores (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  score BIGINT NOT NULL,
  reached BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE SEQUENCE score_reached_seq;
)"},
      {2, "analytics batches and events",
       R"(
CREATE TABLE event_batches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  install_id TEXT NOT NULL,
  batch_id TEXT NOT NULL,
  player_id TEXT,
  received_ms INTEGER NOT NULL,
  event_count INTEGER NOT NULL,
  UNIQUE (install_id, batch_id)
);
CREATE TABLE events (
  batch_ref INTEGER NOT NULL REFERENCES event_batches(id),
  ord INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  time_ms INTEGER NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  PRIMARY KEY (batch_ref, ord)
);
)",
       R"(
CREATE TABLE event_batches (
  id BIGSERIAL PRIMARY KEY,
  install_id TEXT NOT NULL,
  batch_id TEXT NOT NULL,
  player_id TEXT,
  received_ms BIGINT NOT NULL,
  event_count INTEGER NOT NULL,
  UNIQUE (install_id, batch_id)
);
CREATE TABLE events (
  batch_ref BIGINT NOT NULL REFERENCES event_batches(id),
  ord INTEGER NOT NULL,
  seq BIGINT NOT NULL,
  time_ms BIGINT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  PRIMARY KEY (batch_ref, ord)
);
)"},
      {3, "leaderboard order index",
       "CREATE INDEX scores_order ON scores (board, score DESC, reached);",
       "CREATE INDEX scores_order ON scores (board, score DESC, reached);"},
  };
  return steps;
}

int LatestSchemaVersion() { return Migrations().back().version; }

}  // namespace spider::server
