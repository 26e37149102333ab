// Helpers for the four-vertex quad record of engine sprites, used by labels that assemble their
// images from sprite quads.
#pragma once

#include "engine/base/Types.h"

namespace cocos2d {
class Sprite;
}

namespace util {

// Sets every byte of the quad to 0.
void clearQuad(cocos2d::V3F_C4B_T2F_Quad& quad);

// The sprite's current quad, as the sprite computed it for its frame, colour and opacity.
cocos2d::V3F_C4B_T2F_Quad copySpriteQuad(const cocos2d::Sprite* sprite);

} // namespace util
