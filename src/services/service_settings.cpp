/*
 * Gathers the service settings from text files and environment variables, checking values before
 * they replace the former ones. Load starts from the defaults and feeds the config folder's file,
 * the data folder's file and then the environment through Apply, so the last accepted value wins.
 * A refused value leaves a warning and the setting as it was, so a typing error in a later source
 * does not undo an earlier one.
 */
#include "services/service_settings.h"

#include <cstdlib>
#include <sstream>

#include "base/log.h"
#include "profile/atomic_file.h"

namespace spider::services {

namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ParseSwitch(const std::string& value, bool& out) {
  // The comma sets out and then returns true. The match is case-sensitive, so "On" is refused and
  // out stays untouched.
  if (value == "on" || value == "1" || value == "true") return out = true, true;
  if (value == "off" || value == "0" || value == "false") return out = false, true;
  return false;
}

struct Key {
  const char* name;
  const char* env;
};
// Load looks up only these variables; each name must also have a branch in Apply, or its value
// ends as an unknown setting.
constexpr Key kKeys[] = {{"server_url", "SPIDER_SERVER_URL"},       {"collector_url", "SPIDER_COLLECTOR_URL"},
                         {"ads_url", "SPIDER_ADS_URL"},             {"project_url", "SPIDER_PROJECT_URL"},
                         {"leaderboard_id", "SPIDER_LEADERBOARD_ID"}, {"token_passphrase", "SPIDER_TOKEN_PASSPHRASE"},
                         {"analytics", "SPIDER_ANALYTICS"},         {"interstitials", "SPIDER_INTERSTITIALS"},
                         {"reminders", "SPIDER_REMINDERS"}};
}  // namespace

bool IsWebAddress(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // Unsigned, so bytes above 0x7f pass instead of counting as negative and being refused as
  // control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return url.size() > 8 && url.size() < 2048;
}

bool IsServerId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

void ServiceSettings::Apply(const std::string& key, const std::string& raw) {
  const std::string value = Trim(raw);
  auto address = [&](std::string& target) {
    // A trailing slash would double the routes' own.
    std::string v = value;
    while (!v.empty() && v.back() == '/') v.pop_back();
    // Empty is accepted, so a later source can clear an address set by an earlier one.
    if (v.empty() || IsWebAddress(v))
      target = v;
    else
      LogWarning("services: {} is not an http(s) address; left as it was", key);
  };
  auto flag = [&](bool& target) {
    if (!ParseSwitch(value, target)) LogWarning("services: {} takes on or off; left as it was", key);
  };
  if (key == "server_url") address(serverUrl);
  else if (key == "collector_url") address(collectorUrl);
  else if (key == "ads_url") address(adsUrl);
  else if (key == "project_url") address(projectUrl);
  else if (key == "leaderboard_id") {
    if (value.empty() || IsServerId(value)) leaderboardId = value;
    else LogWarning("services: leaderboard_id takes 1 to 64 of A-Z a-z 0-9 _ -; left as it was");
  } else if (key == "token_passphrase") {
    if (value.empty() || value.size() == 32) tokenPassPhrase = value;
    else LogWarning("services: token_passphrase must be 32 bytes; the save key is used");
  } else if (key == "analytics") flag(analytics);
  else if (key == "interstitials") flag(interstitials);
  else if (key == "reminders") flag(reminders);
  else LogWarning("services: unknown setting '{}'", key);
}

void ServiceSettings::ApplyText(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) {
      LogWarning("services: a line without '=' in {}", kFileName);
      continue;
    }
    // Split at the first '=', so the value may hold more of them. A '#' after the value does not
    // start a comment but is part of it.
    Apply(Trim(t.substr(0, eq)), t.substr(eq + 1));
  }
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& configFolder, const std::filesystem::path& dataFolder,
                                      const Env& env) {
  ServiceSettings s;
  for (const auto& folder : {configFolder, dataFolder}) {
    if (folder.empty()) continue;
    std::error_code ec;
    if (!std::filesystem::exists(folder / kFileName, ec)) continue;
    std::string why;
    if (auto text = ReadWholeFile(folder / kFileName, &why, 64 << 10))
      s.ApplyText(*text);
    else
      LogWarning("services: cannot read {} ({})", (folder / kFileName).string(), why);
  }
  const Env get = env ? env : [](const char* name) -> const char* { return std::getenv(name); };
  // A variable that is set but empty still counts: it clears an address or id, while a switch
  // refuses it.
  for (const Key& k : kKeys)
    if (const char* v = get(k.env)) s.Apply(k.name, v);
  return s;
}

}  // namespace spider::services
