#pragma once

#include <string>
#include <vector>

namespace spider {

// Rows of a CSV text: comma-separated, fields in double quotes may hold commas, quotes
// ("") and line breaks; blank lines are dropped, a byte-order mark and '\r' are ignored.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// The column of each wanted header name in the first row, -1 when missing.
std::vector<int> FindColumns(const std::vector<std::string>& header, const std::vector<std::string>& names);

}  // namespace spider
