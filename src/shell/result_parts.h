#pragma once

#include "engine/geometry.h"
#include "presentation/game_play_ui.h"

namespace spider::engine {
class Node;
}

namespace spider::shell {

// A coin of `size` units at a position in its parent: the drawn one, else a gold disc.
engine::Node& AddCoinImage(engine::Node& parent, const presentation::ArtReader& art, float size, engine::Vec2 position);

// A star of the stage result: the drawn full or empty one, else a plain square of colour.
engine::Node& AddStarImage(engine::Node& parent, const presentation::ArtReader& art, bool full, float size,
                           engine::Vec2 position);

}  // namespace spider::shell
