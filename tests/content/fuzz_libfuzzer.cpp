// libFuzzer entry points (clang, -DSPIDER_LIBFUZZER=ON): one binary a parser.
#include "fuzz_checks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> input(data, data + size);
  using namespace spider::content::fuzz;
#if defined(SPIDER_FUZZ_PACKAGE)
  if (!CheckPackage(input)) std::abort();
#elif defined(SPIDER_FUZZ_COMPRESSED)
  if (!CheckCompressed(input)) std::abort();
#else
  CheckCsv(input);
#endif
  return 0;
}
