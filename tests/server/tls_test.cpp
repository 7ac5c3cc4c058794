// The shipped TLS proxy (content/server/spider-server-tls.conf) in front of two server
// processes, reached with the game's own HTTP client: it verifies the certificate and its
// host name against a certificate authority the test makes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/http_client.h"
#include "server_fixture.h"

#ifndef SPIDER_CONTENT_DIR
// Puts nginx, configured from the shipped template, in front of two server processes and fetches
// through it over HTTPS. SetUp works in order of need: folder, certificates, servers, the
// filled-in configuration, then the forked nginx, because the configuration holds the certificate
// paths and the ports the servers were given. Fetch steps the game's client until a transfer ends,
// and the tests vary the host name and the authority to see which connections are accepted.
// TearDown stops nginx before the servers it forwards to and removes the folder last. The fallback
// content path is relative to the working directory.
#define SPIDER_CONTENT_DIR "content"
#endif

namespace spider::server::testing {
namespace {

namespace fs = std::filesystem;

// Returns 0 only when the command ran and succeeded. It goes through the shell, so arguments with
// spaces need their own quotes, and all output is discarded.
int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Binding with port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket is closed before returning so that nginx can bind the same port.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

// True once something listens on the loopback port; the connection is closed without sending
// anything.
bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement containing the searched text is
  // not expanded again: x to xx in "axb" gives "axxb" and goes on at index 3. The searched text
  // must not be empty, as it would match forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A certificate authority, a certificate for "localhost" signed by it, and a second
// authority that signed nothing of ours.
bool MakeCertificates(const std::string& dir) {
  // The -nodes option leaves the keys without a passphrase, so that openssl and nginx can read
  // them with nobody there to type one.
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  {
    std::ofstream(dir + "/ca.ext") << "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n";
    std::ofstream(dir + "/server.ext") << "basicConstraints=CA:FALSE\nsubjectAltName=DNS:localhost\n"
                                          "extendedKeyUsage=serverAuth\n";
  }
  // Both authorities are made the same way, so a client trusting the second one can be refused
  // only because it did not sign the server's certificate.
  for (const std::string ca : {"ca", "other-ca"}) {
    if (Run("openssl req -x509 " + key + " -keyout " + dir + "/" + ca + ".key -out " + dir + "/" + ca +
            ".pem -days 2 -subj '/CN=Spider test " + ca + "' -addext basicConstraints=critical,CA:TRUE "
            "-addext keyUsage=critical,keyCertSign,cRLSign") != 0)
      return false;
  }
  // The request comes first and is then signed with the first authority's key; if it fails,
  // signing is skipped. The extensions are given at signing because openssl does not take them
  // over from the request by default.
  return Run("openssl req " + key + " -keyout " + dir + "/server.key -out " + dir + "/server.csr -subj /CN=localhost") == 0 &&
         Run("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
             "/ca.key -CAcreateserial -days 2 -out " + dir + "/server.pem -extfile " + dir + "/server.ext") == 0;
}

struct Fetched {
  engine::HttpStatus status = engine::HttpStatus::Running;
  long code = 0;
  std::string body, error;
};

Fetched Fetch(engine::HttpClient& http, engine::HttpRequest request) {
  // The transfer's own limit of 20 seconds is shorter than the 30 of the loop below, so a stalled
  // transfer should normally end with its own error and not be abandoned.
  request.timeoutSeconds = 20;
  auto transfer = http.Send(std::move(request));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!transfer->IsDone() && std::chrono::steady_clock::now() < deadline) {
    // The transfer is driven from this thread, so the loop has to keep stepping the client as well
    // as wait.
    http.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // If the loop's deadline passed first, this is the unfinished state, which the callers' checks
  // for a status or code then reject.
  return {transfer->Status(), transfer->ResponseCode(), transfer->Body(), transfer->Error()};
}

engine::HttpRequest Request(std::string url, std::vector<std::pair<std::string, std::string>> headers = {},
                            std::string method = "GET", std::string body = {}) {
  engine::HttpRequest r;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.method = std::move(method);
  r.body = std::move(body);
  return r;
}

class TlsProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = fs::temp_directory_path().string() + "/spider-tls-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // nginx's workers run as another user when started as root
    ASSERT_TRUE(fs::exists("/usr/sbin/nginx")) << "nginx is missing: tools/install-deps.sh installs it";
    ASSERT_TRUE(MakeCertificates(dir_)) << "openssl could not make the test certificates";
    // Two server processes on one database, as deployed.
    SpiderServerProcess::Options options;
    // One file for both processes, so a token issued by one is known to the other whichever the
    // proxy picks.
    options.db = dir_ + "/shared.db";
    for (auto& s : servers_) {
      s = std::make_unique<SpiderServerProcess>(options);
      ASSERT_TRUE(s->Start()) << s->Error();
    }

    std::ifstream in(std::string(SPIDER_CONTENT_DIR) + "/server/spider-server-tls.conf");
    std::stringstream text;
    text << in.rdbuf();
    port_ = FreePort();
    std::string conf = text.str();
    conf = Replace(conf, "@LISTEN@", "127.0.0.1:" + std::to_string(port_));
    conf = Replace(conf, "@SERVER_NAME@", "localhost");
    conf = Replace(conf, "@CERT@", dir_ + "/server.pem");
    conf = Replace(conf, "@KEY@", dir_ + "/server.key");
    conf = Replace(conf, "@UPSTREAMS@",
                   "server 127.0.0.1:" + std::to_string(servers_[0]->Port()) + "; server 127.0.0.1:" +
                       std::to_string(servers_[1]->Port()) + ";");
    fs::create_directories(dir_ + "/nginx/tmp");
    std::ofstream(dir_ + "/nginx/nginx.conf") << conf;

    nginx_ = fork();
    if (nginx_ == 0) {
      // Has the kernel kill nginx if the test process dies before TearDown; the setting survives
      // the exec below.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const std::string log = dir_ + "/nginx.log";
      // nginx is told to log to stderr, so sending that to a file lets ReadLog put the reason into
      // a failure message.
      freopen(log.c_str(), "a", stderr);
      const std::string prefix = dir_ + "/nginx/";
      // The configuration name is relative and is resolved against the prefix given with -p.
      execl("/usr/sbin/nginx", "nginx", "-p", prefix.c_str(), "-c", "nginx.conf", "-e", "stderr", nullptr);
      // Reached only if exec fails. _exit leaves without running the exit handlers copied from the
      // test process, and the wait loop sees the child end.
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(port_)) {
      int status = 0;
      // With WNOHANG, waitpid returns 0 while nginx runs and its pid once it has ended, so a bad
      // configuration fails at once instead of after 20 seconds. This needs nginx to stay in the
      // foreground.
      ASSERT_NE(waitpid(nginx_, &status, WNOHANG), nginx_) << "nginx exited: " << ReadLog();
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "nginx did not listen: " << ReadLog();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when nginx_ may still be -1. Passing -1 to kill
    // would signal every process this user may signal.
    if (nginx_ > 0) {
      kill(nginx_, SIGTERM);
      waitpid(nginx_, nullptr, 0);
    }
    for (auto& s : servers_) s.reset();
    // The overload with an error code does not throw, so a leftover file cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string ReadLog() {
    std::ifstream in(dir_ + "/nginx.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Url(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(port_) + path;
  }

  std::unique_ptr<SpiderServerProcess> servers_[2];
  std::string dir_;
  int port_ = 0;
  pid_t nginx_ = -1;
};

TEST_F(TlsProxy, TheGameReachesTheServersOnlyThroughAVerifiedCertificate) {
  engine::HttpClient http;
  http.noProxy = true;
  http.caFile = dir_ + "/ca.pem";

  const auto health = Fetch(http, Request(Url("localhost", "/health")));
  ASSERT_EQ(health.status, engine::HttpStatus::Done) << health.error << ReadLog();
  EXPECT_EQ(health.code, 200);
  EXPECT_EQ(json::parse(health.body), (json{{"ok", true}}));

  // A sign-up through the proxy, and the token it gave used on the next request, whichever
  // server process takes it.
  const auto signUp =
      Request(Url("localhost", "/v1/players"), {{"Content-Type", "application/json"}}, "POST", R"({"name":"Ann"})");
  const auto made = Fetch(http, signUp);
  ASSERT_EQ(made.code, 201) << made.body << made.error;
  const auto token = json::parse(made.body)["token"].get<std::string>();
  // Several requests, so that both servers get a chance to be asked for a token that only one of
  // them issued.
  for (int i = 0; i < 4; ++i) {
    const auto me = Fetch(http, Request(Url("localhost", "/v1/me"), {{"Authorization", "Bearer " + token}}));
    EXPECT_EQ(me.code, 200) << me.body;
  }

  // The certificate names localhost, not 127.0.0.1: refused.
  const auto wrongName = Fetch(http, Request(Url("127.0.0.1", "/health")));
  EXPECT_EQ(wrongName.status, engine::HttpStatus::Failed);
  EXPECT_NE(wrongName.error.find("SSL"), std::string::npos) << wrongName.error;

  // An authority that did not sign the certificate: refused.
  engine::HttpClient stranger;
  // Same address and host name as the successful request; only the trusted authority differs.
  stranger.noProxy = true;
  stranger.caFile = dir_ + "/other-ca.pem";
  const auto unknown = Fetch(stranger, Request(Url("localhost", "/health")));
  EXPECT_EQ(unknown.status, engine::HttpStatus::Failed);
  EXPECT_NE(unknown.error.find("SSL"), std::string::npos) << unknown.error;
}

TEST_F(TlsProxy, TheAuthorityCanBeGivenThroughTheEnvironment) {
  // The variable is set only while the client is constructed, so this passes only if the
  // constructor reads it. Unsetting it right after keeps it from the second client and from later
  // tests.
  setenv(engine::HttpClient::kCaFileEnvironment, (dir_ + "/ca.pem").c_str(), 1);
  engine::HttpClient http;
  unsetenv(engine::HttpClient::kCaFileEnvironment);
  http.noProxy = true;
  EXPECT_EQ(Fetch(http, Request(Url("localhost", "/health"))).code, 200);

  engine::HttpClient without;  // the system's authorities only: ours is not among them
  without.noProxy = true;
  EXPECT_EQ(Fetch(without, Request(Url("localhost", "/health"))).status, engine::HttpStatus::Failed);
}

}  // namespace
}  // namespace spider::server::testing
