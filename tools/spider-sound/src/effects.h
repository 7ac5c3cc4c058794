#pragma once

// The game's sound effects and its music loop.

#include "core/ports.h"
#include "synth.h"

namespace snd {

// One effect, before levelling. For bgm_ingame use MakeMusicLoop.
Buffer MakeEffect(spider::TypeSound sound);

// A card turning face up. Not in the TypeSound list; shipped for the card views to use.
Buffer MakeCardFlip();

struct Stereo {
  Buffer left, right;
};
// A calm loop that repeats without a seam: what plays past the end wraps into the start.
Stereo MakeMusicLoop();

}  // namespace snd
