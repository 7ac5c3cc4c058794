#pragma once

#include <string>

#include "core/record_json.h"

namespace spider {

// Records as JSON by field name, members in declaration order.
class JsonService {
 public:
  // Compact unless isPrettyPrint; text that is not valid UTF-8 is written with replacement
  // characters rather than refused.
  template <typename T>
  static std::string ToJson(const T& obj, bool isPrettyPrint) {
    const Json json = obj;
    return json.dump(isPrettyPrint ? 2 : -1, ' ', false, Json::error_handler_t::replace);
  }
  // Members missing from the text keep the record's defaults; malformed text or a value of
  // the wrong type throws nlohmann::json::exception.
  template <typename T>
  static T ToObject(const std::string& text) {
    T obj{};
    from_json(Json::parse(text), obj);
    return obj;
  }
};

}  // namespace spider
