/*
 * Gives callers a quad they can read even without a sprite: a null sprite yields one whose bytes
 * are all zero.
 */
#include "framework/sprites/SpriteQuad.h"

#include "engine/2d/Sprite.h"

#include <cstring>

namespace util {

void clearQuad(cocos2d::V3F_C4B_T2F_Quad& quad)
{
    std::memset(static_cast<void*>(&quad), 0, sizeof(quad));
}

cocos2d::V3F_C4B_T2F_Quad copySpriteQuad(const cocos2d::Sprite* sprite)
{
    cocos2d::V3F_C4B_T2F_Quad quad;
    if (!sprite) {
        clearQuad(quad);
        return quad;
    }
    return sprite->getQuad();
}

} // namespace util
