/*
 * Turns a save file's content into record text, or gives the reason why it holds none; reading the
 * file and decoding it are separate steps, so text already in memory can be decoded too.
 */
#include "profile/local_persistent_service.h"

#include "profile/fast_json.h"

namespace spider {

const char* LoadSourceName(LoadSource source) {
  switch (source) {
    case LoadSource::Main:
      return "file";
    case LoadSource::Backup:
      return "backup";
    case LoadSource::Fresh:
      return "fresh";
    case LoadSource::None:
      break;
  }
  return "none";
}

// The reason must point to a string, as failures write to it unchecked.
std::optional<std::string> DecodeRecordText(std::string fileText, const EncryptionUtil* crypto, std::string* reason,
                                            bool* untagged) {
  if (fileText.empty()) {
    *reason = "is empty";
    return std::nullopt;
  }
  // Must come before the text is moved and opened. Base64 has no ".", so its absence marks a file
  // without a tag.
  if (untagged) *untagged = crypto && fileText.find(EncryptionUtil::kTagSeparator) == std::string::npos;
  std::optional<std::string> text = std::move(fileText);
  if (crypto) {
    text = crypto->Open(*text, reason);
    if (!text) return std::nullopt;
  }
  if (text->empty() || *text == "null") {
    *reason = "holds no record";
    return std::nullopt;
  }
  // Checked after decryption, since the encrypted form is plain ASCII and would tell nothing about
  // the record.
  if (!IsValidUtf8(*text)) {
    *reason = "is not valid UTF-8";
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> ReadRecordText(const std::filesystem::path& path, const EncryptionUtil* crypto,
                                          std::string* reason, bool* untagged) {
  std::string error;
  auto text = ReadWholeFile(path, &error);
  if (!text) {
    *reason = "cannot be read (" + error + ")";
    return std::nullopt;
  }
  return DecodeRecordText(std::move(*text), crypto, reason, untagged);
}

}  // namespace spider
