#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace spider::engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 Sunday
};

// Facts about the machine the game runs on.
class Device {
 public:
  // A stable identifier of this machine for this game: HMAC-SHA256 of the machine id keyed
  // for the game, so the raw machine id never leaves the machine. Without a machine id a
  // random one is made once and kept in `fallbackFolder`.
  static std::string UniqueIdentifier(const std::filesystem::path& fallbackFolder);
  // The same derivation from a given machine id (tests; lower-case hex, 64 digits).
  static std::string IdentifierFrom(std::string_view machineId);

  static LocalDateTime Now();
  // Some interface other than loopback is up with an address. Says nothing about a server.
  static bool IsNetworkReachable();
  // Opens an http(s) address with the desktop's opener (xdg-open), started directly without a
  // shell; any other address is refused. False when it could not be started.
  static bool OpenUrl(const std::string& url);
};

}  // namespace spider::engine
