// Mutated and random input against the content parsers: the package reader, the compressed
// file reader and the CSV reader must never crash, hang or answer inconsistently.
// A short run is part of the tests; a long one: fuzz_content --iterations=2000000 --seed=N.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "support/hostile_text.h"

using namespace spider::content;
using namespace spider::content::fuzz;

namespace {

// Takes its own copy of the sample and applies one to eight edits in turn, each working on what
// the previous one left. Every choice is drawn from random, so a seed replays the same inputs. An
// edit may meet a buffer that an earlier one emptied, and a modulo by a size of zero is undefined,
// hence the size checks.
std::vector<uint8_t> Mutate(std::vector<uint8_t> data, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int e = 0; e < edits; ++e) {
    switch (random() % 5) {
      case 0:
        if (!data.empty()) data[random() % data.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 1:
        if (!data.empty()) data[random() % data.size()] = static_cast<uint8_t>(random());
        break;
      case 2:
        // The new size is 0 to size - 1, so this edit shortens the data and can empty it.
        if (!data.empty()) data.resize(random() % data.size());
        break;
      case 3:
        // The position is an existing index, so the byte goes in before it; empty data takes it at
        // the front.
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(data.empty() ? 0 : random() % data.size()),
                    static_cast<uint8_t>(random()));
        break;
      default:
        if (data.size() >= 4) {
          // Four bytes must fit: with size 16, at runs from 0 to 12. memcpy is used because at
          // need not be aligned for a uint32_t.
          const size_t at = random() % (data.size() - 3);
          const uint32_t v = random() % 3 == 0 ? 0xffffffffu : static_cast<uint32_t>(random() % 4096);
          std::memcpy(data.data() + at, &v, 4);
        }
    }
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 20000;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) iterations = std::atol(argv[i] + 13);
    if (std::strncmp(argv[i], "--seed=", 7) == 0) seed = static_cast<unsigned>(std::atol(argv[i] + 7));
  }
  std::mt19937 random(seed);

  ContentPackage sample;
  sample.Add({"face", PackageAssetKind::SpriteSheet, std::vector<uint8_t>(64, 7), "f3 0 0 2 2\n"});
  sample.Add({"notes", PackageAssetKind::Text, {'h', 'i'}, ""});
  sample.Add({PackageManifest::kAssetName, PackageAssetKind::Manifest, {'{', '}'}, ""});
  const std::vector<uint8_t> package = sample.Serialize();
  const std::vector<uint8_t> compressed = LzmaCodec::Compress(package);
  const std::string csvText = "Key,EN,VN\nhello,Hello,Xin\n,skip\nn,12,1.5\n\"q\",a\\b,<comma>\r\n";
  const std::vector<uint8_t> csv(csvText.begin(), csvText.end());
  PackageManifest manifestSample;
  manifestSample.Set("theme_blue", {Hash128{}, {"cards", "sounds"}});
  manifestSample.Set("cards", {});
  const std::string manifestText = manifestSample.ToJson();
  const std::vector<uint8_t> manifest(manifestText.begin(), manifestText.end());
  // Half-open range: range(3, 7) gives 3 to 6. hi must be greater than lo, since equal bounds
  // would divide by zero.
  auto range = [&random](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(random() % static_cast<uint32_t>(hi - lo)); };

  for (long i = 0; i < iterations; ++i) {
    const std::vector<uint8_t>* seeds[] = {&package, &compressed, &csv, &manifest};
    const int target = static_cast<int>(i % 4);
    std::vector<uint8_t> input = Mutate(*seeds[target], random);
    if (target >= 2 && random() % 4 == 0) {
      // Text readers also get nesting, bytes that are not UTF-8, NUL bytes and wild numbers.
      std::string text(input.begin(), input.end());
      spider::test::MakeHostile(text, range);
      input.assign(text.begin(), text.end());
    }
    // About one input in sixteen is replaced by 0 to 63 random bytes, which drops the mutation
    // made above.
    if (random() % 16 == 0) {
      input.resize(random() % 64);
      for (auto& b : input) b = static_cast<uint8_t>(random());
    }
    const bool ok = target == 0   ? CheckPackage(input)
                    : target == 1 ? CheckCompressed(input)
                    : target == 2 ? CheckCsv(input)
                                  : CheckManifest(input);
    // The first inconsistent answer ends the run. Seed and iteration are enough to repeat it: the
    // same seed with at least i + 1 iterations reaches the same input.
    if (!ok) {
      std::fprintf(stderr, "fuzz_content: inconsistent answer at iteration %ld (seed %u, target %d)\n", i, seed, target);
      return 1;
    }
  }
  std::printf("fuzz_content: %ld inputs, no fault\n", iterations);
  return 0;
}
