#include "catalogue.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/json_input.h"
#include "validation.h"

namespace spider::server {
namespace {

constexpr size_t kMaxFileBytes = 1 << 20;

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > kMaxFileBytes) throw std::runtime_error(file.string() + " is larger than 1 MiB");
  std::string error;
  auto json = ParseJsonInput(text.str(), &error);
  if (!json) throw std::runtime_error(file.string() + ": " + error);
  return *json;
}

}  // namespace

nlohmann::json LoadRemoteValues(const std::filesystem::path& file) {
  auto json = ReadJsonFile(file);
  if (!json.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
  for (const auto& [key, value] : json.items())
    if (!value.is_string()) throw std::runtime_error(file.string() + ": the value of \"" + key + "\" is not a text");
  return json;
}

nlohmann::json LoadAds(const std::filesystem::path& file) {
  auto json = ReadJsonFile(file);
  const auto where = file.string() + ": ";
  if (!json.is_object() || !json.contains("ads") || !json["ads"].is_array())
    throw std::runtime_error(where + "expected {\"ads\": [...]}");
  static const std::set<std::string> kinds = {"interstitial", "rewarded"};
  static const std::set<std::string> actions = {"daily", "themes", "stages", "classic"};
  std::set<std::string> ids;
  nlohmann::json ads = nlohmann::json::array();
  for (const auto& ad : json["ads"]) {
    auto text = [&](const char* member) {
      if (!ad.is_object() || !ad.contains(member) || !ad[member].is_string())
        throw std::runtime_error(where + "every advertisement needs the text \"" + member + "\"");
      return ad[member].get<std::string>();
    };
    const auto id = text("id");
    if (!IsIdText(id) || !ids.insert(id).second) throw std::runtime_error(where + "bad or repeated id \"" + id + "\"");
    if (!kinds.count(text("kind"))) throw std::runtime_error(where + id + ": kind is interstitial or rewarded");
    if (!actions.count(text("action")))
      throw std::runtime_error(where + id + ": action is daily, themes, stages or classic");
    if (!IsPlainText(text("title"), 1, 128) || !IsPlainText(text("text"), 1, 512))
      throw std::runtime_error(where + id + ": title or text empty or too long");
    if (!ad.contains("seconds") || !ad["seconds"].is_number_integer() || ad["seconds"].get<int64_t>() < 1 ||
        ad["seconds"].get<int64_t>() > 60)
      throw std::runtime_error(where + id + ": seconds is a whole number from 1 to 60");
    ads.push_back({{"id", id},
                   {"kind", ad["kind"]},
                   {"title", ad["title"]},
                   {"text", ad["text"]},
                   {"action", ad["action"]},
                   {"seconds", ad["seconds"]}});
  }
  return {{"ads", ads}};
}

}  // namespace spider::server
