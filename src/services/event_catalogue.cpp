/*
 * Holds the fixed table of events that may be reported and checks a report against it. The table
 * is built once, on the first call that needs it, and is constant from then on, so the pointers
 * handed out by the lookup stay valid while the program runs. A check finds the event by its exact
 * name, then compares the report's parameter names with each allowed list; the values are not
 * looked at.
 */
#include "services/event_catalogue.h"

namespace spider::services {

namespace {
using Shapes = std::vector<std::vector<std::string>>;
// Turns each name into a shape of its own: {"a", "b"} becomes {{"a"}, {"b"}}, so the event carries
// one of these parameters at a time, not all of them together.
Shapes Each(std::vector<std::string> names) {
  Shapes s;
  for (auto& n : names) s.push_back({n});
  return s;
}
}  // namespace

const std::vector<CatalogueEvent>& EventCatalogue() {
  static const std::vector<CatalogueEvent> catalogue = [] {
    const std::vector<std::string> outcome{"data_time", "data_score", "data_move", "theme", "suit",
                                           "mode", "unrestricted_deal", "winrate", "undo_use", "hint_use"};
    std::vector<CatalogueEvent> c;
    c.push_back({"gameplay_start", true,
                 {{"time", "theme", "suit", "mode", "unrestricted_deal", "winrate"},
                  {"time", "theme", "suit", "mode", "unrestricted_deal"}}});
    c.push_back({"gamplay_win", true, {outcome}});
    c.push_back({"gameplay_give_up", true, {outcome}});
    // One empty shape, which matches a report without parameters. An empty list of shapes would
    // match nothing.
    c.push_back({"loyal_user", false, {{}}});
    c.push_back({"ui_action_Play", false, {{"action_mode"}}});
    // action_language: the desktop's language choice, beside the others of the settings.
    c.push_back({"ui_action_option", false,
                 Each({"action_option", "action_suit", "action_sound", "action_left", "action_restrict",
                       "action_autohints", "action_autocomplete", "action_restrict_undo", "action_language"})});
    c.push_back({"ui_action_Orientation", false, {{"action_portrait"}}});
    c.push_back({"ui_action_win", false, {{"action_win"}}});
    c.push_back({"ui_action_daily", false, {{"action_daily"}}});
    c.push_back({"ui_action_Title", false, Each({"action", "action_title_pick", "action_avatar_pick"})});
    c.push_back({"ui_action_gameplay", false, {{"action_gameplay"}}});
    c.push_back({"Rating", false, Each({"game_won", "action"})});
    c.push_back({"login", false, {{"action", "platform"}}});
    return c;
  }();
  return catalogue;
}

const CatalogueEvent* FindEvent(const std::string& name) {
  for (const auto& e : EventCatalogue())
    if (e.name == name) return &e;
  return nullptr;
}

bool MatchesCatalogue(const std::string& name, const EventParams& params) {
  const CatalogueEvent* event = FindEvent(name);
  if (!event) return false;
  for (const auto& shape : event->shapes) {
    std::vector<std::string> expected = shape;
    // The two session names are added here, so the table leaves them out: "gameplay_start" is
    // matched with 6 + 2 = 8 or 5 + 2 = 7 parameters.
    if (event->timed) {
      expected.push_back("session_time");
      expected.push_back("session_start_time");
    }
    if (expected.size() != params.size()) continue;
    bool same = true;
    for (size_t i = 0; i < expected.size() && same; ++i) same = expected[i] == params[i].first;
    if (same) return true;
  }
  return false;
}

}  // namespace spider::services
