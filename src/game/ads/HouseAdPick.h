// The entry a house interstitial or reward video shows: the next one in list order or one at
// random, and the image of it that fits the way the screen is turned.
#pragma once
#include <string>

#include "engine/render/Texture.h"

namespace fw::game {

// The index after `current` among `count` entries (count > 0): a random one, or the next in order.
int NextAdIndex(int current, int count, bool randomized);

// The portrait image, or in landscape the landscape one when the entry has it.
inline const TexturePtr& AdImageFor(bool portrait, const TexturePtr& spritePortrait, const TexturePtr& spriteLandscape) {
  return !portrait && spriteLandscape ? spriteLandscape : spritePortrait;
}

}  // namespace fw::game
