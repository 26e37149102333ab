#include "game/drawables/DrawnPixels.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game::drawables {

namespace {

// One bit per pixel of a texture file, rows from the top: set where the alpha reaches DrawnAlpha.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    bool drawn(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return (bits[index / 8] & (1u << (index % 8))) != 0;
    }
};

std::map<std::string, AlphaMask>& masks()
{
    static std::map<std::string, AlphaMask> byFile;
    return byFile;
}

const AlphaMask* maskOf(cocos2d::Texture2D* texture)
{
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // Asked at every pick, so never copied: the copy of a long path is an allocation each time.
    static const std::string none;
    const std::string& file = cache ? cache->getTextureFilePath(texture) : none;
    if (file.empty()) {
        return nullptr;
    }
    auto found = masks().find(file);
    if (found == masks().end()) {
        // Read once, also when it fails: an empty mask draws nothing.
        AlphaMask mask;
        cocos2d::Image image;
        if (image.initWithImageFile(file) && image.hasAlpha() && image.getData()) {
            mask.width = image.getWidth();
            mask.height = image.getHeight();
            const std::size_t count = std::size_t(mask.width) * std::size_t(mask.height);
            mask.bits.assign((count + 7) / 8, 0);
            const unsigned char* rgba = image.getData();
            for (std::size_t i = 0; i < count; ++i) {
                if (rgba[i * 4 + 3] >= DrawnAlpha) {
                    mask.bits[i / 8] |= std::uint8_t(1u << (i % 8));
                }
            }
        }
        found = masks().emplace(file, std::move(mask)).first;
    }
    return found->second.width > 0 ? &found->second : nullptr;
}

} // namespace

bool spriteDrawsAt(const cocos2d::Sprite* sprite, const cocos2d::Vec2& local)
{
    cocos2d::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) {
        return false;
    }
    // The quad's corners in the sprite's space and on the texture: the point's place between the
    // corners gives its texture coordinates, trimmed, flipped and rotated frames alike.
    const cocos2d::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    const float width = quad.br.vertices.x - quad.bl.vertices.x;
    const float height = quad.tl.vertices.y - quad.bl.vertices.y;
    if (width == 0.0f || height == 0.0f) {
        return false;
    }
    const float sx = (local.x - quad.bl.vertices.x) / width;
    const float sy = (local.y - quad.bl.vertices.y) / height;
    if (sx < 0.0f || sx > 1.0f || sy < 0.0f || sy > 1.0f) {
        return false;
    }
    const AlphaMask* mask = maskOf(texture);
    if (!mask) {
        return false;
    }
    const float u = quad.bl.texCoords.u + sx * (quad.br.texCoords.u - quad.bl.texCoords.u) +
                    sy * (quad.tl.texCoords.u - quad.bl.texCoords.u);
    const float v = quad.bl.texCoords.v + sx * (quad.br.texCoords.v - quad.bl.texCoords.v) +
                    sy * (quad.tl.texCoords.v - quad.bl.texCoords.v);
    const int x = int(std::floor(u * float(mask->width)));
    const int y = int(std::floor(v * float(mask->height)));
    return mask->drawn(x, y);
}

bool nodeDrawsAt(const cocos2d::Node* root, const cocos2d::Vec2& point)
{
    if (!root) {
        return false;
    }
    for (const cocos2d::Node* child : root->getChildren()) {
        if (!child->isVisible() || child->getDisplayedOpacity() == 0) {
            continue;
        }
        const cocos2d::Vec2 local = child->getParentToNodeTransform().transformPoint2(point);
        if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(child);
            sprite && spriteDrawsAt(sprite, local)) {
            return true;
        }
        if (nodeDrawsAt(child, local)) {
            return true;
        }
    }
    return false;
}

} // namespace game::drawables
