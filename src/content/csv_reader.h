#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace spider::content {

// A cell of a table: a whole number, a decimal number or text.
using CSVValue = std::variant<int32_t, float, std::string>;
using CSVRow = std::map<std::string, CSVValue>;

// The text form of a cell ("007" was read as the number 7 and comes back as "7").
std::string CSVText(const CSVValue& value);

// Comma-separated tables without quoting: the first line names the columns; a line whose
// first field is empty is skipped.
class CSVReader {
 public:
  static std::vector<CSVRow> Read(const std::string& dataText);
  static CSVValue ParseCell(std::string field);
};

}  // namespace spider::content
