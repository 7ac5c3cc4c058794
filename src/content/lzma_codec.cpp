/*
 * Compresses and decompresses byte buffers with liblzma's raw LZMA1 coder, behind a nine-byte
 * header of coder properties and length. Start checks that header and sets the decoder up; Step
 * then decodes in slices, growing the output as it goes, until the status turns to Done or Failed
 * and stays there. Decompress runs the same decoder to its end in one call, so both ways apply the
 * same checks.
 */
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
  // liblzma reads the filter chain until it meets the LZMA_VLI_UNKNOWN entry.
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
    // LZMA_OK with no room left means the output is full: double it and point next_out past what
    // is written, since the resize may have moved the buffer.
    if (strm.avail_out == 0) {
      const size_t used = out.size();
      out.resize(used * 2);
      strm.next_out = out.data() + used;
      strm.avail_out = out.size() - used;
    }
  }
  // Counts the header too, as avail_out covers just the unused tail.
  const size_t produced = out.size() - strm.avail_out;
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) return {};
  out.resize(produced);
  return out;
}

struct Decoder::Stream {
  lzma_stream strm = LZMA_STREAM_INIT;
  // lzma_end accepts a stream that was only initialized, so a decoder whose setup failed is
  // released the same way.
  ~Stream() { lzma_end(&strm); }
};

// Defined here because unique_ptr needs the complete Stream to delete it.
Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::Start(std::vector<uint8_t> compressed, std::string* error, size_t maxDecoded) {
  if (compressed.size() < kHeaderSize) {
    SetError(error, "compressed file shorter than its header");
    return nullptr;
  }
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(compressed[kPropsSize + i]) << (8 * i);
  if (length > maxDecoded) {
    if (error) *error = "compressed file claims " + std::to_string(length) + " bytes, more than the limit of " + std::to_string(maxDecoded);
    return nullptr;
  }
  // A stream cannot expand beyond LZMA's best ratio; this refuses lengths a header made up.
  if (length > (compressed.size() - kHeaderSize) * 7000 + 4096) {
    // With 100 bytes of stream the bound is 100 * 7000 + 4096 = 704096.
    SetError(error, "compressed file claims an impossible length");
    return nullptr;
  }

  lzma_filter filter{LZMA_FILTER_LZMA1EXT, nullptr};
  if (lzma_properties_decode(&filter, nullptr, compressed.data(), kPropsSize) != LZMA_OK) {
    SetError(error, "invalid LZMA properties");
    return nullptr;
  }
  auto* options = static_cast<lzma_options_lzma*>(filter.options);
  // LZMA1EXT is told the length beforehand; this flag lets the stream end with or without an end
  // marker.
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  // A window larger than the output is never used; a forged header must not reserve gigabytes.
  options->dict_size = std::clamp<uint32_t>(length, LZMA_DICT_SIZE_MIN, std::max<uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN));
  lzma_set_ext_size(*options, length);
  lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
  std::unique_ptr<Decoder> d(new Decoder);
  d->stream_ = std::make_unique<Stream>();
  const lzma_ret init = lzma_raw_decoder(&d->stream_->strm, filters);
  // liblzma allocated the options with malloc, as no allocator was passed, and the decoder does
  // not need them after its setup.
  free(filter.options);
  if (init != LZMA_OK) {
    SetError(error, "invalid LZMA properties");
    return nullptr;
  }
  d->in_ = std::move(compressed);
  d->length_ = length;
  // Grown as the stream proves its length, so a made-up header costs little. One byte more
  // than the length: the decoder needs room to reach the end of a stream it has decoded, and
  // a stream that fills that byte runs past its length.
  d->out_.resize(std::min<size_t>(size_t{length} + 1, std::max<size_t>(d->in_.size() * 8, 1 << 16)));
  d->stream_->strm.next_in = d->in_.data() + kHeaderSize;
  d->stream_->strm.avail_in = d->in_.size() - kHeaderSize;
  return d;
}

// Drops the stream and the partial output, so Take has nothing to give after a failure.
Decoder::Status Decoder::Fail(std::string why) {
  error_ = std::move(why);
  status_ = Status::Failed;
  stream_.reset();
  out_.clear();
  out_.shrink_to_fit();
  return status_;
}

// An empty file would divide by zero, so its progress jumps from 0 to 1 when Done.
float Decoder::Progress() const {
  return length_ ? static_cast<float>(produced_) / static_cast<float>(length_) : (status_ == Status::Done ? 1.0f : 0.0f);
}

Decoder::Status Decoder::Step(size_t output) {
  if (status_ != Status::More) return status_;
  lzma_stream& strm = stream_->strm;
  size_t budget = std::max<size_t>(output, 1);
  lzma_ret ret = LZMA_OK;
  while (ret == LZMA_OK && budget > 0) {
    // The buffer doubles up to length_ + 1: for a length of 1000000 and a 20000-byte file it goes
    // 160000, 320000, 640000, 1000001.
    if (produced_ == out_.size() && out_.size() <= length_) out_.resize(std::min<size_t>(length_ + 1, out_.size() * 2));
    if (produced_ > length_) return Fail("compressed file longer than its length");
    const size_t room = std::min(out_.size() - produced_, budget);
    strm.next_out = out_.data() + produced_;
    strm.avail_out = room;
    const size_t inBefore = strm.avail_in;
    ret = lzma_code(&strm, LZMA_FINISH);
    const size_t wrote = room - strm.avail_out;
    produced_ += wrote;
    budget -= wrote;
    // Nothing read and nothing written means the input ran out before the end; calling it an error
    // stops a truncated file from looping here.
    if (ret == LZMA_OK && wrote == 0 && inBefore == strm.avail_in) ret = LZMA_BUF_ERROR;
  }
  if (ret == LZMA_OK) return status_;
  // The end must come at exactly the claimed length; a stream that ends early fails just like one
  // that breaks.
  if (ret != LZMA_STREAM_END || produced_ != length_)
    return Fail(ret == LZMA_STREAM_END ? "compressed file shorter than its length" : "corrupted or truncated LZMA stream");
  stream_.reset();
  in_.clear();
  in_.shrink_to_fit();
  out_.resize(produced_);
  status_ = Status::Done;
  return status_;
}

std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> data, std::string* error, size_t maxDecoded) {
  auto decoder = Decoder::Start(std::vector<uint8_t>(data.begin(), data.end()), error, maxDecoded);
  if (!decoder) return std::nullopt;
  Decoder::Status status;
  while ((status = decoder->Step(decoder->Length() + 1)) == Decoder::Status::More) {
  }
  if (status == Decoder::Status::Failed) {
    SetError(error, decoder->Error().c_str());
    return std::nullopt;
  }
  return decoder->Take();
}

}  // namespace spider::content::LzmaCodec
