#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spider {

// AES-256-CBC with PKCS#7 padding and a fresh random IV per text; the file form is the
// Base64 of the IV followed by the ciphertext. The key is the 32-byte pass phrase.
class EncryptionUtil {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kIvSize = 16;

  // Throws std::invalid_argument when the pass phrase is not 32 bytes.
  explicit EncryptionUtil(std::string passPhrase);

  // The pass phrase setting: the environment's SPIDER_SAVE_PASSPHRASE when it is 32 bytes,
  // else the build's value; a rejected override is told in warning.
  static std::string PassPhraseSetting(std::string* warning = nullptr);

  // Throws std::invalid_argument("plainText") for an empty text.
  std::string Encrypt(std::string_view plainText) const;
  // None when the text is not Base64 of an IV and whole blocks, or the padding is wrong.
  std::optional<std::string> Decrypt(std::string_view cipherText) const;

  const std::string& KEY() const { return key_; }

 private:
  std::string key_;
};

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace spider
