/*
 * Exercises the content formats from the bottom up: compressed streams, packages of named assets,
 * the manifest with its hashes, the key scrambling, and the archives built from folders. Most
 * cases make a round trip and then damage the bytes to see them refused. The last one runs the
 * packing tool and undoes its output in the needed order: decompress, unscramble by package name,
 * parse, read the manifest. Cases that touch the disk work under the temporary folder with the
 * process id in the name, so parallel runs don't collide.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "content/content_package.h"
#include "content/lzma_codec.h"
#include "content/package_builder.h"
#include "content/r2_asset_bundle.h"
#include "content/resource_archive.h"
#include "content/resources2.h"

namespace spider::content {
namespace {

// Mixes compressible and incompressible stretches: in each run of 97 positions the first 60 are
// letters cycling through a to g and the other 37 are random bytes. Position 59 gives 59 % 7 = 3,
// so 'd', and position 60 is the first random one. The same size and seed give the same data
// again.
std::vector<uint8_t> Sample(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i % 97 < 60 ? 'a' + i % 7 : random());
  return data;
}

TEST(LzmaCodec, RoundTripsWithTheHeaderOfPropertiesAndLength) {
  // Size 0 matters: an empty input must still produce a header and come back as a present but
  // empty result, not as a refusal.
  for (size_t n : {size_t{0}, size_t{1}, size_t{5000}, size_t{300000}}) {
    const auto data = Sample(n, 7);
    const auto packed = LzmaCodec::Compress(data);
    // Five property bytes and four length bytes make the 9-byte header; stopping here keeps the
    // reads of bytes 5 to 8 in range.
    ASSERT_GE(packed.size(), 9u);
    // The length is little-endian: 300000 is 0x000493E0, stored as E0 93 04 00. The top byte is
    // widened to unsigned before its shift, because shifting a promoted int by 24 could reach the
    // sign bit.
    const uint32_t length = packed[5] | packed[6] << 8 | packed[7] << 16 | static_cast<uint32_t>(packed[8]) << 24;
    EXPECT_EQ(length, n);
    const auto back = LzmaCodec::Decompress(packed);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, data);
  }
}

TEST(LzmaCodec, RefusesTruncatedCorruptedAndImpossibleInput) {
  const auto packed = LzmaCodec::Compress(Sample(100000, 3));
  std::string why;
  // The header is whole here and still states 100000 bytes, so the refusal has to come from the
  // data running out.
  EXPECT_FALSE(LzmaCodec::Decompress(std::span(packed).first(packed.size() / 2), &why));
  EXPECT_FALSE(why.empty());
  // Four bytes can't hold the 9-byte header, so this must fail before any length is read.
  EXPECT_FALSE(LzmaCodec::Decompress(std::span(packed).first(4)));
  auto bad = packed;
  bad[0] = 0xff;  // invalid properties
  EXPECT_FALSE(LzmaCodec::Decompress(bad));
  auto huge = packed;
  // Byte 8 is the top byte of the length, which turns 100000 (0x000186A0) into 0xFF0186A0, over
  // four billion.
  huge[8] = 0xff;  // a 4 GB claim from a small file
  EXPECT_FALSE(LzmaCodec::Decompress(huge));
  auto flipped = packed;
  // Starting at byte 20 leaves the 9-byte header intact, so the stated length stays 100000 and
  // only the compressed data is damaged.
  for (size_t i = 20; i < flipped.size(); i += 50) flipped[i] ^= 0x5a;
  const auto out = LzmaCodec::Decompress(flipped);
  EXPECT_TRUE(!out || out->size() == 100000u);  // either refused or the stated length, never more
}

// A bomb: a few kilobytes per megabyte of output, just past the ceiling.
const std::vector<uint8_t>& Bomb() {
  // Built once on first use and shared by the tests that need it, since compressing more than the
  // ceiling on each call would be slow.
  static const std::vector<uint8_t> bomb = [] {
    std::vector<uint8_t> data(LzmaCodec::kMaxDecodedSize + (1 << 20), 0);
    std::mt19937 random(5);
    // One random byte in every 4096, with zeros between, gives 256 of them per megabyte, so the
    // packed form stays tiny while the decoded length passes the ceiling.
    for (size_t i = 0; i < data.size(); i += 4096) data[i] = static_cast<uint8_t>(random());
    return LzmaCodec::Compress(data);
  }();
  return bomb;
}

TEST(LzmaCodec, AStreamDecodingPastTheCeilingIsRefusedBeforeAnyWork) {
  const auto bomb = Bomb();
  // The packed input itself stays below 1 MiB, so what is refused is the decoded length it states.
  ASSERT_LT(bomb.size(), size_t{1} << 20);
  std::string why;
  EXPECT_FALSE(LzmaCodec::Decompress(bomb, &why));
  EXPECT_NE(why.find("more than the limit"), std::string::npos) << why;
  EXPECT_FALSE(LzmaCodec::Decoder::Start(std::vector<uint8_t>(bomb), &why));
  // A lower bound of the caller's holds the same way.
  const auto small = LzmaCodec::Compress(Sample(5000, 2));
  // The bound is inclusive: 5000 decoded bytes fail against 4999 and pass against 5000.
  EXPECT_FALSE(LzmaCodec::Decompress(small, &why, 4999));
  EXPECT_TRUE(LzmaCodec::Decompress(small, &why, 5000));
}

TEST(LzmaCodec, TheDecoderWorksInSlicesOfBoundedOutput) {
  const auto data = Sample(300000, 9);
  const auto packed = LzmaCodec::Compress(data);
  // The slices cover the extremes: one byte at a time, an ordinary block, and a slice larger than
  // the whole 300000-byte output.
  for (size_t slice : {size_t{1}, size_t{4096}, size_t{1} << 20}) {
    auto decoder = LzmaCodec::Decoder::Start(packed);
    ASSERT_TRUE(decoder);
    size_t steps = 0;
    float before = 0;
    LzmaCodec::Decoder::Status status;
    do {
      status = decoder->Step(slice);
      // Progress is a fraction of the output, so the difference times the size is the number of
      // bytes this step made. The extra 1.0 absorbs float rounding.
      EXPECT_LE((decoder->Progress() - before) * static_cast<float>(data.size()), static_cast<float>(slice) + 1.0f);
      before = decoder->Progress();
      ++steps;
    } while (status == LzmaCodec::Decoder::Status::More && steps < 1000000);
    // The cap of a million steps leaves room for the 300000 or more that one-byte slices need. If
    // a decoder stalls, the loop ends with the status still More and this fails.
    ASSERT_EQ(status, LzmaCodec::Decoder::Status::Done) << decoder->Error() << " slice " << slice;
    // At least this many steps prove the slice bound was kept: 300000 / 4096 = 73. For the largest
    // slice the division gives 0 and asks nothing.
    EXPECT_GE(steps, data.size() / slice) << slice;
    EXPECT_EQ(decoder->Take(), data);
  }
  // A truncated stream ends in a failure after a bounded number of slices, never a hang.
  auto cut = LzmaCodec::Decoder::Start(std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)));
  // Start accepts the cut stream because its header is whole; the missing data only shows once
  // Step runs into the end.
  ASSERT_TRUE(cut);
  LzmaCodec::Decoder::Status status;
  size_t steps = 0;
  while ((status = cut->Step(4096)) == LzmaCodec::Decoder::Status::More) ASSERT_LT(++steps, 1000u);
  EXPECT_EQ(status, LzmaCodec::Decoder::Status::Failed);
  EXPECT_FALSE(cut->Error().empty());
}

TEST(LzmaCodec, TheLoadersDecompressAFileOverFramesAndRefuseABomb) {
  const auto dir = std::filesystem::temp_directory_path() / ("spider-slices-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  // Three full slices and 5 bytes over, so the job needs a fourth frame, which the frame count
  // below checks.
  const auto data = Sample(3 * LzmaCodec::Decoder::kFrameSlice + 5, 4);
  const std::string packed = write("pkg.z", LzmaCodec::Compress(data)), bomb = write("bomb.z", Bomb());
  const std::string out = (dir / "pkg").string(), bombOut = (dir / "bomb").string();
  // A stale file at the output path lets the test see that a refused stream also removes what was
  // there before.
  std::ofstream(bombOut) << "an old copy";
  std::unique_ptr<LzmaCodec::Decoder> job, bombJob;
  int frames = 0;
  bool done = false;
  while (!done && frames < 100) {
    ++frames;
    // The flag is a permit for one slice. The first call below uses it up, so the bomb's call in
    // the same frame gets no turn and returns false.
    Resources2::canDecompress = true;  // what each frame of the loop does
    done = Resources2::DeCompressSlice(job, packed, out);
    EXPECT_FALSE(Resources2::DeCompressSlice(bombJob, bomb, bombOut)) << "one slice a frame";
  }
  EXPECT_EQ(frames, 4);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), data);
  Resources2::canDecompress = true;
  // True means finished, not succeeded: the bomb is refused on its first turn, no job is kept, and
  // the old output is gone.
  EXPECT_TRUE(Resources2::DeCompressSlice(bombJob, bomb, bombOut));  // refused at once
  EXPECT_FALSE(bombJob);
  EXPECT_FALSE(std::filesystem::exists(bombOut));
  // The flag is static and outlives this test, so it is put back to false for the ones that
  // follow.
  Resources2::canDecompress = false;
  std::filesystem::remove_all(dir);
}

TEST(ContentPackage, SerializesNamedTypedAssetsAndParsesThemBack) {
  ContentPackage package;
  ASSERT_TRUE(package.Add({"face", PackageAssetKind::SpriteSheet, {1, 2, 3}, "f3 0 0 2 2\n"}));
  ASSERT_TRUE(package.Add({"notes", PackageAssetKind::Text, {'h', 'i'}, ""}));
  // A name may occur once whatever its kind, and it may not be empty. The count of 2 after parsing
  // shows that the refused entries left nothing behind.
  EXPECT_FALSE(package.Add({"notes", PackageAssetKind::Bytes, {}, ""}));
  EXPECT_FALSE(package.Add({"", PackageAssetKind::Bytes, {}, ""}));
  const auto bytes = package.Serialize();
  const auto back = ContentPackage::Parse(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Entries().size(), 2u);
  EXPECT_EQ(back->Find("face")->kind, PackageAssetKind::SpriteSheet);
  EXPECT_EQ(back->Find("face")->frames, "f3 0 0 2 2\n");
  EXPECT_EQ(back->Find("notes")->data, (std::vector<uint8_t>{'h', 'i'}));
}

TEST(ContentPackage, RefusesEveryTruncationAndBadHeaders) {
  ContentPackage package;
  package.Add({"a", PackageAssetKind::Bytes, std::vector<uint8_t>(40, 9), ""});
  package.Add({"b", PackageAssetKind::Text, {'x'}, ""});
  const auto bytes = package.Serialize();
  // Runs from the empty prefix up to one byte short of the whole, so a cut at any field boundary
  // or inside a field is covered.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(ContentPackage::Parse(std::span(bytes).first(n))) << n;
  }
  auto trailing = bytes;
  // Parsing must use up its input exactly; one byte left over is enough for a refusal.
  trailing.push_back(0);
  EXPECT_FALSE(ContentPackage::Parse(trailing));
  auto kind = bytes;
  // The sum is 12 and depends on what is serialized ahead of this byte, so a layout change moves
  // it. The message check below then notices if some other field was hit.
  kind[4 + 1 + 4 + 2 + 1] = 99;  // first entry's kind
  std::string why;
  EXPECT_FALSE(ContentPackage::Parse(kind, &why));
  EXPECT_NE(why.find("kind"), std::string::npos);
}

TEST(Hash128, HexIsThirtyTwoLowerCaseDigitsAndReadsBack) {
  const auto h = Hash128::Of(std::vector<uint8_t>{1, 2, 3});
  const std::string hex = h.ToHex();
  EXPECT_EQ(hex.size(), 32u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Hash128::FromHex(hex), h);
  EXPECT_FALSE(Hash128::FromHex(hex.substr(1)));
  EXPECT_FALSE(Hash128::FromHex(std::string(31, '0') + "g"));
}

TEST(PackageManifest, KeepsHashesAndDependenciesAndRefusesMalformedJson) {
  PackageManifest m;
  m.Set("card/2", {Hash128{1, 2}, {"common"}});
  const auto back = PackageManifest::FromJson(m.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetHash128("card/2"), (Hash128{1, 2}));
  EXPECT_EQ(back->GetDependencies("card/2"), std::vector<std::string>{"common"});
  EXPECT_FALSE(back->GetHash128("none"));
  // Each text gets a little further before it breaks. The last has a valid 32-digit hash, so only
  // the dependencies, a number instead of a list, can cause its refusal.
  for (const char* bad : {"", "[]", "{}", R"({"packages":{"a":{}}})", R"({"packages":{"a":{"hash":"zz"}}})",
                          R"({"packages":{"a":{"hash":"00000000000000000000000000000001","dependencies":3}}})"}) {
    EXPECT_FALSE(PackageManifest::FromJson(bad)) << bad;
  }
}

TEST(Crypt, PackageBg3UsesKeyWtNx5SoOnlyItsFirstSixBytesChange) {
  std::vector<uint8_t> data(20, 0);
  R2_Crypt(data, "bg/bg3");
  const std::string key = "bg-bg3";
  // XOR with zeros leaves the key itself visible: the package name with its slash turned into a
  // dash. Bytes after the key's sixth are untouched because the key isn't repeated.
  for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], i < 6 ? static_cast<uint8_t>(key[i]) : 0) << i;
  // XOR undoes itself, so the same call both scrambles and restores.
  R2_Crypt(data, "bg/bg3");
  EXPECT_EQ(data, std::vector<uint8_t>(20, 0));
  std::vector<uint8_t> big(3000, 0);
  R2_Crypt(big, std::string(2000, 'k'));
  EXPECT_EQ(big[1023], 'k');
  EXPECT_EQ(big[1024], 0);  // at most 1024 bytes
}

TEST(ResourceArchive, PacksAFolderByPathWithoutExtension) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("spider-archive-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Config");
  fs::create_directories(dir / "ab");
  std::ofstream(dir / "Config" / "SettingConfig.json") << R"({"a":1})";
  std::ofstream(dir / "Config" / "README.md") << "notes";
  std::ofstream(dir / "ab" / "0123") << "raw";
  std::string error;
  ASSERT_TRUE(PackageBuilder::BuildResourceArchive(dir, dir / "out.pak", &error)) << error;
  const auto archive = ResourceArchive::Open(dir / "out.pak");
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Read("Config/SettingConfig"), R"({"a":1})");
  EXPECT_EQ(archive->Read("ab/0123"), "raw");
  EXPECT_FALSE(archive->Read("Config/README"));
  EXPECT_FALSE(archive->Read("Config/SettingConfig.json"));

  // SettingConfig.json and SettingConfig.txt both shorten to Config/SettingConfig, so the build
  // must fail and name the clash instead of picking one.
  std::ofstream(dir / "Config" / "SettingConfig.txt") << "clash";
  EXPECT_FALSE(PackageBuilder::BuildResourceArchive(dir, dir / "out2.pak", &error));
  EXPECT_NE(error.find("Config/SettingConfig"), std::string::npos);
  std::ofstream(dir / "junk.pak") << "not an archive";
  EXPECT_FALSE(ResourceArchive::Open(dir / "junk.pak"));
  EXPECT_FALSE(ResourceArchive::Open(dir / "missing.pak"));
  fs::remove_all(dir);
}

// Assets a parse leaves out stay readable from their file, byte for byte, and cost no memory;
// held ones win a clash, and a file cut short answers nothing rather than wrong bytes.
TEST(ResourceArchive, AssetsLeftInTheFileAreReadFromItWhenAskedFor) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("spider-left-" + std::to_string(::getpid()) + ".pak");
  ContentPackage whole;
  whole.Add({"Config/Table", PackageAssetKind::Text, {'t', '1'}, ""});
  whole.Add({"ab/big", PackageAssetKind::Bytes, Sample(300000, 9), ""});
  whole.Add({"sheet", PackageAssetKind::SpriteSheet, Sample(50, 2), "f 0 0 1 1"});
  whole.Add({"ab/empty", PackageAssetKind::Bytes, {}, ""});
  const auto bytes = whole.Serialize();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  std::vector<PackagePlace> places;
  // The filter answers true for assets to hold in memory. Names under "ab/" get false, so ab/big
  // and ab/empty are listed in places with their offset and size instead.
  auto held = ContentPackage::Parse(bytes, nullptr, [](const std::string& name) { return name.rfind("ab/", 0) != 0; }, &places);
  ASSERT_TRUE(held);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].name, "ab/big");
  EXPECT_EQ(places[0].size, 300000u);
  // The resources' own table of the same name wins over the file's.
  ContentPackage resources;
  resources.Add({"ab/empty", PackageAssetKind::Text, {'r'}, ""});
  auto archive = ResourceArchive::FromPackage(std::move(resources));
  archive->AddFromFile(file, places);
  EXPECT_EQ(archive->Find("ab/big"), nullptr);  // not held
  EXPECT_EQ(archive->ReadBytes("ab/big"), whole.Find("ab/big")->data);
  EXPECT_EQ(archive->Read("ab/empty"), "r");
  EXPECT_FALSE(archive->ReadBytes("ab/none"));

  // Leaves 1000 of the asset's 300000 bytes in the file, so a read that returned what it could get
  // would be caught here.
  fs::resize_file(file, places[0].offset + 1000);
  EXPECT_FALSE(archive->ReadBytes("ab/big"));
  fs::remove(file);
  EXPECT_FALSE(archive->ReadBytes("ab/big"));
  // A package that does not parse lists nothing.
  std::vector<PackagePlace> none(1);
  // The list starts with one element so that a failed parse can be seen to leave it as it was,
  // neither cleared nor added to.
  EXPECT_FALSE(ContentPackage::Parse(std::span(bytes).first(bytes.size() - 1), nullptr, [](const std::string&) { return false; }, &none));
  EXPECT_EQ(none.size(), 1u);
}

TEST(ResourceArchive, TheBuildPacksTheGameContent) {
  const auto archive = ResourceArchive::Open(SPIDER_BUILD_RESOURCES);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->Read("Config/SettingConfig"));
  const auto table = archive->Read("Localization/Localization");
  ASSERT_TRUE(table);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // check on the table's header row.
  EXPECT_EQ(table->rfind("Key,EN,VN", 0), 0u);
}

}  // namespace
}  // namespace spider::content

namespace spider::content {
namespace {

TEST(SpiderPack, ServerCommandWritesPackagesManifestAndPackagedCopies) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("spider-pack-tool-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bg3");
  std::ofstream(dir / "bg3" / "notes.txt") << "hi";
  const std::string command = std::string(SPIDER_PACK_TOOL) + " server --out " + (dir / "server").string() +
                              " --group themes --package bg/bg3=" + (dir / "bg3").string() + " --packaged " +
                              (dir / "packaged").string() + " > " + (dir / "out.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(fs::exists(dir / "server" / "unc" / "Linux" / "bg" / "bg3.z"));
  EXPECT_TRUE(fs::exists(dir / "server" / "unc" / "Linux" / "themes.z"));
  EXPECT_TRUE(fs::exists(dir / "packaged" / "ab" / "themes"));

  std::ifstream in(dir / "server" / "unc" / "Linux" / "themes.z", std::ios::binary);
  std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bytes = LzmaCodec::Decompress(packed);
  ASSERT_TRUE(bytes);
  // The scrambling lies inside the compression, so it comes off after decompressing, with the
  // package's own name as the key.
  R2_Crypt(*bytes, "themes");
  const auto holder = ContentPackage::Parse(*bytes);
  ASSERT_TRUE(holder && holder->Find(PackageManifest::kAssetName));
  const auto& data = holder->Find(PackageManifest::kAssetName)->data;
  const auto manifest = PackageManifest::FromJson(std::string(data.begin(), data.end()));
  ASSERT_TRUE(manifest && manifest->GetHash128("bg/bg3"));
  // Packaged copies are stored under their hash from the manifest, while the manifest's own
  // package keeps its plain name, themes.
  EXPECT_TRUE(fs::exists(dir / "packaged" / "ab" / manifest->GetHash128("bg/bg3")->ToHex()));
  std::ifstream out(dir / "out.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "bg/bg3 " + manifest->GetHash128("bg/bg3")->ToHex() + "\n");

  // The package argument lacks its "=folder" part, so the tool must exit with a nonzero status.
  const std::string bad = std::string(SPIDER_PACK_TOOL) + " server --out " + (dir / "s2").string() + " --package nofolder 2> /dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace spider::content
