// Which pixels a drawable's sprites actually draw, so that a building can be picked wherever the
// player sees it, roof and tower tops included, and nowhere it shows grass. The alpha of a sprite's
// texture is read from the texture's file on first use and kept as one bit per pixel for the rest
// of the run (a few atlases of buildings). Main thread only.
#pragma once

#include "engine/math/Geometry.h"

namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d

namespace game::drawables {

// The alpha from which a pixel counts as drawn: soft shadows and anti-aliased rims below it do not.
constexpr int DrawnAlpha = 128;

// Whether the sprite draws a pixel at `local`, a point in the sprite's own node space.
bool spriteDrawsAt(const cocos2d::Sprite* sprite, const cocos2d::Vec2& local);

// Whether a visible sprite among `root`'s descendants draws a pixel at `point`, a point in the
// space of `root` (whose own transform is left out).
bool nodeDrawsAt(const cocos2d::Node* root, const cocos2d::Vec2& point);

// The bounds of the pixels that the visible sprites among `root`'s descendants draw, in the space
// of `root` (whose own transform is left out): where the art really begins, as a picture's frame
// may leave empty room above a low building. The empty rectangle when they draw none.
cocos2d::Rect nodeDrawnBounds(const cocos2d::Node* root);

} // namespace game::drawables
