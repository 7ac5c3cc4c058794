/*
 * Creates a private PostgreSQL server for tests, or adopts a running one, and hands out new
 * databases on it. Starting finds the server programs, makes a temp folder, runs initdb there,
 * then launches the postmaster and polls it until it answers. The admin address is the shared
 * state that marks the cluster as usable: database creation connects through it and derives each
 * new address from it. Stopping ends a postmaster started here before its folder is deleted.
 */
#include "support/postgres_cluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace spider::testing {
namespace {

namespace fs = std::filesystem;

// A non-empty SPIDER_PG_BINDIR is taken as it is. Otherwise the folder whose path sorts last as
// text wins among those holding initdb, so 16 beats 15. If the parent folder can't be read, the
// error code ends the loop and the answer is empty.
std::string BinDir() {
  if (const char* env = std::getenv("SPIDER_PG_BINDIR"); env && *env) return env;
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() > best) best = entry.path().string();
  }
  return best.empty() ? std::string() : best + "/bin";
}

// Root may not run PostgreSQL: the programs run as "postgres" then.
std::vector<std::string> AsPostgresUser(std::vector<std::string> command) {
  if (geteuid() != 0) return command;
  // Changing the user clears the parent-death signal that Spawn sets in the child, so setpriv has
  // to set it again after the switch. Without that, the postmaster could outlive a test run as
  // root.
  std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--reuid=postgres", "--regid=postgres", "--clear-groups",
                                      "--pdeathsig", "KILL", "--"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

// Starts the command with its output appended to the log file and returns without waiting. execv
// does no PATH search, so the first element must be a path to the program. If it can't be run, the
// child exits with 127, which WaitExit then reports.
pid_t Spawn(const std::vector<std::string>& command, const std::string& logFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (FILE* log = std::fopen(logFile.c_str(), "a")) {
      dup2(fileno(log), STDOUT_FILENO);
      dup2(fileno(log), STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (auto c : command) argv.push_back(strdup(c.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    _exit(127);
  }
  return pid;
}

// Answers -1 both when the wait fails and when a signal ended the process, so 0 means a normal,
// successful exit.
int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps slashes so that socket folders stay readable in an address; a space (0x20) becomes %20.
// Reading the bytes as unsigned keeps isalnum and the table index in range for bytes above 127.
std::string PercentEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

PostgresCluster::~PostgresCluster() { Stop(); }

bool PostgresCluster::Start(Options options) {
  const std::string bin = BinDir();
  if (bin.empty()) {
    error_ = "no PostgreSQL server programs under /usr/lib/postgresql (apt-get install postgresql)";
    return false;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spider-pg-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs the string's own writable
  // buffer.
  if (!mkdtemp(pattern.data())) {
    error_ = "no temp folder";
    return false;
  }
  // Set before the later steps can fail, so that Stop also removes the folder of a half-finished
  // start.
  dir_ = pattern;
  // mkdtemp gives the folder to root with access for the owner alone; the postgres user must own
  // it to create the data and the socket inside.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      error_ = "no \"postgres\" user to run PostgreSQL as";
      return false;
    }
  }
  const std::string data = dir_ + "/data";
  const int init = WaitExit(Spawn(AsPostgresUser({bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-N",
                                                  "-E", "UTF8", "--locale=C"}),
                                  dir_ + "/initdb.log"));
  if (init != 0) {
    error_ = "initdb failed (" + std::to_string(init) + "): " + ReadFile(dir_ + "/initdb.log");
    return false;
  }
  options_ = options;
  return StartPostmaster();
}

bool PostgresCluster::StartPostmaster() {
  const std::string log = dir_ + "/log";
  postmaster_ = Spawn(AsPostgresUser({BinDir() + "/postgres", "-D", dir_ + "/data", "-k", dir_, "-c", "listen_addresses=",
                                      "-c", std::string("fsync=") + (options_.fsync ? "on" : "off"), "-c",
                                      "max_connections=" + std::to_string(options_.maxConnections), "-c",
                                      "shared_buffers=32MB"}),
                      log);
  adminUrl_ = "postgresql:///postgres?host=" + PercentEncode(dir_) + "&user=postgres";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 20 ms for up to 60 seconds. The non-blocking waitpid notices a postmaster that has
  // already exited, so a bad start fails at once with its log.
  while (PQping(adminUrl_.c_str()) != PQPING_OK) {
    int status = 0;
    if (waitpid(postmaster_, &status, WNOHANG) == postmaster_ || std::chrono::steady_clock::now() > deadline) {
      error_ = "postgres did not start: " + ReadFile(log);
      postmaster_ = -1;
      adminUrl_.clear();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool PostgresCluster::Restart() {
  // An adopted server has no process id here, so it can't be restarted through this class.
  if (postmaster_ <= 0) {
    error_ = "not started here";
    return false;
  }
  kill(postmaster_, SIGINT);
  WaitExit(postmaster_);
  postmaster_ = -1;
  return StartPostmaster();
}

// Only the address is stored. Running() becomes true, while Stop merely forgets the address and
// leaves that server alone.
void PostgresCluster::UseExisting(const std::string& adminUrl) { adminUrl_ = adminUrl; }

// Can be called repeatedly, since each part is reset once handled. The postmaster is waited for
// before its data folder is removed from under it.
void PostgresCluster::Stop() {
  if (postmaster_ > 0) {
    kill(postmaster_, SIGINT);  // fast shutdown: clients are disconnected
    WaitExit(postmaster_);
    postmaster_ = -1;
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
  adminUrl_.clear();
}

std::string PostgresCluster::UrlOf(const std::string& database) const {
  // Rebuilt from the admin address's parts, so any form libpq takes works.
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(adminUrl_.c_str(), &err);
  if (!options) {
    PQfreemem(err);
    return {};
  }
  std::string url = "postgresql:///" + database;
  char sep = '?';
  for (auto* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val || std::string(o->keyword) == "dbname") continue;
    url += sep + std::string(o->keyword) + "=" + PercentEncode(o->val);
    sep = '&';
  }
  PQconninfoFree(options);
  return url;
}

std::string PostgresCluster::CreateDatabase() {
  if (!Running()) {
    error_ = "no cluster";
    return {};
  }
  // Names differ between processes (pid) and within one (a counter); a name already taken
  // by an earlier run's leftovers is skipped.
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(adminUrl_.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    error_ = PQerrorMessage(conn.get());
    return {};
  }
  // Any failure moves on to the next number, not just a taken name. After 100 failures the answer
  // is empty and error_ holds the last server message.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Process 4711 starts with spider_t4711_1. The counter is kept across calls, so one cluster
    // object doesn't try the same name twice.
    const std::string name = "spider_t" + std::to_string(getpid()) + "_" + std::to_string(++created_);
    // The name is made of digits and letters above, never of outside text.
    PGresult* r = PQexec(conn.get(), ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    error_ = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (ok) return UrlOf(name);
  }
  return {};
}

// The start is tried once per process. After a failure later callers get the same cluster with
// Running() false and don't repeat the slow attempt.
PostgresCluster& PostgresCluster::ForTests() {
  static PostgresCluster cluster;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (const char* url = std::getenv("SPIDER_TEST_PG_URL"); url && *url)
      cluster.UseExisting(url);
    else
      cluster.Start();
  }
  return cluster;
}

}  // namespace spider::testing
