#include "profile/encryption_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "golden_crypto.h"

namespace spider {
namespace {


TEST(EncryptionUtilTest, FreshIvEveryTimeAndBothDecrypt) {
  const std::string text = "{\"Level\":3,\"Name\":\"Xin chào\"}";
  const std::string a = test::GoldenCrypto().Encrypt(text), b = test::GoldenCrypto().Encrypt(text);
  EXPECT_NE(a, b);
  EXPECT_EQ(test::GoldenCrypto().Decrypt(a), text);
  EXPECT_EQ(test::GoldenCrypto().Decrypt(b), text);
  // IV + one padded block for 31 bytes, in Base64 with padding and no line breaks.
  EXPECT_EQ(a.size(), 4 * ((16 + 32 + 2) / 3));
  EXPECT_EQ(a.find_first_of("\r\n"), std::string::npos);
  // Exactly one block of text still gets a whole block of padding.
  EXPECT_EQ(Base64Decode(test::GoldenCrypto().Encrypt(std::string(16, 'x')))->size(), 48u);
}

TEST(EncryptionUtilTest, BadCipherTextsDecryptToNothing) {
  const std::string good = test::GoldenCrypto().Encrypt("hello");
  const EncryptionUtil other(std::string(32, 'k'));
  std::string flipped = *Base64Decode(good);
  flipped.back() ^= 0x55;
  const std::string cases[] = {
      "",                                       // empty
      "not base64!",                            // bad characters
      Base64Encode(std::string(15, 'a')),       // shorter than an IV
      Base64Encode(std::string(16, 'a')),       // an IV and nothing
      Base64Encode(std::string(16 + 20, 'a')),  // not whole blocks
      Base64Encode(flipped),                    // bad padding after a flipped byte
      good.substr(0, good.size() - 4),          // cut short
  };
  for (const auto& text : cases) EXPECT_FALSE(test::GoldenCrypto().Decrypt(text)) << text;
  // The wrong key fails on the padding (almost always; this IV is fixed by the text).
  EXPECT_NE(other.Decrypt(good), std::optional<std::string>("hello"));
}

TEST(EncryptionUtilTest, RefusesEmptyTextAndWrongKeySizes) {
  EXPECT_THROW(test::GoldenCrypto().Encrypt(""), std::invalid_argument);
  EXPECT_THROW(EncryptionUtil("short"), std::invalid_argument);
  EXPECT_THROW(EncryptionUtil(std::string(33, 'k')), std::invalid_argument);
}

TEST(EncryptionUtilTest, ByteOrderMarkIsSkippedOnDecrypt) {
  EXPECT_EQ(test::GoldenCrypto().Decrypt(test::GoldenCrypto().Encrypt("\xEF\xBB\xBF{}")), "{}");
}

TEST(EncryptionUtilTest, PassPhraseSettingTakesOnlyA32ByteOverride) {
  ::setenv("SPIDER_SAVE_PASSPHRASE", "0123456789abcdef0123456789abcdef", 1);
  std::string warning;
  EXPECT_EQ(EncryptionUtil::PassPhraseSetting(&warning), "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(warning.empty());
  ::setenv("SPIDER_SAVE_PASSPHRASE", "too short", 1);
  const std::string fallback = EncryptionUtil::PassPhraseSetting(&warning);
  EXPECT_FALSE(warning.empty());
  EXPECT_EQ(fallback.size(), 32u);
  ::unsetenv("SPIDER_SAVE_PASSPHRASE");
  EXPECT_EQ(EncryptionUtil::PassPhraseSetting(), fallback);
}

}  // namespace
}  // namespace spider
