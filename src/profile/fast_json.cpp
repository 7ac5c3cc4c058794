/*
 * Writes JSON straight into a caller's string and reads it back as a stream, without building a
 * tree. The writer keeps a stack saying whether each open container is still empty and places
 * commas from it. The reader keeps one position in the text, which every read moves forward, and
 * throws JsonReadError at the first thing that does not fit. Calls must follow the shape of the
 * document: start a container, go through its members, then end it.
 */
#include "profile/fast_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/json_input.h"

namespace spider {

namespace {
constexpr int kMaxDepth = kMaxJsonDepth;
// U+FFFD in UTF-8, written in place of a byte that is not part of valid UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
  // Unsigned, since a plain char may be negative for bytes above 0x7F and would break the
  // comparisons.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  size_t length;
  uint32_t code;
  // 0xC0 and 0xC1 could only begin overlong forms and bytes from 0xF5 only codes above 0x10FFFF,
  // so none of them is a lead byte.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    // Each continuation byte has the form 10xxxxxx and adds six bits: E2 82 AC goes from 2 to 0x82
    // to 0x20AC.
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // Refuses codes written with more bytes than they need, codes past the end of Unicode, and the
  // surrogate halves, which UTF-8 may not hold.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Expects a code of at most 0x10FFFF that is no surrogate, which AppendEscape makes sure of. 0xE9
// becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Eight ASCII bytes at a time: save files are almost all ASCII.
    if (i + 8 <= text.size()) {
      uint64_t word;
      // Copied with memcpy because the position need not be aligned for a 64-bit load.
      std::memcpy(&word, text.data() + i, 8);
      // The mask picks the top bit of each byte, so the byte order of the machine does not matter.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

JsonWriter::JsonWriter(std::string& out) : out_(out), length_(out.size()) {}

// While writing, out_ is longer than its real content, and length_ marks the true end. The string
// is right to use once the writer is gone and the spare bytes are cut off.
JsonWriter::~JsonWriter() { out_.resize(length_); }

// Makes room without moving length_, which is left to the caller. The pointer holds until the next
// call that grows the string. An empty string asked for 1 byte grows to 4097, and later growth at
// least doubles it.
char* JsonWriter::Room(size_t bytes) {
  if (length_ + bytes > out_.size()) out_.resize(std::max(out_.size() * 2, length_ + bytes + 4096));
  return out_.data() + length_;
}

void JsonWriter::Put(char c) {
  *Room(1) = c;
  ++length_;
}

// text must not point into out_, since Room may move the buffer before the copy.
void JsonWriter::Put(std::string_view text) {
  std::memcpy(Room(text.size()), text.data(), text.size());
  length_ += text.size();
}

void JsonWriter::BeforeValue() {
  // A value after its key needs no comma, because Key has already dealt with the separator.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (first_.empty()) return;
  // For [1,2] StartArray pushes 1; the first value finds it, writes no comma and sets 0, and the
  // second finds 0 and writes one.
  if (!first_.back()) Put(',');
  first_.back() = 0;
}

void JsonWriter::StartObject() {
  // A container is itself a value of its parent, so the parent's comma comes before the new level
  // is pushed.
  BeforeValue();
  Put('{');
  first_.push_back(1);
}

// Must match a StartObject, as pop_back on an empty stack is undefined.
void JsonWriter::EndObject() {
  Put('}');
  first_.pop_back();
}

void JsonWriter::StartArray() {
  BeforeValue();
  Put('[');
  first_.push_back(1);
}

void JsonWriter::EndArray() {
  Put(']');
  first_.pop_back();
}

// The key is copied as it is, so it must hold nothing that JSON needs escaped. The 3 extra bytes
// are two quotes and the colon.
void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  char* dst = Room(key.size() + 3);
  *dst++ = '"';
  std::memcpy(dst, key.data(), key.size());
  dst[key.size()] = '"';
  dst[key.size() + 1] = ':';
  length_ += key.size() + 3;
  afterKey_ = true;
}

void JsonWriter::Member(std::string_view key, int64_t value) {
  // Called inside an object only, so the separator is a comma or nothing.
  char* const start = Room(key.size() + 4 + 24);
  char* dst = start;
  // Does the work of BeforeValue and Key in one go and leaves afterKey_ alone, since the number
  // follows at once.
  if (!first_.back()) *dst++ = ',';
  first_.back() = 0;
  *dst++ = '"';
  std::memcpy(dst, key.data(), key.size());
  dst += key.size();
  *dst++ = '"';
  *dst++ = ':';
  dst = std::to_chars(dst, dst + 24, value).ptr;
  length_ += static_cast<size_t>(dst - start);
}

void JsonWriter::Member(std::string_view key, bool value) {
  Key(key);
  Bool(value);
}

void JsonWriter::Int(int64_t value) {
  BeforeValue();
  char* dst = Room(24);
  length_ += static_cast<size_t>(std::to_chars(dst, dst + 24, value).ptr - dst);
}

void JsonWriter::Double(double value) {
  // JSON has no NaN or infinity. The test comes before BeforeValue because Null calls that itself,
  // and a second call could add a stray comma.
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, value);
  const std::string_view written(text, static_cast<size_t>(result.ptr - text));
  Put(written);
  // to_chars gives the shortest text that reads back as the same value, so 3.0 comes out as "3"
  // and gets ".0" to stay a floating number; "1e+30" is left alone.
  if (written.find_first_of(".e") == std::string_view::npos) Put(".0");
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteString(text);
}

namespace {
// 1 for the two printable bytes escaped with a backslash.
constexpr auto kEscaped = [] {
  std::array<unsigned char, 256> escaped{};
  escaped['"'] = escaped['\\'] = 1;
  return escaped;
}();
// 1 for control bytes and bytes above ASCII, which take the careful path.
constexpr auto kOther = [] {
  std::array<unsigned char, 256> other{};
  for (int c = 0; c < 256; ++c) other[c] = c < 0x20 || c >= 0x80;
  return other;
}();
// Both at once: bit 0 escaped, bit 1 careful path.
constexpr auto kKind = [] {
  std::array<unsigned char, 256> kind{};
  // 0 is a plain byte, 1 a quote or backslash, 2 a byte for the careful path.
  for (int c = 0; c < 256; ++c) kind[c] = static_cast<unsigned char>(kEscaped[c] | kOther[c] << 1);
  return kind;
}();
}  // namespace

void JsonWriter::WriteString(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // Printable ASCII (embedded JSON, names) in one pass without branches: embedded JSON has
  // a quote every few bytes. Room for the worst case, every byte escaped.
  char* const start = Room(2 * size + 2);
  char* dst = start;
  unsigned other = 0;
  *dst++ = '"';
  for (size_t k = 0; k < size; ++k) {
    const unsigned char c = bytes[k];
    const unsigned char kind = kKind[c];
    other |= kind;
    *dst = '\\';
    // The backslash has already been put down; for a plain byte dst stays and the byte overwrites
    // it, for a quote or backslash dst moves on and keeps it.
    dst += kind & 1;
    *dst++ = static_cast<char>(c);
  }
  // Keeps just the careful-path bit, since escaped bytes have been handled in full.
  other &= 2;
  *dst++ = '"';
  // length_ moves only here. Otherwise the bytes written so far lie past the end and the careful
  // path writes over them.
  if (!other) {
    length_ += static_cast<size_t>(dst - start);
    return;
  }
  WriteStringCarefully(text);
}

// Plain bytes and valid UTF-8 gather in a run that is copied in one piece, right before the next
// byte that needs replacing and once more at the end.
void JsonWriter::WriteStringCarefully(std::string_view text) {
  std::string out = "\"";
  size_t run = 0;  // start of the bytes copied as they are
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kOther[c] && !kEscaped[c]) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const size_t length = Utf8Length(text, i)) {
        i += length;
        continue;
      }
    }
    out.append(text.data() + run, i - run);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += kReplacement;
        }
    }
    // Steps over one byte, so the rest of a broken sequence is looked at afresh and each bad byte
    // gets its own replacement.
    run = ++i;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
  Put(out);
}

// Throws and so does not return; callers go on without a check of their own. The byte named is the
// current position, which Next has already moved past the character it returned.
void JsonReader::Fail(const char* what) const {
  throw JsonReadError(std::string(what) + " at byte " + std::to_string(pos_));
}

void JsonReader::SkipSpace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++pos_;
  }
}

char JsonReader::Next() {
  if (pos_ >= text_.size()) Fail("unexpected end");
  return text_[pos_++];
}

void JsonReader::Expect(std::string_view word) {
  // A text that ends too early gives a shorter piece and fails here as well.
  if (text_.substr(pos_, word.size()) != word) Fail("unexpected text");
  pos_ += word.size();
}

// Skips spaces but leaves the value unread, so it can be called again. It judges by the first
// character, and the reading method checks the rest.
JsonReader::Kind JsonReader::Peek() {
  SkipSpace();
  if (pos_ >= text_.size()) Fail("unexpected end");
  switch (text_[pos_]) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Bool;
    case 'n': return Kind::Null;
    default: break;
  }
  const char c = text_[pos_];
  if (c == '-' || (c >= '0' && c <= '9')) return Kind::Number;
  Fail("not a value");
}

void JsonReader::StartObject() {
  if (Peek() != Kind::Object) Fail("an object expected");
  // The limit also bounds the recursion of Skip, which goes one call deeper for each level.
  if (++depth_ > kMaxDepth) Fail("nested too deep");
  ++pos_;
  started_.push_back(false);
}

// After true the caller must read or skip the value before asking again; after false the object is
// closed and its level removed.
bool JsonReader::NextKey(std::string& key) {
  SkipSpace();
  if (pos_ < text_.size() && text_[pos_] == '}') {
    ++pos_;
    started_.pop_back();
    --depth_;
    return false;
  }
  if (started_.back()) {
    if (Next() != ',') Fail("a comma expected");
  }
  started_.back() = true;
  // Also refuses {"a":1,}, as the brace after the comma is not a key.
  if (Peek() != Kind::String) Fail("a key expected");
  key = String();
  SkipSpace();
  if (Next() != ':') Fail("a colon expected");
  return true;
}

void JsonReader::StartArray() {
  if (Peek() != Kind::Array) Fail("an array expected");
  if (++depth_ > kMaxDepth) Fail("nested too deep");
  ++pos_;
  started_.push_back(false);
}

// Works as NextKey does, without a key. In [1,] it answers true after the comma, and reading the
// item then fails at the bracket.
bool JsonReader::NextItem() {
  SkipSpace();
  if (pos_ < text_.size() && text_[pos_] == ']') {
    ++pos_;
    started_.pop_back();
    --depth_;
    return false;
  }
  if (started_.back()) {
    if (Next() != ',') Fail("a comma expected");
  }
  started_.back() = true;
  return true;
}

// Called with the backslash already read.
void JsonReader::AppendEscape(std::string& out) {
  const char c = Next();
  switch (c) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: Fail("a bad escape");
  }
  const auto hex4 = [&] {
    if (pos_ + 4 > text_.size()) Fail("unexpected end");
    uint32_t value = 0;
    auto result = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
    // All four characters must be hex digits; from_chars stops early at any other.
    if (result.ptr != text_.data() + pos_ + 4) Fail("a bad \\u escape");
    pos_ += 4;
    return value;
  };
  uint32_t code = hex4();
  // A code above 0xFFFF comes as two halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  if (code >= 0xD800 && code <= 0xDBFF) {
    Expect("\\u");
    const uint32_t low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("a lone surrogate");
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    Fail("a lone surrogate");
  }
  AppendUtf8(out, code);
}

std::string JsonReader::String() {
  if (Peek() != Kind::String) Fail("a string expected");
  ++pos_;
  std::string out;
  for (;;) {
    // Finds the longest stretch without a quote, backslash or control byte and copies it at once.
    // Bytes above ASCII pass unchecked; IsValidUtf8 is the test for those.
    size_t end = pos_;
    while (end < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[end]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++end;
    }
    out.append(text_.data() + pos_, end - pos_);
    pos_ = end;
    // Fails at the end of the text, which is how a string without its closing quote is caught.
    const char c = Next();
    if (c == '"') return out;
    if (c != '\\') Fail("a control character in a string");
    if (pos_ < text_.size() && text_[pos_] == '"') {  // the common escape of embedded JSON
      out += '"';
      ++pos_;
      continue;
    }
    AppendEscape(out);
  }
}

std::string_view JsonReader::NumberText() {
  if (Peek() != Kind::Number) Fail("a number expected");
  // JSON's number form exactly: no leading zeros, no "+", digits on both sides of a point.
  const size_t start = pos_;
  const auto digits = [&] {
    const size_t first = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ - first;
  };
  const auto at = [&](char c) { return pos_ < text_.size() && text_[pos_] == c; };
  if (at('-')) ++pos_;
  // Nothing may follow a leading zero but a point or an exponent: "012" yields "0", and the "12"
  // left over fails in whatever is read next.
  if (at('0')) {
    ++pos_;
  } else if (digits() == 0) {
    Fail("a bad number");
  }
  if (at('.')) {
    ++pos_;
    if (digits() == 0) Fail("a bad number");
  }
  if (at('e') || at('E')) {
    ++pos_;
    if (at('+') || at('-')) ++pos_;
    if (digits() == 0) Fail("a bad number");
  }
  return text_.substr(start, pos_ - start);
}

int64_t JsonReader::Int64() {
  const std::string_view number = NumberText();
  int64_t value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // "1.0" and "1e3" stop from_chars before the end, and a number past the int64_t range sets ec,
  // so all of them are refused.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) Fail("not a whole number");
  return value;
}

int32_t JsonReader::Int32() {
  const int64_t value = Int64();
  // Compared while still 64 bits wide, since the cast would silently change a larger value.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail("a number out of range");
  return static_cast<int32_t>(value);
}

double JsonReader::Double() {
  const std::string_view number = NumberText();
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number too large for a double, such as 1e999, fails too.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) Fail("not a number");
  return value;
}

bool JsonReader::Bool() {
  if (Peek() != Kind::Bool) Fail("true or false expected");
  // Peek has seen one letter; Expect checks the whole word, so "tru" fails.
  if (text_[pos_] == 't') {
    Expect("true");
    return true;
  }
  Expect("false");
  return false;
}

// Leaves any other value unread, so a caller can try this first and then read the real type.
bool JsonReader::TakeNull() {
  if (Peek() != Kind::Null) return false;
  Expect("null");
  return true;
}

// Reads the value in full and drops it, so an error inside an ignored part still throws. Numbers
// go through Double, which takes whole and fractional ones alike.
void JsonReader::Skip() {
  std::string key;
  switch (Peek()) {
    case Kind::Object:
      StartObject();
      while (NextKey(key)) Skip();
      return;
    case Kind::Array:
      StartArray();
      while (NextItem()) Skip();
      return;
    case Kind::String: String(); return;
    case Kind::Number: Double(); return;
    case Kind::Bool: Bool(); return;
    case Kind::Null: TakeNull(); return;
  }
}

// Meant for after the outermost value: spaces may follow it, anything else is an error.
void JsonReader::Finish() {
  SkipSpace();
  if (pos_ != text_.size()) Fail("text after the value");
}

}  // namespace spider
