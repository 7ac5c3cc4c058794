#pragma once

// A small streaming JSON writer and pull reader for the save files, which carry the whole
// board and undo history: a document tree of them costs several milliseconds a save.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spider {

class JsonWriter {
 public:
  // Appends to out; the text is complete once the writer is gone.
  explicit JsonWriter(std::string& out);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void StartObject();
  void EndObject();
  void StartArray();
  void EndArray();
  // Keys are the records' field names: plain ASCII, written as they are.
  void Key(std::string_view key);
  // A member in one step: the key and its value.
  void Member(std::string_view key, int64_t value);
  void Member(std::string_view key, int32_t value) { Member(key, int64_t{value}); }
  void Member(std::string_view key, bool value);
  void Int(int64_t value);
  // Shortest round-trip form; integral values keep a ".0", non-finite ones become null.
  void Double(double value);
  void Bool(bool value);
  void Null();
  // Escaped as JSON requires; bytes that are not valid UTF-8 become U+FFFD.
  void String(std::string_view text);

 private:
  void BeforeValue();
  void WriteString(std::string_view text);
  void WriteStringCarefully(std::string_view text);
  // Writes go straight into the buffer; it grows ahead and is cut to length at the end.
  char* Room(size_t bytes);
  void Put(char c);
  void Put(std::string_view text);
  std::string& out_;
  size_t length_;
  std::vector<char> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

struct JsonReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one JSON text value by value; anything malformed throws JsonReadError.
class JsonReader {
 public:
  enum class Kind { Object, Array, String, Number, Bool, Null };

  explicit JsonReader(std::string_view text) : text_(text) {}

  Kind Peek();
  void StartObject();
  // The next member's key; false (and the object closed) at its end.
  bool NextKey(std::string& key);
  void StartArray();
  // Whether another item follows; false (and the array closed) at its end.
  bool NextItem();
  std::string String();
  int64_t Int64();
  int32_t Int32();
  double Double();
  bool Bool();
  // Consumes a null and answers true, or leaves anything else.
  bool TakeNull();
  void Skip();
  // Only white space may follow the value.
  void Finish();

 private:
  [[noreturn]] void Fail(const char* what) const;
  void SkipSpace();
  char Next();
  void Expect(std::string_view word);
  std::string_view NumberText();
  void AppendEscape(std::string& out);

  std::string_view text_;
  size_t pos_ = 0;
  // Commas: whether the container being read has had its first member yet.
  std::vector<bool> started_;
  int depth_ = 0;
};

}  // namespace spider
