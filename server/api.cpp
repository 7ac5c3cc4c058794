/*
 * Turns HTTP requests into checked calls on the storage and its results into JSON answers. Install
 * registers the handlers; nearly all of them follow one path: identify the player from the token,
 * parse and check the input, call storage, reply. A check that fails throws a Refusal, which the
 * route wrapper turns into a status and an error text, so the storage call is reached only with
 * input that passed. The handlers share the Api object through this, so it must outlive the
 * server's serving, and what they change at run time lives in storage, not in members.
 */
#include "api.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "auth.h"
#include "base/json_input.h"
#include "base/log.h"
#include "storage.h"
#include "tree.h"
#include "validation.h"

namespace spider::server {
namespace {

using nlohmann::json;

// The tree's top-level roots a player may own a document under.
const std::set<std::string> kTreeRoots = {"up1"};

// Ends a handler with an answer; thrown by the checks so each route reads top to bottom.
struct Refusal {
  int status;
  std::string error;
};

void Reply(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
}

// Chosen for values built in a handler; text that is already JSON takes the string overload, which
// sends it unchanged. A string passed here by way of json would be quoted a second time.
void Reply(httplib::Response& res, int status, const json& body) { Reply(res, status, body.dump()); }

// The size is tested before parsing, so an oversized body costs no parse. The limit is a parameter
// because event batches may be larger than other bodies.
json ParseBody(const httplib::Request& req, size_t maxBytes) {
  if (req.body.size() > maxBytes) throw Refusal{413, "body too large"};
  std::string error;
  auto body = ParseJsonInput(req.body, &error);
  if (!body) throw Refusal{400, "malformed JSON"};
  return *body;
}

// The library reports unsigned numbers as integers too, so the signed case has to exclude them.
// 9223372036854775807 passes, 9223372036854775808 is refused instead of wrapping to a negative,
// and 3.0 is refused because it is stored as a float.
std::optional<int64_t> Int64(const json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
    return static_cast<int64_t>(v.get<uint64_t>());
  return std::nullopt;
}

// A missing member and one of the wrong type both give false, and out is then left as it was.
bool MemberInt64(const json& object, const char* member, int64_t& out) {
  auto it = object.find(member);
  if (it == object.end()) return false;
  const auto v = Int64(*it);
  if (!v) return false;
  out = *v;
  return true;
}

}  // namespace

// The two texts are dumped from content_, not from the parameter, which has been moved from by
// then. This relies on content_ being declared before them in the class, since members are
// initialized in declaration order.
Api::Api(Storage& storage, ApiContent content)
    : storage_(storage),
      content_(std::move(content)),
      remoteValuesText_(content_.remoteValues.dump()),
      adsText_(content_.ads.dump()) {
  nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

void Api::Install(httplib::Server& server) {
  // The player a request's token names, when the token is valid; a request with a token that
  // does not check out is refused even on routes where the token is optional.
  auto caller = [this](const httplib::Request& req, bool required) -> std::optional<PlayerRecord> {
    // With required set, this either throws or returns a player, which is why handlers that pass
    // true dereference the result without a test.
    if (!req.has_header("Authorization")) {
      if (required) throw Refusal{401, "sign-in needed"};
      return std::nullopt;
    }
    const auto token = ParseBearer(req.get_header_value("Authorization"));
    if (!token) throw Refusal{401, "bad token"};
    // The id in the token finds the record, then the hash of the token's secret is compared with
    // the stored hash. An unknown id and a wrong secret give the same answer.
    auto player = storage_.FindPlayer(token->playerId);
    if (!player || !SameHash(player->tokenSha256, Sha256Hex(token->secret))) throw Refusal{401, "bad token"};
    return player;
  };

  // Every route runs through here: refusals become their answer, a database that cannot
  // answer becomes 503, and nothing else escapes.
  auto route = [](auto handler) {
    // The handler is captured by value because the returned function is kept by the server after
    // Install has returned. Exceptions of other types pass through to the exception handler set at
    // the end and become a 500.
    return [handler](const httplib::Request& req, httplib::Response& res) {
      try {
        handler(req, res);
      } catch (const Refusal& r) {
        Reply(res, r.status, json{{"error", r.error}});
      } catch (const StorageError& e) {
        // The storage's own message goes to the log only; the client gets a fixed text.
        LogError("{} {}: {}", req.method, req.path, e.what());
        Reply(res, 503, json{{"error", "storage unavailable"}});
      }
    };
  };

  server.Get("/health", route([this](const httplib::Request&, httplib::Response& res) {
    if (!storage_.Ping()) throw Refusal{503, "database not answering"};
    Reply(res, 200, json{{"ok", true}});
  }));

  server.Get("/v1/remote-config", route([this](const httplib::Request&, httplib::Response& res) {
    Reply(res, 200, remoteValuesText_);
  }));

  server.Get("/v1/ads", route([this](const httplib::Request&, httplib::Response& res) { Reply(res, 200, adsText_); }));

  server.Post("/v1/players", route([this](const httplib::Request& req, httplib::Response& res) {
    const auto body = ParseBody(req, kMaxBodyBytes);
    // The order of the tests matters: body is const, and indexing a const object by a missing key
    // is undefined, so contains must come first.
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string() ||
        !IsPlainText(body["name"].get<std::string>(), 1, kMaxNameChars))
      throw Refusal{400, "name: 1 to 32 characters"};
    const auto name = body["name"].get<std::string>();
    // When CreatePlayer returns false, new credentials are made and tried, three times at most;
    // after that the StorageError becomes a 503.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto c = MakeCredentials();
      if (storage_.CreatePlayer({c.playerId, name, c.secretSha256}, nowMs())) {
        // The token is the id, a dot and the secret. Storage received only the secret's hash, so
        // the token cannot be given out again from the record.
        Reply(res, 201, json{{"playerId", c.playerId}, {"token", c.playerId + "." + c.secret}, {"name", name}});
        return;
      }
    }
    throw StorageError("no free player id");
  }));

  server.Get("/v1/me", route([caller](const httplib::Request& req, httplib::Response& res) {
    const auto me = caller(req, true);
    Reply(res, 200, json{{"playerId", me->id}, {"name", me->name}});
  }));

  // A path's first segment is a root, its second the owner; only the owner gets through.
  struct TreePath {
    std::string root;
    std::vector<std::string> below;  // inside the owner's document
  };
  auto ownPath = [](std::string_view text, const PlayerRecord& me) {
    const auto segments = SplitTreePath(text);
    if (!segments) throw Refusal{400, "bad path"};
    // The size test guards the two index reads after it. For a player with id p7, up1/p7/a/b gives
    // root up1 and below {a, b}, while up1/p7 leaves below empty and so names the whole document.
    if (segments->size() < 2 || !kTreeRoots.count((*segments)[0]) || (*segments)[1] != me.id)
      throw Refusal{403, "not your path"};
    return TreePath{(*segments)[0], {segments->begin() + 2, segments->end()}};
  };

  server.Get(R"(/v1/tree/(.*))", route([this, caller, ownPath](const httplib::Request& req, httplib::Response& res) {
    const auto me = caller(req, true);
    const auto path = ownPath(req.matches[1].str(), *me);
    const auto text = storage_.ReadDocument(path.root, me->id);
    // A player without a document gets 200 with null, not a 404.
    if (!text) {
      Reply(res, 200, json(nullptr));
      return;
    }
    auto document = ParseJsonInput(*text);
    if (!document) throw StorageError("stored document of " + me->id + " unreadable");
    Reply(res, 200, ValueAt(*document, path.below));
  }));

  server.Patch("/v1/tree", route([this, caller, ownPath](const httplib::Request& req, httplib::Response& res) {
    const auto me = caller(req, true);
    const auto body = ParseBody(req, kMaxBodyBytes);
    if (!body.is_object()) throw Refusal{400, "expected an object of path -> value"};
    struct Update {
      TreePath path;
      json value;
    };
    std::vector<Update> updates;
    // Every member is checked before storage is touched, so one bad path refuses the whole patch.
    for (const auto& [key, value] : body.items()) {
      if (key.empty() || key[0] != '/') throw Refusal{400, "a path starts with /"};
      auto path = ownPath(std::string_view(key).substr(1), *me);
      // A value sits beneath its path, so the two depths add up: a shallow value under a long path
      // can still be too deep.
      if (static_cast<int>(path.below.size()) + Depth(value) > kMaxDocumentDepth) throw Refusal{400, "too deep"};
      updates.push_back({std::move(path), value});
    }
    if (updates.empty()) {
      Reply(res, 200, json::object());
      return;
    }
    // Overlapping members would depend on an order an object does not have.
    for (size_t i = 0; i < updates.size(); ++i)
      for (size_t j = 0; j < updates.size(); ++j) {
        const auto& a = updates[i].path.below;
        const auto& b = updates[j].path.below;
        // True when a is a prefix of b or equal to it: {a} clashes with {a, b}, but {a, b} and {a,
        // c} may go together. An empty path clashes with any other. The size test keeps std::equal
        // from reading past b, and the loops visit both orders of each pair.
        if (i != j && a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()))
          throw Refusal{400, "overlapping paths"};
      }
    // One call edits one document, taking the root of the first update for all. That holds while
    // kTreeRoots has a single entry; a second root would need updates grouped by root here and
    // roots compared in the overlap test.
    storage_.EditDocument(updates.front().path.root, me->id, [&](const std::optional<std::string>& current) {
      json document = nullptr;
      if (current) {
        auto parsed = ParseJsonInput(*current);
        if (!parsed) throw StorageError("stored document of " + me->id + " unreadable");
        document = std::move(*parsed);
      }
      // The values are moved out of updates, so the callback can be run only once for a request.
      for (auto& u : updates) SetAt(document, u.path.below, std::move(u.value));
      // A document that ends up null is handed back as no text, not as the text "null".
      if (document.is_null()) return std::optional<std::string>();
      auto text = document.dump();
      // The limit applies to the whole document after the edit, so even a small patch can be
      // refused when much is already stored.
      if (text.size() > kMaxDocumentBytes) throw Refusal{413, "document too large"};
      return std::optional<std::string>(std::move(text));
    });
    Reply(res, 200, json::object());
  }));

  server.Post(R"(/v1/leaderboard/([^/]+)/scores)",
              route([this, caller](const httplib::Request& req, httplib::Response& res) {
                const auto me = caller(req, true);
                const auto board = req.matches[1].str();
                if (!IsIdText(board)) throw Refusal{400, "bad leaderboard id"};
                const auto body = ParseBody(req, kMaxBodyBytes);
                int64_t score = 0;
                if (!body.is_object() || !MemberInt64(body, "score", score)) throw Refusal{400, "score: a whole number"};
                const auto standing = storage_.PostScore(board, me->id, score, nowMs());
                Reply(res, 200, json{{"best", standing.best}, {"rank", standing.rank}});
              }));

  server.Get(R"(/v1/leaderboard/([^/]+))", route([this, caller](const httplib::Request& req, httplib::Response& res) {
    const auto board = req.matches[1].str();
    if (!IsIdText(board)) throw Refusal{400, "bad leaderboard id"};
    int limit = 20;
    if (req.has_param("limit")) {
      const auto text = req.get_param_value("limit");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
      // The whole text must be a number: "20x" stops before the end, and an empty or overflowing
      // text sets ec. Without the parameter the limit stays 20.
      if (ec != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kMaxLeaderboardLimit)
        throw Refusal{400, "limit: 1 to 100"};
    }
    // Signing in is optional here; without a token an empty id is passed on, and "me" is null in
    // the answer whenever the page has no standing for the caller.
    const auto me = caller(req, false);
    const auto page = storage_.ReadLeaderboard(board, limit, me ? me->id : std::string());
    json entries = json::array();
    for (const auto& e : page.entries)
      entries.push_back({{"rank", e.rank}, {"playerId", e.playerId}, {"name", e.name}, {"score", e.score}});
    json mine = nullptr;
    if (page.me) mine = {{"rank", page.me->rank}, {"score", page.me->best}};
    Reply(res, 200, json{{"entries", entries}, {"me", mine}});
  }));

  server.Post("/v1/events", route([this, caller](const httplib::Request& req, httplib::Response& res) {
    const auto me = caller(req, false);
    const auto body = ParseBody(req, kMaxEventsBodyBytes);
    // Also proves that body is an object, which the reads of "events" further down rely on.
    auto idText = [&](const char* member) {
      if (!body.is_object() || !body.contains(member) || !body[member].is_string() ||
          !IsIdText(body[member].get<std::string>()))
        throw Refusal{400, std::string(member) + ": 1 to 64 of [A-Za-z0-9_-]"};
      return body[member].get<std::string>();
    };
    const auto installId = idText("installId");
    const auto batchId = idText("batchId");
    if (!body.contains("events") || !body["events"].is_array()) throw Refusal{400, "events: an array"};
    const auto& list = body["events"];
    if (list.size() > kMaxEventsPerBatch) throw Refusal{413, "at most 500 events a batch"};
    std::vector<EventRecord> events;
    events.reserve(list.size());
    for (const auto& e : list) {
      if (!e.is_object()) throw Refusal{400, "an event is an object"};
      EventRecord r;
      if (!MemberInt64(e, "seq", r.seq) || r.seq < 0 || !MemberInt64(e, "time", r.timeMs) || r.timeMs < 0)
        throw Refusal{400, "seq and time: whole numbers from 0"};
      if (!e.contains("name") || !e["name"].is_string() || !IsPlainText(e["name"].get<std::string>(), 1, 64))
        throw Refusal{400, "name: 1 to 64 characters"};
      r.name = e["name"].get<std::string>();
      // An event without params is stored with the text []. Pairs are kept as an array, so their
      // order and repeated names survive.
      json params = json::array();
      if (e.contains("params")) {
        const auto& p = e["params"];
        if (!p.is_array() || p.size() > kMaxParamsPerEvent) throw Refusal{400, "params: at most 32 pairs"};
        for (const auto& pair : p) {
          if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string() ||
              !IsPlainText(pair[0].get<std::string>(), 1, 64) ||
              !IsPlainText(pair[1].get<std::string>(), 0, kMaxParamValueChars))
            throw Refusal{400, "a parameter is [name, text value]"};
          params.push_back(pair);
        }
      }
      r.paramsJson = params.dump();
      events.push_back(std::move(r));
    }
    // Reached only when every event in the list has passed, so a single bad one refuses the batch
    // before anything is stored.
    const auto outcome = storage_.StoreEvents(installId, batchId, me ? me->id : std::string(), events, nowMs());
    Reply(res, 200, json{{"accepted", outcome.accepted}, {"duplicate", outcome.duplicate}});
  }));

  // Compressed bodies are refused before they are read: inflating one could outgrow every
  // limit above.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity") {
      Reply(res, 415, json{{"error", "compressed bodies are not accepted"}});
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Unknown routes and httplib's own refusals (a body over the limit) answer in JSON too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // This handler also runs for error answers the routes made themselves; those already have a
    // body and must keep it.
    if (!res.body.empty()) return;
    const char* text = res.status == 404 ? "unknown route" : res.status == 413 ? "body too large" : "refused";
    Reply(res, res.status, json{{"error", text}});
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    // Stays "unknown" for a thrown object that is not a std::exception. The text is logged, never
    // sent.
    std::string what = "unknown";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    LogError("{} {}: {}", req.method, req.path, what);
    Reply(res, 500, json{{"error", "internal error"}});
  });
}

}  // namespace spider::server
