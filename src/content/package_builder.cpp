/*
 * Packs folders into content packages and writes packages to disk. AddFolder turns files into
 * entries, and BuildResourceArchive filters those into one plain archive. BuildServer takes ready
 * packages, records each one's hash and dependencies in a manifest, and writes a scrambled and
 * compressed server copy and, if a packaged folder is set, a copy that is only scrambled. The
 * manifest is itself wrapped in a package and written last.
 */
#include "content/package_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "content/lzma_codec.h"

namespace spider::content::PackageBuilder {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, so a char goes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ReadAll(const fs::path& file, std::vector<uint8_t>* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteAll(const fs::path& file, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened ends here as well, since the failed stream stays failed
  // through the write.
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The same scrambling as the game's: the key's "\" and "/" read as "-", at most 1024 bytes.
void Scramble(std::vector<uint8_t>& bytes, std::string key) {
  for (char& c : key) {
    if (c == '\\' || c == '/') c = '-';
  }
  // The key does not repeat: "bg/bg3" becomes "bg-bg3" and touches no more than the first six
  // bytes. XOR undoes itself, so a second call with the same key restores the bytes.
  const size_t n = std::min({bytes.size(), key.size(), size_t{1024}});
  for (size_t i = 0; i < n; ++i) bytes[i] ^= static_cast<uint8_t>(key[i]);
}

}  // namespace

// Case is ignored, so ".PNG" is a texture too; an unlisted extension falls to Bytes.
PackageAssetKind KindFor(const fs::path& file) {
  const std::string ext = Lower(file.extension().string());
  if (ext == ".json" || ext == ".csv" || ext == ".txt" || ext == ".md") return PackageAssetKind::Text;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return PackageAssetKind::Texture;
  if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") return PackageAssetKind::Audio;
  return PackageAssetKind::Bytes;
}

bool AddFolder(ContentPackage& package, const fs::path& folder, std::string* error) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
    if (item.is_regular_file() && item.path().filename().string()[0] != '.') files.push_back(item.path());
  }
  if (ec) {
    if (error) *error = "cannot list " + folder.string();
    return false;
  }
  // Directory order is unspecified; sorting gives the same files the same entry order on each
  // build.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (file.extension() == ".frames") continue;  // read with its picture
    PackageEntry entry;
    fs::path rel = fs::relative(file, folder);
    // "cards/a.png" is named "cards/a", with forward slashes on every platform.
    entry.name = rel.replace_extension().generic_string();
    entry.kind = KindFor(file);
    if (!ReadAll(file, &entry.data)) {
      if (error) *error = "cannot read " + file.string();
      return false;
    }
    fs::path frames = file;
    frames.replace_extension(".frames");
    if (entry.kind == PackageAssetKind::Texture && fs::exists(frames)) {
      std::vector<uint8_t> table;
      ReadAll(frames, &table);
      entry.kind = PackageAssetKind::SpriteSheet;
      entry.frames.assign(table.begin(), table.end());
    }
    // Kept for the message, as the move below may empty the entry.
    const std::string name = entry.name;
    if (!package.Add(std::move(entry))) {
      if (error) *error = "two files are named " + name + " (names leave out the extension)";
      return false;
    }
  }
  return true;
}

bool BuildResourceArchive(const fs::path& contentFolder, const fs::path& out, std::string* error) {
  ContentPackage all;
  // The whole folder is read before the filter, so a name clash inside a left-out folder still
  // fails the build.
  if (!AddFolder(all, contentFolder, error)) return false;
  ContentPackage archive;
  // Sources of the tools and the server stay out: the game never reads them.
  static const char* const kToolFolders[] = {"solutions", "server", "art"};
  for (const PackageEntry& e : all.Entries()) {
    const fs::path name(e.name);
    if (name.filename() == "README") continue;
    // Just the first part of the path counts: "server/a" is left out, "levels/server/a" stays.
    const std::string top = name.begin() != name.end() ? name.begin()->string() : std::string();
    if (std::find(std::begin(kToolFolders), std::end(kToolFolders), top) != std::end(kToolFolders)) continue;
    archive.Add(e);
  }
  return WriteAll(out, archive.Serialize(), error);
}

std::vector<uint8_t> ServerBytes(const std::vector<uint8_t>& package, const std::string& key) {
  std::vector<uint8_t> bytes = package;
  // Scrambling comes before compression, so a reader must decompress first and unscramble after.
  Scramble(bytes, key);
  return LzmaCodec::Compress(bytes);
}

PackageManifest BuildServer(const std::vector<PackageSource>& packages, const ServerLayout& layout, std::string* error) {
  PackageManifest manifest;
  const fs::path folder = layout.serverFolder / "unc" / layout.platform;
  for (const PackageSource& source : packages) {
    const std::vector<uint8_t> bytes = source.package.Serialize();
    // The hash is taken of the plain serialized bytes, before scrambling and compression; it also
    // names the packaged copy below.
    const Hash128 hash = Hash128::Of(bytes);
    manifest.Set(source.name, {hash, source.dependencies});
    // On a failed write the returned manifest is partial and already lists this package, so
    // callers must look at error rather than at the result.
    if (!WriteAll(folder / (source.name + ".z"), ServerBytes(bytes, source.name), error)) return manifest;
    if (!layout.packagedFolder.empty()) {
      std::vector<uint8_t> scrambled = bytes;
      Scramble(scrambled, source.name);
      if (!WriteAll(layout.packagedFolder / "ab" / hash.ToHex(), scrambled, error)) return manifest;
    }
  }
  const std::string manifestName = layout.group.empty() ? layout.platform : layout.group;
  ContentPackage holder;
  const std::string json = manifest.ToJson();
  holder.Add({PackageManifest::kAssetName, PackageAssetKind::Manifest, std::vector<uint8_t>(json.begin(), json.end()), ""});
  const std::vector<uint8_t> bytes = holder.Serialize();
  if (!WriteAll(folder / (manifestName + ".z"), ServerBytes(bytes, manifestName), error)) return manifest;
  if (!layout.packagedFolder.empty()) {
    std::vector<uint8_t> scrambled = bytes;
    Scramble(scrambled, manifestName);
    // The manifest's copy is filed by name, not by hash like the packages, because their hashes
    // are found inside it.
    WriteAll(layout.packagedFolder / "ab" / manifestName, scrambled, error);
  }
  return manifest;
}

}  // namespace spider::content::PackageBuilder
