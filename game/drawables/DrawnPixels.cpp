/*
 * Tells where sprites really draw, by testing the alpha of their textures instead of their
 * rectangles. Both directions go through the sprite's quad: a point is carried from the sprite's
 * space to a texture pixel, and the box of drawn pixels is carried back from the texture to the
 * sprite's space. The node functions repeat this down the tree, taking each child's transform into
 * account and skipping hidden branches. Two static caches, masks by file and boxes by mask and
 * region, are shared by all calls and are not emptied.
 */
#include "game/drawables/DrawnPixels.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace game::drawables {

namespace {

// One bit per pixel of a texture file, rows from the top: set where the alpha reaches DrawnAlpha.
struct AlphaMask {
    // Both sizes stay 0 when the file gave no usable alpha; maskOf() takes that as the mark of an
    // empty mask.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    // Pixels are numbered row by row and packed from the lowest bit: in a mask 10 wide, pixel (3,
    // 2) has index 23, which is bit 7 of byte 2. A pixel outside the texture counts as not drawn.
    bool drawn(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return (bits[index / 8] & (1u << (index % 8))) != 0;
    }
};

// A std::map keeps its elements in place when others are added, so pointers to the masks stay
// valid. drawnBoxOf() uses those addresses as keys, so erasing a mask would leave boxes behind
// under a dead address.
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
    // A texture without a known file has no pixels to read, so its sprites count as drawing
    // nothing.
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
            // Rounded up to whole bytes: 10 pixels take 2 bytes.
            mask.bits.assign((count + 7) / 8, 0);
            const unsigned char* rgba = image.getData();
            for (std::size_t i = 0; i < count; ++i) {
                // Four bytes per pixel, with the alpha in the last one.
                if (rgba[i * 4 + 3] >= DrawnAlpha) {
                    mask.bits[i / 8] |= std::uint8_t(1u << (i % 8));
                }
            }
        }
        found = masks().emplace(file, std::move(mask)).first;
    }
    return found->second.width > 0 ? &found->second : nullptr;
}

// The drawn pixels' box within a texture region, in texture pixels [x0, x1) x [y0, y1); x1 <= x0
// when none is drawn. Kept per region: a marker asks for its building's top every frame.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Scans the region once and remembers the box, also when nothing in it is drawn. The returned
// reference stays valid, as the map does not move its elements.
const PixelBox& drawnBoxOf(const AlphaMask& mask, int x0, int y0, int x1, int y1)
{
    static std::map<std::tuple<const AlphaMask*, int, int, int, int>, PixelBox> boxes;
    const auto key = std::make_tuple(&mask, x0, y0, x1, y1);
    auto found = boxes.find(key);
    if (found != boxes.end()) {
        return found->second;
    }
    // The box starts inside out, so the first drawn pixel sets all four sides and a region without
    // one keeps x1 <= x0. The upper sides are exclusive: drawn columns 2 to 5 give x0 = 2 and x1 =
    // 6.
    PixelBox box{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (mask.drawn(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return boxes.emplace(key, box).first->second;
}

// The drawn pixels of one sprite, in the sprite's own node space; empty when it draws none.
cocos2d::Rect spriteDrawnBounds(const cocos2d::Sprite* sprite)
{
    cocos2d::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    const AlphaMask* mask = texture ? maskOf(texture) : nullptr;
    if (!mask) {
        return cocos2d::Rect::ZERO;
    }
    const cocos2d::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    const float width = quad.br.vertices.x - quad.bl.vertices.x;
    const float height = quad.tl.vertices.y - quad.bl.vertices.y;
    // The quad maps (sx, sy) in [0, 1] to texture coordinates through two edge vectors; their
    // inverse takes the drawn box's corners back onto the quad (rotated and flipped frames alike).
    const float au = quad.br.texCoords.u - quad.bl.texCoords.u;
    const float av = quad.br.texCoords.v - quad.bl.texCoords.v;
    const float bu = quad.tl.texCoords.u - quad.bl.texCoords.u;
    const float bv = quad.tl.texCoords.v - quad.bl.texCoords.v;
    const float det = au * bv - av * bu;
    // A zero determinant means the quad covers no area of the texture, so the mapping has no
    // inverse and the division below would fail.
    if (width == 0.0f || height == 0.0f || det == 0.0f) {
        return cocos2d::Rect::ZERO;
    }
    const float w = float(mask->width);
    const float h = float(mask->height);
    // All four corners are compared because a flipped or rotated frame may have its smallest
    // coordinate at any of them.
    const float us[] = {quad.bl.texCoords.u, quad.br.texCoords.u, quad.tl.texCoords.u, quad.tr.texCoords.u};
    const float vs[] = {quad.bl.texCoords.v, quad.br.texCoords.v, quad.tl.texCoords.v, quad.tr.texCoords.v};
    // Rounded, not cut off: a product such as 255.9998 has to become pixel edge 256, or the region
    // would lose a column.
    const int x0 = std::clamp(int(std::lround(*std::min_element(us, us + 4) * w)), 0, mask->width);
    const int x1 = std::clamp(int(std::lround(*std::max_element(us, us + 4) * w)), 0, mask->width);
    const int y0 = std::clamp(int(std::lround(*std::min_element(vs, vs + 4) * h)), 0, mask->height);
    const int y1 = std::clamp(int(std::lround(*std::max_element(vs, vs + 4) * h)), 0, mask->height);
    const PixelBox& box = drawnBoxOf(*mask, x0, y0, x1, y1);
    if (box.x1 <= box.x0 || box.y1 <= box.y0) {
        return cocos2d::Rect::ZERO;
    }
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool first = true;
    for (const int px : {box.x0, box.x1}) {
        for (const int py : {box.y0, box.y1}) {
            const float du = float(px) / w - quad.bl.texCoords.u;
            const float dv = float(py) / h - quad.bl.texCoords.v;
            // Solves du = sx * au + sy * bu and dv = sx * av + sy * bv for sx and sy. For an
            // upright frame av and bu are 0, which leaves sx = du / au and sy = dv / bv.
            const float sx = (du * bv - dv * bu) / det;
            const float sy = (au * dv - av * du) / det;
            const float x = quad.bl.vertices.x + sx * width;
            const float y = quad.bl.vertices.y + sy * height;
            minX = first ? x : std::min(minX, x);
            maxX = first ? x : std::max(maxX, x);
            minY = first ? y : std::min(minY, y);
            maxY = first ? y : std::max(maxY, y);
            first = false;
        }
    }
    return cocos2d::Rect(minX, minY, maxX - minX, maxY - minY);
}

// A growing box around points. The flag makes the first point set all sides; without it the origin
// would always be part of the box.
struct Extent {
    bool any = false;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    void add(const cocos2d::Vec2& p)
    {
        minX = any ? std::min(minX, p.x) : p.x;
        maxX = any ? std::max(maxX, p.x) : p.x;
        minY = any ? std::min(minY, p.y) : p.y;
        maxY = any ? std::max(maxY, p.y) : p.y;
        any = true;
    }
};

// Adds the drawn bounds of all visible descendants to the extent, with toRoot taking the node's
// space to the root's. The node itself is not measured, and a hidden or fully transparent child
// drops out with its whole subtree.
void collectDrawnBounds(const cocos2d::Node* node, const cocos2d::Mat4& toRoot, Extent& extent)
{
    for (const cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible() || child->getDisplayedOpacity() == 0) {
            continue;
        }
        const cocos2d::Mat4 childToRoot = toRoot * child->getNodeToParentTransform();
        if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(child)) {
            const cocos2d::Rect local = spriteDrawnBounds(sprite);
            if (!local.equals(cocos2d::Rect::ZERO)) {
                // All four corners are needed, since under a rotation any of them can become the
                // outermost.
                for (const float x : {local.getMinX(), local.getMaxX()}) {
                    for (const float y : {local.getMinY(), local.getMaxY()}) {
                        extent.add(childToRoot.transformPoint2(cocos2d::Vec2(x, y)));
                    }
                }
            }
        }
        collectDrawnBounds(child, childToRoot, extent);
    }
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
    // The place within the quad as a fraction: with the quad from x = 10 to 50, a local x of 20
    // gives 0.25.
    const float sx = (local.x - quad.bl.vertices.x) / width;
    const float sy = (local.y - quad.bl.vertices.y) / height;
    if (sx < 0.0f || sx > 1.0f || sy < 0.0f || sy > 1.0f) {
        return false;
    }
    // Asked for only after the point has hit the quad, so a miss does not cause the texture's file
    // to be read.
    const AlphaMask* mask = maskOf(texture);
    if (!mask) {
        return false;
    }
    const float u = quad.bl.texCoords.u + sx * (quad.br.texCoords.u - quad.bl.texCoords.u) +
                    sy * (quad.tl.texCoords.u - quad.bl.texCoords.u);
    const float v = quad.bl.texCoords.v + sx * (quad.br.texCoords.v - quad.bl.texCoords.v) +
                    sy * (quad.tl.texCoords.v - quad.bl.texCoords.v);
    // Floor gives the pixel that contains the point: u = 0.5 on a texture 256 wide is column 128.
    // At u = 1 the column equals the width, which drawn() rejects.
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
        // The point is moved into the child's space, which then serves both the child's own sprite
        // test and the search below it.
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

cocos2d::Rect nodeDrawnBounds(const cocos2d::Node* root)
{
    Extent extent;
    if (root) {
        collectDrawnBounds(root, cocos2d::Mat4::IDENTITY, extent);
    }
    return extent.any
               ? cocos2d::Rect(extent.minX, extent.minY, extent.maxX - extent.minX, extent.maxY - extent.minY)
               : cocos2d::Rect::ZERO;
}

} // namespace game::drawables
