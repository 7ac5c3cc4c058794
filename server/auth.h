#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spider::server {

// A player's credentials: the id is public, the secret is shown once at sign-up and only its
// SHA-256 is kept.
struct NewCredentials {
  std::string playerId;
  std::string secret;       // 43 characters of base64url (32 random bytes)
  std::string secretSha256; // hex
};
NewCredentials MakeCredentials();

std::string Sha256Hex(std::string_view text);
// Compares two hashes in time independent of where they differ.
bool SameHash(std::string_view a, std::string_view b);

struct BearerToken {
  std::string playerId;
  std::string secret;
};
// "Bearer <playerId>.<secret>" with both parts of the right form, else nothing.
std::optional<BearerToken> ParseBearer(std::string_view header);

}  // namespace spider::server
