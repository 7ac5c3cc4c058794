#pragma once

#include "profile/encryption_util.h"

namespace spider::test {

// The cipher of the golden files, and of every save these tests write or damage.
inline const EncryptionUtil& GoldenCrypto() {
  static const EncryptionUtil crypto(SPIDER_GOLDEN_PASSPHRASE);
  return crypto;
}

}  // namespace spider::test
