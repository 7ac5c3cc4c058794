#include "content/lzma_codec.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace spider::content::LzmaCodec {
namespace {

constexpr size_t kPropsSize = 5;
constexpr size_t kHeaderSize = kPropsSize + 4;

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

std::vector<uint8_t> Compress(std::span<const uint8_t> data) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::vector<uint8_t> out(kHeaderSize);
  if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK) return {};
  const auto length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[kPropsSize + i] = static_cast<uint8_t>(length >> (8 * i));

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) return {};
  out.resize(kHeaderSize + data.size() + data.size() / 2 + 4096);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  strm.next_out = out.data() + kHeaderSize;
  strm.avail_out = out.size() - kHeaderSize;
  lzma_ret ret;
  while ((ret = lzma_code(&strm, LZMA_FINISH)) == LZMA_OK) {
    if (strm.avail_out == 0) {
      const size_t used = out.size();
      out.resize(used * 2);
      strm.next_out = out.data() + used;
      strm.avail_out = out.size() - used;
    }
  }
  const size_t produced = out.size() - strm.avail_out;
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) return {};
  out.resize(produced);
  return out;
}

std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> data, std::string* error) {
  if (data.size() < kHeaderSize) {
    SetError(error, "compressed file shorter than its header");
    return std::nullopt;
  }
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(data[kPropsSize + i]) << (8 * i);
  // A stream cannot expand beyond LZMA's best ratio; this refuses lengths a header made up.
  if (length > (data.size() - kHeaderSize) * 7000 + 4096) {
    SetError(error, "compressed file claims an impossible length");
    return std::nullopt;
  }

  lzma_filter filter{LZMA_FILTER_LZMA1EXT, nullptr};
  if (lzma_properties_decode(&filter, nullptr, data.data(), kPropsSize) != LZMA_OK) {
    SetError(error, "invalid LZMA properties");
    return std::nullopt;
  }
  auto* options = static_cast<lzma_options_lzma*>(filter.options);
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  // A window larger than the output is never used; a forged header must not reserve gigabytes.
  options->dict_size = std::clamp<uint32_t>(length, LZMA_DICT_SIZE_MIN, std::max<uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN));
  lzma_set_ext_size(*options, length);
  lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  const lzma_ret init = lzma_raw_decoder(&strm, filters);
  free(filter.options);
  if (init != LZMA_OK) {
    SetError(error, "invalid LZMA properties");
    return std::nullopt;
  }

  // Grown as the stream proves its length, so a made-up header costs little.
  std::vector<uint8_t> out(std::min<size_t>(length, std::max<size_t>(data.size() * 8, 1 << 16)));
  strm.next_in = data.data() + kHeaderSize;
  strm.avail_in = data.size() - kHeaderSize;
  strm.next_out = out.data();
  strm.avail_out = out.size();
  lzma_ret ret = LZMA_OK;
  while (ret == LZMA_OK) {
    if (strm.avail_out == 0 && out.size() < length) {
      const size_t used = out.size();
      out.resize(std::min<size_t>(length, used * 2));
      strm.next_out = out.data() + used;
      strm.avail_out = out.size() - used;
    }
    const size_t before = strm.avail_in + strm.avail_out;
    ret = lzma_code(&strm, LZMA_FINISH);
    if (ret == LZMA_OK && strm.avail_in + strm.avail_out == before) ret = LZMA_BUF_ERROR;
  }
  const size_t produced = out.size() - strm.avail_out;
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END || produced != length) {
    SetError(error, ret == LZMA_STREAM_END ? "compressed file shorter than its length" : "corrupted or truncated LZMA stream");
    return std::nullopt;
  }
  return out;
}

}  // namespace spider::content::LzmaCodec
