#include "profile/local_persistent_service.h"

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

std::optional<std::string> ReadRecordText(const std::filesystem::path& path, const EncryptionUtil* crypto,
                                          std::string* reason) {
  std::string error;
  auto text = ReadWholeFile(path, &error);
  if (!text) {
    *reason = "cannot be read (" + error + ")";
    return std::nullopt;
  }
  if (text->empty()) {
    *reason = "is empty";
    return std::nullopt;
  }
  if (crypto) {
    text = crypto->Decrypt(*text);
    if (!text) {
      *reason = "cannot be decrypted";
      return std::nullopt;
    }
  }
  if (text->empty() || *text == "null") {
    *reason = "holds no record";
    return std::nullopt;
  }
  return text;
}

}  // namespace spider
