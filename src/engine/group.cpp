/*
 * Decides whether a node may take touches or events by testing the groups on it and its ancestors.
 */
#include "engine/group.h"

#include "engine/node.h"

namespace spider::engine {
namespace {

// True when no enabled group fails pred before the walk ends, so also when there are no groups.
template <class Pred>
bool AllGroups(const Node& node, Pred pred) {
  for (const Node* n = &node; n; n = n->Parent()) {
    if (!n->HasTrait(kTraitGroup)) continue;
    for (const auto& c : n->Components()) {
      auto* g = dynamic_cast<const Group*>(c.get());
      if (!g || !g->Enabled()) continue;
      if (!pred(*g)) return false;
      // Checked after pred, so this group's own flags still count.
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace

bool Group::AllowsRaycast(const Node& node) {
  return AllGroups(node, [](const Group& g) { return g.blocksRaycasts; });
}

bool Group::AllowsInteraction(const Node& node) {
  return AllGroups(node, [](const Group& g) { return g.interactable; });
}

}  // namespace spider::engine
