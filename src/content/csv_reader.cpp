/*
 * Turns comma-separated text into rows of typed cells. Read splits the text into lines and the
 * lines into fields, and ParseCell cleans a field and tries it as a whole number, then as a
 * decimal, before leaving it as text. Column names take the same path and return to text through
 * CSVText, so a column headed 007 is keyed "7".
 */
#include "content/csv_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace spider::content {
namespace {

// A final line without a line end is kept; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      // "\r\n" and "\n\r" end one line.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Empty fields are kept: "a,,b" gives three, and an empty line gives one.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(line.substr(start, comma - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// Quotes go from the ends only, backslashes from everywhere.
std::string Clean(std::string field) {
  const auto first = field.find_first_not_of('"');
  const auto last = field.find_last_not_of('"');
  field = first == std::string::npos ? "" : field.substr(first, last - first + 1);
  std::erase(field, '\\');
  return field;
}

}  // namespace

CSVValue CSVReader::ParseCell(std::string field) {
  field = Clean(std::move(field));
  if (field.empty()) return field;
  const char* begin = field.data();
  const char* end = begin + field.size();
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  const char* digits = (*begin == '+') ? begin + 1 : begin;
  int32_t whole = 0;
  auto [p, ec] = std::from_chars(digits, end, whole);
  if (ec == std::errc() && p == end && digits != end) return whole;
  // Decimal numbers: the whole field, in the C locale's form, finite.
  char* stop = nullptr;
  errno = 0;
  const float f = std::strtof(field.c_str(), &stop);
  const bool digitSeen = field.find_first_of("0123456789") != std::string::npos;
  // A whole number too large for int32_t, such as 3000000000, becomes a float here; 1e40 sets
  // errno and stays text.
  if (stop == field.c_str() + field.size() && errno == 0 && digitSeen && std::isfinite(f) &&
      field.find_first_of("xXpP") == std::string::npos) {
    return f;
  }
  return field;
}

std::string CSVText(const CSVValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) {
    char buffer[32];
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return ec == std::errc() ? std::string(buffer, p) : std::string();
  }
  return std::get<std::string>(value);
}

std::vector<CSVRow> CSVReader::Read(const std::string& dataText) {
  std::vector<CSVRow> rows;
  const auto lines = SplitLines(dataText);
  if (lines.size() < 2) return rows;
  std::vector<std::string> header;
  for (auto& name : SplitFields(lines[0])) header.push_back(CSVText(ParseCell(name)));
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto fields = SplitFields(lines[i]);
    if (fields.empty() || fields[0].empty()) continue;
    CSVRow row;
    // Surplus fields are dropped, and a short line leaves its last columns out of the row.
    for (size_t j = 0; j < fields.size() && j < header.size(); ++j) row[header[j]] = ParseCell(fields[j]);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace spider::content
