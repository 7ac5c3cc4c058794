// The protocol against the real server, on SQLite and on PostgreSQL.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "server_fixture.h"

namespace spider::server::testing {
namespace {

// A token is the player id, a dot and a secret of 43 characters, so its length is 25 + 1 + 43 =
// 69.
TEST_P(ServerTest, SignUpGivesATokenThatSignsInAndNothingElseDoes) {
  const auto a = client->Post("/v1/players", {{"name", "Lan Phương"}});
  ASSERT_EQ(a.status, 201) << a.body;
  const std::string id = a.body["playerId"], token = a.body["token"];
  EXPECT_EQ(a.body["name"], "Lan Phương");
  EXPECT_EQ(id.size(), 25u);
  ASSERT_EQ(token.substr(0, id.size() + 1), id + ".");
  EXPECT_EQ(token.size(), id.size() + 1 + 43);

  const auto me = client->Get("/v1/me", token);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.body, (json{{"playerId", id}, {"name", "Lan Phương"}}));

  std::string wrongSecret = token;
  // The swap picks a different letter whatever the last one was and keeps the length, so the
  // refusal is due to the value and not the shape.
  wrongSecret.back() = wrongSecret.back() == 'A' ? 'B' : 'A';
  const auto other = client->SignUp("Other");
  const std::vector<std::string> refused = {
      "",                                              // no header at all
      wrongSecret,                                     // right id, wrong secret
      id + "." + other.token.substr(other.id.size() + 1),  // another player's secret
      id,                                              // no secret
      token + "x",                                     // secret too long
      "p" + std::string(24, 'a') + "." + std::string(43, 'A'),  // unknown player
  };
  for (const auto& t : refused) EXPECT_EQ(client->Get("/v1/me", t).status, 401) << t;
  // The secret is stored only as its hash.
  auto storage = OpenSameDatabase();
  // A second connection to the same database shows what was really stored, which no answer of the
  // server reveals.
  const auto record = storage->FindPlayer(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->tokenSha256.find(token.substr(id.size() + 1)), std::string::npos);
  // A SHA-256 hash written in hexadecimal takes 64 characters.
  EXPECT_EQ(record->tokenSha256.size(), 64u);
}

// The limit counts characters, not bytes: the Vietnamese name has exactly 32 characters but takes
// more bytes in UTF-8, and is accepted.
TEST_P(ServerTest, NamesAreOneToThirtyTwoPlainCharacters) {
  EXPECT_EQ(client->Post("/v1/players", {{"name", std::string(32, 'x')}}).status, 201);
  EXPECT_EQ(client->Post("/v1/players", {{"name", "Đặng Thị Ngọc Ánh ở Hồ Chí Minh!"}}).status, 201);  // 32
  // The last name is built with an explicit length, because a plain literal would end at the zero
  // byte and become the valid name "nul".
  const std::vector<json> refused = {
      json::object(), {{"name", ""}}, {{"name", std::string(33, 'x')}}, {{"name", "tab\there"}},
      {{"name", 42}},  json::array(), {{"name", std::string("nul\0x", 5)}}};
  for (const auto& body : refused) EXPECT_EQ(client->Post("/v1/players", body).status, 400) << body;
}

TEST_P(ServerTest, LeaderboardKeepsTheBestAndRanksTiesByWhoGotThereFirst) {
  const auto ann = client->SignUp("Ann"), bob = client->SignUp("Bob"), cat = client->SignUp("Cat");
  // The answer carries the caller's best score and the rank right after the post, so each step
  // below checks both at once.
  auto post = [&](const Player& p, int64_t score) {
    return client->Post("/v1/leaderboard/level/scores", {{"score", score}}, p.token);
  };
  EXPECT_EQ(post(ann, 7).body, (json{{"best", 7}, {"rank", 1}}));
  EXPECT_EQ(post(bob, 9).body, (json{{"best", 9}, {"rank", 1}}));
  EXPECT_EQ(post(ann, 3).body, (json{{"best", 7}, {"rank", 2}}));  // a lower score changes nothing
  EXPECT_EQ(post(cat, 9).body, (json{{"best", 9}, {"rank", 2}}));  // tied with Bob, who was first
  EXPECT_EQ(post(bob, 9).body, (json{{"best", 9}, {"rank", 1}}));  // reposting a tie keeps Bob first
  // Ann now ties with the other two but reached 9 last, so she ranks third although she posted to
  // this board before them.
  EXPECT_EQ(post(ann, 9).body, (json{{"best", 9}, {"rank", 3}}));

  const auto all = client->Get("/v1/leaderboard/level?limit=100");
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(all.body["entries"].size(), 3u);
  const std::vector<std::string> order = {bob.id, cat.id, ann.id};
  // Equal scores still get separate ranks: three nines are 1, 2 and 3 and not a shared first
  // place.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all.body["entries"][i]["playerId"], order[i]);
    EXPECT_EQ(all.body["entries"][i]["rank"], i + 1);
    EXPECT_EQ(all.body["entries"][i]["score"], 9);
  }
  EXPECT_EQ(all.body["entries"][0]["name"], "Bob");
  EXPECT_TRUE(all.body["me"].is_null());  // read without signing in

  const auto top = client->Get("/v1/leaderboard/level?limit=2", ann.token);
  EXPECT_EQ(top.body["entries"].size(), 2u);
  // The caller's own place is given even when it lies outside the page: Ann is third while the
  // page stops at two.
  EXPECT_EQ(top.body["me"], (json{{"rank", 3}, {"score", 9}}));
  EXPECT_EQ(client->Get("/v1/leaderboard/level").body["entries"].size(), 3u);  // default 20

  // A signed-in player without a score gets null for "me", the same as a reader who is not signed
  // in.
  const auto dan = client->SignUp("Dan");
  EXPECT_TRUE(client->Get("/v1/leaderboard/level", dan.token).body["me"].is_null());
  // A board nobody has posted to reads as empty rather than as not found.
  EXPECT_EQ(client->Get("/v1/leaderboard/other", ann.token).body, (json{{"entries", json::array()}, {"me", nullptr}}));
  // Negative scores are valid and rank below the rest.
  EXPECT_EQ(post(dan, -5).body, (json{{"best", -5}, {"rank", 4}}));
  // The largest 64-bit value must come back exactly. Passing it through a double would round it up
  // by one, out of range.
  EXPECT_EQ(post(dan, INT64_MAX).body, (json{{"best", INT64_MAX}, {"rank", 1}}));
}

TEST_P(ServerTest, ScoresAreAlwaysTheCallersAndBadScoreRequestsAreRefused) {
  const auto ann = client->SignUp("Ann"), bob = client->SignUp("Bob");
  // An id in the body or the query changes nothing: the token says whose score it is.
  EXPECT_EQ(client->Post("/v1/leaderboard/level/scores?playerId=" + ann.id, {{"score", 50}, {"playerId", ann.id}}, bob.token)
                .status,
            200);
  // One entry, and it is Bob's: had either of the ids sent along been used, the score would stand
  // under Ann.
  const auto page = client->Get("/v1/leaderboard/level");
  ASSERT_EQ(page.body["entries"].size(), 1u);
  EXPECT_EQ(page.body["entries"][0]["playerId"], bob.id);

  EXPECT_EQ(client->Post("/v1/leaderboard/level/scores", {{"score", 1}}).status, 401);
  // The large number is 2^64 - 1, which parses as an unsigned integer but does not fit a signed
  // 64-bit score, so it has to be refused instead of wrapping to -1.
  for (const json& body : {json{{"score", 1.5}}, json{{"score", "9"}}, json{{"score", 18446744073709551615ull}},
                           json::object(), json{{"score", nullptr}}})
    EXPECT_EQ(client->Post("/v1/leaderboard/level/scores", body, ann.token).status, 400) << body;
  // Board names are checked after percent-decoding, where %20 is a space, and 65 characters is too
  // long.
  for (const std::string& path : std::vector<std::string>{"/v1/leaderboard/a%20b/scores", "/v1/leaderboard/" + std::string(65, 'x') + "/scores"})
    EXPECT_EQ(client->Post(path, {{"score", 1}}, ann.token).status, 400) << path;
  // The range is 1 to 100, so 0 and 101 sit just outside it. "5x" shows that the whole text must
  // be a number, and the last value is too big for 32 bits.
  for (const std::string limit : {"0", "101", "x", "5x", "-1", "99999999999"})
    EXPECT_EQ(client->Get("/v1/leaderboard/level?limit=" + limit).status, 400) << limit;
}

TEST_P(ServerTest, CloudTreeReadsNullFirstThenWhatWasWritten) {
  const auto p = client->SignUp("Ann");
  const std::string path = "/up1/" + p.id;
  // Nothing written yet reads as JSON null, which a client can tell apart from an error.
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body, json(nullptr));

  // The value of "data" is a string that happens to hold JSON. The tree keeps it as text and does
  // not open it up, so the path below ending in /data returns that string.
  const json copy = {{"data", R"({"trophy":3,"lv":5,"exp":40})"}};
  EXPECT_EQ(client->Patch({{path, copy}}, p.token).status, 200);
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body, copy);
  EXPECT_EQ(client->Get("/v1/tree" + path + "/data", p.token).body, copy["data"]);
  // Going on below a path that does not exist gives null too, however deep it goes.
  EXPECT_EQ(client->Get("/v1/tree" + path + "/none/deeper", p.token).body, json(nullptr));

  // Several members at once; each replaces its own path; null removes.
  EXPECT_EQ(client->Patch({{path + "/extra/a", 1}, {path + "/extra/b", {{"c", true}}}}, p.token).status, 200);
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body,
            (json{{"data", copy["data"]}, {"extra", {{"a", 1}, {"b", {{"c", true}}}}}}));
  EXPECT_EQ(client->Patch({{path + "/extra/a", nullptr}, {path + "/extra/b", nullptr}}, p.token).status, 200);
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body, copy);  // the emptied object went too
  // Writing null at the record's own path removes it whole, so the next read is back to where the
  // test began.
  EXPECT_EQ(client->Patch({{path, nullptr}}, p.token).status, 200);
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body, json(nullptr));

  // Overlapping members refuse the whole update.
  EXPECT_EQ(client->Patch({{path + "/a", 1}, {path + "/a/b", 2}}, p.token).status, 400);
  EXPECT_EQ(client->Get("/v1/tree" + path, p.token).body, json(nullptr));
  // An update without members is valid and does nothing.
  EXPECT_EQ(client->Patch(json::object(), p.token).status, 200);
}

TEST_P(ServerTest, APlayerCannotReadOrWriteAnotherPlayersRecord) {
  const auto ann = client->SignUp("Ann"), bob = client->SignUp("Bob");
  const json copy = {{"data", R"({"trophy":8,"lv":6,"exp":10})"}};
  ASSERT_EQ(client->Patch({{"/up1/" + ann.id, copy}}, ann.token).status, 200);

  EXPECT_EQ(client->Get("/v1/tree/up1/" + ann.id, bob.token).status, 403);
  EXPECT_EQ(client->Get("/v1/tree/up1/" + ann.id + "/data", bob.token).status, 403);
  // The parent path would show the records of all players, so it is refused to Bob even though his
  // own lies below it.
  EXPECT_EQ(client->Get("/v1/tree/up1", bob.token).status, 403);
  // A player's own id gives access under up1 and not under some other root.
  EXPECT_EQ(client->Get("/v1/tree/other/" + bob.id, bob.token).status, 403);
  // Without a token the answer is 401, while a valid token for the wrong player gets 403.
  EXPECT_EQ(client->Get("/v1/tree/up1/" + ann.id).status, 401);
  EXPECT_EQ(client->Patch({{"/up1/" + ann.id, {{"data", "{}"}}}}, bob.token).status, 403);
  // The path names no player here. Ann's id is hidden inside the value, so checking for foreign
  // ids in the keys alone would not stop this write.
  EXPECT_EQ(client->Patch({{"/up1", {{ann.id, {{"data", "{}"}}}}}}, bob.token).status, 403);
  // One foreign member refuses the whole update, the caller's own member too.
  EXPECT_EQ(client->Patch({{"/up1/" + bob.id, {{"data", "{}"}}}, {"/up1/" + ann.id + "/data", "x"}}, bob.token).status,
            403);
  // Both records are read back by their owners: Ann's is unchanged, and Bob's own part of the
  // mixed update was dropped with the rest.
  EXPECT_EQ(client->Get("/v1/tree/up1/" + ann.id, ann.token).body, copy);
  EXPECT_EQ(client->Get("/v1/tree/up1/" + bob.id, bob.token).body, json(nullptr));
}

TEST_P(ServerTest, BadTreePathsAreRefused) {
  const auto p = client->SignUp("Ann");
  // The leading slash is left off because the read path adds it after /v1/tree, while the patch
  // keys below put it in front themselves.
  const std::string own = "up1/" + p.id;
  const std::vector<std::string> paths = {
      own + "/../x", own + "//x", own + "/", own + "/%2e%2e", own + "/a%20b", own + "/a%00b", own + "/" + std::string(65, 'x'),
      own + "/1/2/3/4/5/6/7",  // nine segments
      own + "/é"};
  // Reads and writes get the same list, so a path refused by one can't slip in through the other.
  for (const auto& path : paths) {
    EXPECT_EQ(client->Get("/v1/tree/" + path, p.token).status, 400) << path;
    EXPECT_EQ(client->Patch({{"/" + path, 1}}, p.token).status, 400) << path;
  }
  // The prefix up1 and the player id count as two segments, so six more make eight, the most
  // allowed, and seven more make nine.
  EXPECT_EQ(client->Get("/v1/tree/" + own + "/1/2/3/4/5/6", p.token).status, 200);  // eight
  EXPECT_EQ(client->Patch({{own, 1}}, p.token).status, 400);  // no leading slash
  EXPECT_EQ(client->Send("PATCH", "/v1/tree", "[1,2]", p.token).status, 400);
  // Deeper than a document may be.
  json deep = 1;
  // Forty nested arrays sit under a valid path in a small body, so depth alone is the reason for
  // the refusal.
  for (int i = 0; i < 40; ++i) deep = json::array({deep});
  EXPECT_EQ(client->Patch({{"/" + own, deep}}, p.token).status, 400);
  // A document over its size limit is refused whole, in steps each under the body limit.
  const std::string chunk(60000, 'x');
  int status = 200;
  // Each chunk goes to a new key, so the document grows by about 60000 bytes a step. The loop
  // stops at the first refusal, which must come within six steps, or 360000 bytes.
  for (int i = 0; i < 6 && status == 200; ++i) status = client->Patch({{"/" + own + "/k" + std::to_string(i), chunk}}, p.token).status;
  EXPECT_EQ(status, 413);
  // The refused step did not harm what earlier ones had stored.
  EXPECT_EQ(client->Get("/v1/tree/" + own + "/k0", p.token).body, chunk);
}

// [["k","v"], ...] (a braced list of pairs would be taken for an object).
json Params(std::vector<std::pair<std::string, std::string>> pairs) {
  json out = json::array();
  for (auto& [k, v] : pairs) out.push_back(json::array({k, v}));
  return out;
}

// The time is a fixed base in milliseconds plus seq, so event 1 carries 1767225600001, which the
// stored row is compared with later.
json Event(int64_t seq, const std::string& name, json params = json::array()) {
  return {{"seq", seq}, {"time", 1767225600000 + seq}, {"name", name}, {"params", params}};
}

TEST_P(ServerTest, AnEventBatchIsStoredOnceInItsOrderEvenWhenSentTwice) {
  const auto p = client->SignUp("Ann");
  const json batch = {{"installId", "install-1"},
                      {"batchId", "b1"},
                      {"events", {Event(1, "gameplay_start", Params({{"mode", "random"}, {"suit", "1"}})), Event(2, "gamplay_win"),
                                  Event(3, "ui_action_gameplay", Params({{"action_gameplay", "hint"}}))}}};
  EXPECT_EQ(client->Post("/v1/events", batch, p.token).body, (json{{"accepted", 3}, {"duplicate", false}}));
  // A resend is answered as a success with nothing accepted, so a client that lost the first
  // answer can drop the batch.
  EXPECT_EQ(client->Post("/v1/events", batch, p.token).body, (json{{"accepted", 0}, {"duplicate", true}}));
  json second = batch;
  second["batchId"] = "b2";
  second["events"] = {Event(4, "loyal_user")};
  // No token is sent this time, and events are still taken, without a player.
  EXPECT_EQ(client->Post("/v1/events", second).body, (json{{"accepted", 1}, {"duplicate", false}}));
  json otherInstall = batch;
  otherInstall["installId"] = "install-2";  // the same batch id on another install is its own
  EXPECT_EQ(client->Post("/v1/events", otherInstall).body["duplicate"], false);

  const auto stored = OpenSameDatabase()->EventsOf("install-1");
  // Three events from b1, counted once, and one from b2. The copy under install-2 is stored apart
  // and does not show up here.
  ASSERT_EQ(stored.size(), 4u);
  const std::vector<std::string> names = {"gameplay_start", "gamplay_win", "ui_action_gameplay", "loyal_user"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stored[i].name, names[i]);
    EXPECT_EQ(stored[i].seq, static_cast<int64_t>(i + 1));
  }
  EXPECT_EQ(json::parse(stored[0].paramsJson), Params({{"mode", "random"}, {"suit", "1"}}));
  EXPECT_EQ(stored[0].timeMs, 1767225600001);
  // The player comes from the token, as the batch itself names just the install.
  EXPECT_EQ(stored[0].playerId, p.id);
  EXPECT_EQ(stored[3].playerId, "");  // sent without a token
}

TEST_P(ServerTest, EventBatchesOutsideTheBoundsAreRefusedWhole) {
  auto batch = [](json events) { return json{{"installId", "i"}, {"batchId", "b"}, {"events", std::move(events)}}; };
  json many = json::array();
  // The limit is 500 events. With 501 the batch gets 413, and after one is removed the same batch
  // id is accepted as new, so the refusal had not used it up.
  for (int i = 0; i < 501; ++i) many.push_back(Event(i, "e"));
  EXPECT_EQ(client->Post("/v1/events", batch(many)).status, 413);
  many.erase(many.begin());
  EXPECT_EQ(client->Post("/v1/events", batch(many)).body["accepted"], 500);

  json params = json::array();
  // One more than the 32 parameters an event may have.
  for (int i = 0; i < 33; ++i) params.push_back(json::array({"k", "v"}));
  // Rows made with batch() reuse the install and batch id stored just above. Getting 400 and not a
  // duplicate answer shows that the content is checked before the id is looked up.
  const std::vector<json> refused = {
      batch({Event(1, std::string(65, 'n'))}),
      batch({Event(1, "")}),
      batch({Event(-1, "e")}),
      batch({{{"seq", 1}, {"time", 1.5}, {"name", "e"}}}),
      batch({Event(1, "e", params)}),
      batch({Event(1, "e", Params({{"k", std::string(257, 'v')}}))}),
      batch({Event(1, "e", json::array({json::array({"k", 5})}))}),
      batch({Event(1, "e", json::array({json::array({"k", "v", "w"})}))}),
      batch({Event(1, "e", Params({{"k", std::string("a\0b", 3)}}))}),
      batch({Event(1, "e", {{"k", "v"}})}),  // an object, not pairs
      batch({"not an event"}),
      batch("not a list"),
      {{"batchId", "b"}, {"events", json::array()}},
      {{"installId", "bad id"}, {"batchId", "b"}, {"events", json::array()}},
      {{"installId", "i"}, {"batchId", std::string(65, 'b')}, {"events", json::array()}},
  };
  for (const auto& body : refused) EXPECT_EQ(client->Post("/v1/events", body).status, 400) << body.dump().substr(0, 200);
  // A token is optional for events, but one that is sent must be valid. An unknown player gets 401
  // and is not treated as anonymous.
  EXPECT_EQ(client->Post("/v1/events", batch({Event(1, "e")}), "p" + std::string(24, 'a') + "." + std::string(43, 'A')).status,
            401);
  // A body over 512 KiB is refused before it is read.
  EXPECT_EQ(client->Send("POST", "/v1/events", std::string(600 * 1024, ' ')).status, 413);
  EXPECT_EQ(OpenSameDatabase()->EventsOf("i").size(), 500u);  // only the one good batch
}

TEST_P(ServerTest, BadInputIsRefusedWithoutHarm) {
  const auto p = client->SignUp("Ann");
  struct Case {
    std::string method, path, body;
    int status;
  };
  // A valid token goes with every request, so no refusal here is about signing in. The 60000
  // brackets fit the body limit and fail as JSON, while 70000 characters exceed it and get 413.
  // The bytes c3 28 are broken UTF-8, since 28 can't follow c3. A wrong method on a known path is
  // answered with 404.
  const std::vector<Case> cases = {
      {"POST", "/v1/players", "{\"name\":", 400},
      {"POST", "/v1/players", "", 400},
      {"POST", "/v1/players", "\xff\xfe{}", 400},
      {"POST", "/v1/players", "{\"name\":\"\xc3\x28\"}", 400},
      {"POST", "/v1/players", std::string(60000, '['), 400},
      {"POST", "/v1/players", "{\"name\":\"" + std::string(70000, 'x') + "\"}", 413},
      {"PATCH", "/v1/tree", "{\"/up1/" + p.id + "\":", 400},
      {"PATCH", "/v1/tree", "{\"/up1/" + p.id + "\":\"" + std::string(70000, 'x') + "\"}", 413},
      {"POST", "/v1/events", "nonsense", 400},
      {"POST", "/v1/leaderboard/level/scores", "[]", 400},
      {"GET", "/v1/nothing", "", 404},
      {"DELETE", "/v1/tree", "", 404},
      {"POST", "/health", "", 404},
  };
  for (const auto& c : cases) {
    const auto a = client->Send(c.method, c.path, c.body, p.token);
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 40);
    // Refusals keep one form, an object with an "error" member, so a client can parse them the
    // same way whichever layer refused.
    EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << a.body;
  }
  // A compressed body is refused unread: inflated, a small one could outgrow every limit.
  httplib::Client gzip(server->Host(), server->Port());
  gzip.set_compress(true);
  const auto packed = gzip.Post("/v1/players", R"({"name":"Ann"})", "application/json");
  // The result is empty when the connection itself failed, and reading a status from it would then
  // be invalid.
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->status, 415);

  // After all the bad input the server must still answer and its process still be there.
  EXPECT_EQ(client->Get("/health").status, 200);
  EXPECT_TRUE(server->Running());
}

TEST_P(ServerTest, ServesTheRemoteValuesAndTheHouseAds) {
  const auto values = client->Get("/v1/remote-config");
  ASSERT_EQ(values.status, 200);
  // Numbers are sent as text too, and the loop below holds the other values to the same rule.
  EXPECT_EQ(values.body["interstitial_interval"], "119");
  for (const auto& [key, value] : values.body.items()) EXPECT_TRUE(value.is_string()) << key;

  std::set<std::string> translated;
  std::ifstream table(std::string(SPIDER_CONTENT_DIR) + "/Localization/Localization.csv");
  // The first column of the table is the translation key. A line without a comma is taken whole,
  // and if the table can't be opened the set stays empty and the checks on the ads below fail.
  for (std::string line; std::getline(table, line);) translated.insert(line.substr(0, line.find(',')));
  const auto ads = client->Get("/v1/ads");
  ASSERT_EQ(ads.status, 200);
  ASSERT_FALSE(ads.body["ads"].empty());
  for (const auto& ad : ads.body["ads"]) {
    EXPECT_TRUE(ad["kind"] == "interstitial" || ad["kind"] == "rewarded") << ad;
    // The action must be one of these four names.
    EXPECT_TRUE(ad["action"] == "daily" || ad["action"] == "themes" || ad["action"] == "stages" ||
                ad["action"] == "classic")
        << ad;
    EXPECT_GT(ad["seconds"].get<int>(), 0);
    // Title and text are translation keys and not display text, so one missing from the table
    // would leave the ad untranslated.
    for (const char* member : {"title", "text"})
      EXPECT_TRUE(translated.count(ad[member].get<std::string>())) << ad[member] << " is not in the translation table";
  }
  EXPECT_EQ(client->Get("/health").body, (json{{"ok", true}}));
}

// Each test above runs twice, once on either database, and DbName makes the name that tells the
// two runs apart in the report.
INSTANTIATE_TEST_SUITE_P(Db, ServerTest, ::testing::Values(Db::Sqlite, Db::Postgres), DbName);

}  // namespace
}  // namespace spider::server::testing
