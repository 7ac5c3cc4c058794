/*
 * Splits CSV text into rows in one pass over the characters, and finds columns by header name.
 * ParseCsv keeps the unfinished row and field beside two flags: whether the scan is inside quotes,
 * and whether the current field had any.
 */
#include "deals/csv_table.h"

#include <algorithm>

namespace spider {

namespace {
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsBlank(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& f) { return f.empty(); });
}
}  // namespace

std::vector<std::vector<std::string>> ParseCsv(const std::string& input) {
  std::string_view text = input;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, wasQuoted = false;
  const auto endField = [&] {
    // Quoted fields keep their outer blanks, others are trimmed.
    row.push_back(wasQuoted ? field : Trim(field));
    field.clear();
    wasQuoted = false;
  };
  const auto endRow = [&] {
    endField();
    // A row of empty fields such as ",," is dropped like a blank line.
    if (!IsBlank(row)) rows.push_back(std::move(row));
    row.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote stands for one: "a""b" gives a"b.
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && Trim(field).empty()) {
      // Drops blanks before the opening quote. A quote after other text is an ordinary character.
      field.clear();
      quoted = wasQuoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n') {
      endRow();
    } else if (c != '\r') {
      field += c;
    }
  }
  // Closes a last line that has no newline; after a final newline this row is blank and endRow
  // drops it.
  endRow();
  return rows;
}

std::vector<int> FindColumns(const std::vector<std::string>& header, const std::vector<std::string>& names) {
  std::vector<int> columns;
  for (const auto& name : names) {
    auto it = std::find(header.begin(), header.end(), name);
    columns.push_back(it == header.end() ? -1 : static_cast<int>(it - header.begin()));
  }
  return columns;
}

}  // namespace spider
