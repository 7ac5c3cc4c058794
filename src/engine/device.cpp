/*
 * Answers the game's questions about its host: an identifier, the local time, whether a network
 * interface is up, and opening a web address. UniqueIdentifier takes the system's machine id, or
 * else text kept in the caller's folder, and passes it through IdentifierFrom on each path, so
 * callers get only the keyed hash. Nothing is cached in memory between calls.
 */
#include "engine/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "base/log.h"
#include "engine/data_folders.h"

extern char** environ;

namespace spider::engine {
namespace {

constexpr std::string_view kAppKey = "spider-solitaire/device-id/v1";

// Zero-padded, so the length is fixed: 16 random bytes give the 32 characters that
// UniqueIdentifier's size test asks for.
std::string Hex(const unsigned char* data, size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) out += fmt::format("{:02x}", data[i]);
  return out;
}

std::string ReadMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id)) {
      while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
      // A missing, empty or short id moves on to the next path; an empty result sends
      // UniqueIdentifier to its fallback.
      if (id.size() >= 16) return id;
    }
  }
  return {};
}

}  // namespace

std::string Device::IdentifierFrom(std::string_view machineId) {
  unsigned char out[32];
  unsigned int length = 0;
  HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
       reinterpret_cast<const unsigned char*>(kAppKey.data()), kAppKey.size(), out, &length);
  return Hex(out, length);
}

std::string Device::UniqueIdentifier(const std::filesystem::path& fallbackFolder) {
  std::string machine = ReadMachineId();
  if (machine.empty()) {
    const auto file = fallbackFolder / "device-id";
    if (auto bytes = DataFolders::ReadFile(file, DataFolders::kMaxPlayerFileBytes); bytes && bytes->size() >= 32) {
      machine.assign(bytes->begin(), bytes->end());
    } else {
      unsigned char random[16];
      // Nothing is written here, so a later call can still make and keep a random id.
      if (RAND_bytes(random, sizeof random) != 1) return IdentifierFrom("unknown-machine");
      machine = Hex(random, sizeof random);
      DataFolders::WriteFile(file, machine);
    }
  }
  return IdentifierFrom(machine);
}

LocalDateTime Device::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so December arrives as 11 and leaves as 12.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

bool Device::IsNetworkReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // ifa_addr can be null for an interface without an address, so it is tested before its family
    // is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

bool Device::OpenUrl(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  const bool clean = url.find_first_of(" \t\r\n\"'") == std::string::npos;
  if (!web || !clean) {
    LogWarning("device: refused to open '{}'", url);
    return false;
  }
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // Returns an error number rather than -1. Success means only that the opener started; its exit
  // status is not looked at.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    LogWarning("device: cannot start xdg-open");
    return false;
  }
  // Reap the opener off the frame loop so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace spider::engine
