// Walks over node trees, the textured quad of a sprite frame, and the look-up of an already
// loaded texture under any of the image suffixes this engine reads.
#pragma once

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
class SpriteFrame;
class Texture2D;
} // namespace cocos2d

namespace util {

// Visits the tree in drawing order: the children below the node (negative local z) first, then
// the node, then the others; each child's subtree in turn. The function must not be empty.
void forEachNode(cocos2d::Node* node, const std::function<void(cocos2d::Node*)>& function);
// Turns cascading opacity and colour on for the whole tree, so it fades and tints as one.
void enableCascadeRecursively(cocos2d::Node* node);

// The quad of the frame at the scale, its origin (the bottom centre of the untrimmed frame) at
// the position, in the colour.
void makeSpriteFrameQuad(const cocos2d::SpriteFrame* frame, cocos2d::V3F_C4B_T2F_Quad& quad, float scale,
                         const cocos2d::Vec2& position, const cocos2d::Color4B& colour);

// The suffixes a texture file may have, most preferred first, built on the first call: ".pvr.gz"
// and ".pvr" when the GL driver takes PVRTC, ".dds" when it takes S3TC, then ".png", ".jpg" and
// ".jpeg" (the engine reads no compressed format, so today only the last three).
const std::vector<std::string>& getTextureSuffixes();
// The texture of the resource base name + the first suffix under which one is already in the
// texture cache; null when none is. Loads nothing.
cocos2d::Texture2D* loadTextureAnySuffix(const std::string& baseName);

} // namespace util
