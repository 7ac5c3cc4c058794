#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace spider::services {

// The sign-in of this player with the game's server: the token is a secret. It is kept
// sealed (encrypted and tagged with the pass phrase setting) in a file only the player can
// read (mode 0600), and never written to the log.
struct PlayerCredentials {
  std::string playerId, token, name;
};

class TokenStore {
 public:
  static constexpr const char* kFileName = "player-token";
  TokenStore(std::filesystem::path folder, std::string passPhrase);

  std::optional<PlayerCredentials> Load() const;
  bool Save(const PlayerCredentials& credentials) const;
  void Clear() const;
  std::filesystem::path Path() const { return folder_ / kFileName; }

 private:
  std::filesystem::path folder_;
  std::string passPhrase_;
};

}  // namespace spider::services
