/*
 * Turns save text into encrypted, Base64-coded text and back. Seal runs EncryptBytes, encodes the
 * result and appends a tag over the same raw bytes; Open splits at the separator, checks the tag
 * and then decrypts. Encrypt and Decrypt do the same without a tag. Damaged input gives none,
 * while a failing library call during encryption or tagging throws. Both keys are set in the
 * constructor and the methods only read them.
 */
#include "profile/encryption_util.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace spider {

namespace {
// Lets unique_ptr free the context on every way out, including the throws in EncryptBytes.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
// Chosen for a non-const string that is to be written into; a const string such as key_ in a const
// method converts to string_view and takes the overload above.
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }
}  // namespace

namespace {
// Appends the Base64 of bytes to text, which needs no room beyond what reserve gave it.
void AppendBase64(std::string& text, std::string_view bytes) {
  // By table rather than EVP_EncodeBlock, which costs a fifth of a profile save.
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Two output characters per 12 bits.
  static const auto kPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    // Entry 1000 is "Po": 1000 >> 6 is 15, a "P", and 1000 & 63 is 40, an "o".
    for (int v = 0; v < 4096; ++v) pairs[v] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
    return pairs;
  }();
  const size_t start = text.size();
  // Filling with "=" up front means the tail below writes just its real characters and the padding
  // is already there.
  text.resize(start + 4 * ((bytes.size() + 2) / 3), '=');
  const auto* in = Bytes(bytes);
  char* out = text.data() + start;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, out += 4) {
    // "Man" is 0x4D616E: the upper 12 bits, 0x4D6, give "TW" and the lower 12, 0x16E, give "Fu".
    const uint32_t v = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    std::memcpy(out, kPairs[v >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[v & 0xFFF].data(), 2);
  }
  // One or two bytes are left over. A lone "M" gives "TQ" and keeps "=="; two bytes give three
  // characters and keep one "=".
  if (const size_t rest = bytes.size() - i) {
    const uint32_t v = uint32_t{in[i]} << 16 | (rest > 1 ? uint32_t{in[i + 1]} << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[v >> 12 & 63];
    if (rest > 1) out[2] = kAlphabet[v >> 6 & 63];
  }
}

// Rounds up to whole groups of three: 48 bytes take 64 characters, 49 take 68.
size_t Base64Size(size_t bytes) { return 4 * ((bytes + 2) / 3); }
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve(Base64Size(bytes.size()));
  AppendBase64(text, bytes);
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  // An empty text counts as damaged, as does one that is not made of whole groups of four.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string bytes(text.size() / 4 * 3, '\0');
  const int written = EVP_DecodeBlock(Bytes(bytes), Bytes(text), static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // The decoder counts the "=" padding as data bytes.
  size_t padding = 0;
  // "TQ==" decodes to 3 bytes, of which the two "=" account for 2, leaving the single "M".
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  bytes.resize(static_cast<size_t>(written) - padding);
  return bytes;
}

namespace {
std::string HmacSha256(std::string_view key, std::string_view data) {
  std::string tag(EncryptionUtil::kTagSize, '\0');
  unsigned int length = 0;
  // The call must succeed and fill the whole tag; a shorter one would leave zero bytes at its end.
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), Bytes(data), data.size(), Bytes(tag), &length) ||
      length != tag.size())
    throw std::runtime_error("HMAC failed");
  return tag;
}
}  // namespace

EncryptionUtil::EncryptionUtil(std::string passPhrase) : key_(std::move(passPhrase)) {
  if (key_.size() != kKeySize) throw std::invalid_argument("the save pass phrase must be 32 bytes");
  // Derived after the size check, so the cipher and the tag each work with a key of their own.
  macKey_ = HmacSha256(key_, kMacLabel);
}

std::string EncryptionUtil::Tag(std::string_view ivAndCipherText) const {
  return HmacSha256(macKey_, ivAndCipherText);
}

std::string EncryptionUtil::PassPhraseSetting(std::string* warning) {
  // An unset or empty variable falls through to the build's value without a warning. The length is
  // counted in bytes, so an accented letter in UTF-8 counts as two.
  if (const char* value = std::getenv("SPIDER_SAVE_PASSPHRASE"); value && *value) {
    if (std::string_view(value).size() == kKeySize) return value;
    if (warning) *warning = "SPIDER_SAVE_PASSPHRASE is not 32 bytes long; the built-in pass phrase is used";
  }
  return SPIDER_SAVE_PASSPHRASE_DEFAULT;
}

std::string EncryptionUtil::Encrypt(std::string_view plainText) const {
  const Buffer data = EncryptBytes(plainText);
  return Base64Encode(data.View());
}

EncryptionUtil::Buffer EncryptionUtil::EncryptBytes(std::string_view plainText) const {
  if (plainText.empty()) throw std::invalid_argument("plainText");
  // Not zero-filled first: a save's buffer is a few hundred kilobytes, all overwritten.
  Buffer buffer{std::make_unique_for_overwrite<char[]>(kIvSize + plainText.size() + kIvSize), 0};
  // The buffer holds the IV, the text and up to one block of padding. A text of 20 bytes gets 52
  // bytes of room and fills 48: 16 for the IV and 32 of ciphertext.
  auto* out = reinterpret_cast<unsigned char*>(buffer.bytes.get());
  // The IV is written straight to the front of the buffer, where the cipher setup below reads it
  // and DecryptBytes looks for it.
  if (RAND_bytes(out, static_cast<int>(kIvSize)) != 1) throw std::runtime_error("no random bytes for the IV");
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0, tail = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key_), out) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out + kIvSize, &length, Bytes(plainText), static_cast<int>(plainText.size())) !=
          1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + kIvSize + length, &tail) != 1)
    throw std::runtime_error("encryption failed");
  // Update and Final together tell the ciphertext's length, which is less than the room set aside
  // unless the text fills whole blocks.
  buffer.size = kIvSize + static_cast<size_t>(length + tail);
  return buffer;
}

// Takes the form made by Encrypt. A sealed text gives none, since the separator makes its length
// one more than a multiple of four.
std::optional<std::string> EncryptionUtil::Decrypt(std::string_view cipherText) const {
  auto data = Base64Decode(cipherText);
  if (!data) return std::nullopt;
  return DecryptBytes(*data);
}

std::string EncryptionUtil::Seal(std::string_view plainText) const {
  const Buffer data = EncryptBytes(plainText);
  std::string text;
  // Reserved in full so that neither append reallocates: 48 bytes of data take 64 + 1 + 44 = 109
  // characters.
  text.reserve(Base64Size(data.size) + 1 + Base64Size(kTagSize));
  AppendBase64(text, data.View());
  text += kTagSeparator;
  AppendBase64(text, Tag(data.View()));
  return text;
}

std::optional<std::string> EncryptionUtil::Open(std::string_view sealedText, std::string* why) const {
  const auto fail = [&](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // "." is not in the Base64 alphabet, so the first one found ends the data part. Without one,
  // substr takes the whole text.
  const size_t separator = sealedText.find(kTagSeparator);
  auto data = Base64Decode(sealedText.substr(0, separator));
  if (!data) return fail("cannot be decrypted");
  if (separator != std::string_view::npos) {
    const auto tag = Base64Decode(sealedText.substr(separator + 1));
    // The size is checked first because the comparison below reads kTagSize bytes from both sides.
    if (!tag || tag->size() != kTagSize) return fail("has a damaged integrity tag");
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how
    // much of a tag matched.
    if (CRYPTO_memcmp(tag->data(), Tag(*data).data(), kTagSize) != 0) return fail("fails its integrity check");
  }
  auto plain = DecryptBytes(*data);
  if (!plain) return fail("cannot be decrypted");
  return plain;
}

std::optional<std::string> EncryptionUtil::DecryptBytes(std::string_view data) const {
  // PKCS#7 adds at least one byte, so even the shortest text fills one block after the IV: 32
  // bytes is the minimum.
  if (data.size() < 2 * kIvSize || (data.size() - kIvSize) % kIvSize != 0) return std::nullopt;
  const std::string_view body = data.substr(kIvSize);
  // One block more than the input, the room that OpenSSL asks for when decrypting with padding.
  std::string plain(body.size() + kIvSize, '\0');
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0, tail = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key_), Bytes(data)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), Bytes(plain), &length, Bytes(body), static_cast<int>(body.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + length, &tail) != 1)
    return std::nullopt;
  plain.resize(static_cast<size_t>(length + tail));
  // Drops a UTF-8 byte order mark, which a JSON parser would not take as the start of a value.
  if (plain.compare(0, 3, "\xEF\xBB\xBF") == 0) plain.erase(0, 3);
  return plain;
}

}  // namespace spider
