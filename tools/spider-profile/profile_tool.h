#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "profile/encryption_util.h"

namespace spider::tool {

// Which save file a command reads: "profile", "daily" or a path.
std::filesystem::path SaveFileOf(const std::filesystem::path& dataFolder, const std::string& which);

// Each answers the exit code: 0 done, 1 the files do not load, 2 bad input.
int Dump(const std::filesystem::path& file, const EncryptionUtil& crypto, bool pretty, std::ostream& out,
         std::ostream& err);
// Read-only: says for both files whether they load and from which copy.
int Check(const std::filesystem::path& dataFolder, const EncryptionUtil& crypto, std::ostream& out);
int Encrypt(const std::filesystem::path& input, const std::filesystem::path& output, const EncryptionUtil& crypto,
            std::ostream& err);

}  // namespace spider::tool
