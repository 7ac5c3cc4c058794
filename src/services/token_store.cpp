/*
 * Keeps one player's sign-in on disk as sealed JSON. Save builds the JSON, seals it with the pass
 * phrase, writes it to a temporary file and renames that over the real one; Load goes the other
 * way and gives nullopt for whatever it cannot read, open or parse. No sign-in is cached here, so
 * each Load reads the file again.
 */
#include "services/token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/json_input.h"
#include "base/log.h"
#include "profile/atomic_file.h"
#include "profile/encryption_util.h"

namespace spider::services {

namespace fs = std::filesystem;

TokenStore::TokenStore(fs::path folder, std::string passPhrase) : folder_(std::move(folder)), passPhrase_(std::move(passPhrase)) {}

std::optional<PlayerCredentials> TokenStore::Load() const {
  std::error_code ec;
  if (!fs::exists(Path(), ec)) return std::nullopt;
  // A file others can read is not trusted to be ours alone: it is narrowed first.
  const auto perms = fs::status(Path(), ec).permissions();
  if (!ec && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
    LogWarning("services: the sign-in file could be read by others; narrowed to its owner");
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  auto text = ReadWholeFile(Path(), nullptr, 16 << 10);
  if (!text) return std::nullopt;
  try {
    EncryptionUtil crypto(passPhrase_);
    std::string why;
    auto plain = crypto.Open(*text, &why);
    if (!plain) {
      LogWarning("services: the sign-in file cannot be opened ({}); a new sign-in follows", why);
      return std::nullopt;
    }
    auto j = ParseJsonInput(*plain);
    if (!j || !j->is_object()) return std::nullopt;
    // A missing key gives an empty string, but a key holding another type, such as a number, makes
    // value() throw and ends in the catch below.
    PlayerCredentials c{j->value("playerId", std::string()), j->value("token", std::string()), j->value("name", std::string())};
    if (c.playerId.empty() || c.token.empty()) return std::nullopt;
    return c;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool TokenStore::Save(const PlayerCredentials& c) const {
  std::string sealed;
  try {
    sealed = EncryptionUtil(passPhrase_).Seal(nlohmann::json{{"playerId", c.playerId}, {"token", c.token}, {"name", c.name}}.dump());
  } catch (const std::exception&) {
    LogError("services: the sign-in cannot be sealed; it is not kept");
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Sits beside the real file, since rename cannot cross filesystems.
  const fs::path temp = Path().string() + ".tmp";
  // Created 0600 from the start: there is no moment in which others may read it.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    LogError("services: cannot write the sign-in file");
    return false;
  }
  ::fchmod(fd, 0600);
  bool ok = ::write(fd, sealed.data(), sealed.size()) == static_cast<ssize_t>(sealed.size());
  // fsync stands first in the condition so that it runs even after a short write; the data must be
  // on disk before the rename makes it the current file.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  // The rename replaces the old file in one step, so a failure before it leaves the previous
  // sign-in intact.
  if (!ok || std::rename(temp.c_str(), Path().c_str()) != 0) {
    fs::remove(temp, ec);
    LogError("services: cannot write the sign-in file");
    return false;
  }
  return true;
}

void TokenStore::Clear() const {
  std::error_code ec;
  fs::remove(Path(), ec);
}

}  // namespace spider::services
