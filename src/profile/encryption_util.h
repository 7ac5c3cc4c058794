#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace spider {

// AES-256-CBC with PKCS#7 padding and a fresh random IV per text; the encrypted form is the
// Base64 of the IV followed by the ciphertext. The key is the 32-byte pass phrase.
//
// CBC alone lets a changed byte decrypt to other valid text, so the save files are sealed:
// the encrypted form, a ".", and the Base64 of an HMAC-SHA256 over the IV and ciphertext,
// keyed with HMAC-SHA256(pass phrase, kMacLabel). A file without the "." predates the tag
// and is read as before.
class EncryptionUtil {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kIvSize = 16;
  static constexpr size_t kTagSize = 32;
  static constexpr char kTagSeparator = '.';
  static constexpr const char* kMacLabel = "spider save file integrity key 1";

  // Throws std::invalid_argument when the pass phrase is not 32 bytes.
  explicit EncryptionUtil(std::string passPhrase);

  // The pass phrase setting: the environment's SPIDER_SAVE_PASSPHRASE when it is 32 bytes,
  // else the build's value; a rejected override is told in warning.
  static std::string PassPhraseSetting(std::string* warning = nullptr);

  // Throws std::invalid_argument("plainText") for an empty text.
  std::string Encrypt(std::string_view plainText) const;
  // None when the text is not Base64 of an IV and whole blocks, or the padding is wrong.
  std::optional<std::string> Decrypt(std::string_view cipherText) const;

  // The encrypted form with its tag.
  std::string Seal(std::string_view plainText) const;
  // Checks the tag when there is one, then decrypts; none when the text is damaged, with
  // the reason in why.
  std::optional<std::string> Open(std::string_view sealedText, std::string* why = nullptr) const;

  const std::string& KEY() const { return key_; }

 private:
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    size_t size;
    std::string_view View() const { return {bytes.get(), size}; }
  };
  // The IV and the ciphertext.
  Buffer EncryptBytes(std::string_view plainText) const;
  std::string Tag(std::string_view ivAndCipherText) const;
  std::optional<std::string> DecryptBytes(std::string_view ivAndCipherText) const;

  std::string key_;
  std::string macKey_;  // derived from the pass phrase, never stored
};

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace spider
