/*
 * Holds the retained frames of a tile group, matches the group against the map or against another
 * group, and makes its animation on demand. Matching walks the corner grid, which has one more
 * column and row than the footprint has tiles. The animation is derived from the frames, so
 * storing a frame through setFrame discards it and the next request builds a new one.
 */
#include "game/drawables/tiles/TileFrame.h"

#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <cmath>

namespace game::scenes::mapscene {

namespace {

// Ground flags read by the base matching.
constexpr std::uint32_t kHeightFree = 0x20;
// A ground with this flag needs height 0 at the matching base corner, whatever its own height is.
constexpr std::uint32_t kBaseFlat = 0x40;

} // namespace

TileFrame::~TileFrame()
{
    for (cocos2d::SpriteFrame* frame : frames) {
        if (frame) {
            frame->release();
        }
    }
    if (animation) {
        animation->release();
    }
}

int TileFrame::countFrames() const
{
    int count = 0;
    for (const cocos2d::SpriteFrame* frame : frames) {
        count += frame ? 1 : 0;
    }
    return count;
}

// Negative variants are ignored. Storing variant 3 in an empty list makes four slots, the first
// three null, and a null frame clears its slot.
void TileFrame::setFrame(int variant, cocos2d::SpriteFrame* frame)
{
    if (variant < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(variant);
    if (frames.size() <= index) {
        frames.resize(index + 1, nullptr);
    }
    // The new frame is retained before the old one is released, because both may be the same
    // object and releasing first could destroy it.
    if (frame) {
        frame->retain();
    }
    if (frames[index]) {
        frames[index]->release();
    }
    frames[index] = frame;
    if (animation) {
        animation->release();
        animation = nullptr;
    }
}

bool TileFrame::fits(int x, int y, const game::map::TileMap& map, bool exactLevels) const
{
    // A map 10 wide takes a group of width 2 at x = 8, since 10 - 8 is not below 2, but rejects it
    // at x = 9.
    if (map.getWidth() - x < width || map.getHeight() - y < height || x < 0 || y < 0) {
        return false;
    }
    const float base = map.getMinHeight(x, y, width, height);
    auto& mutableMap = const_cast<game::map::TileMap&>(map);
    for (int r = height; r >= 0; --r) {
        for (int c = width; c >= 0; --c) {
            const TileFrameCorner& own = corner(c, r);
            const game::map::TileVertex* vertex = mutableMap.getVertex(x + c, y + r);
            if (!vertex || !vertex->ground || !own.ground ||
                vertex->ground->getKey() != own.ground->getKey()) {
                return false;
            }
            if (exactLevels && vertex->level != own.level) {
                return false;
            }
            // Heights are compared relative to the lowest point of the area: a vertex at 3.0 over
            // a base of 2.5 matches a corner height of 0.5. The tolerance absorbs float rounding
            // from the subtraction.
            if (std::fabs(own.height - (vertex->height - base)) > 0.0001f) {
                return false;
            }
        }
    }
    return true;
}

bool TileFrame::acceptsAsBase(const TileFrame& candidate) const
{
    if (candidate.width != width || candidate.height != height ||
        candidate.corners.size() != corners.size()) {
        return false;
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const TileFrameCorner& own = corners[i];
        const TileFrameCorner& other = candidate.corners[i];
        if (!own.ground) {
            return false;
        }
        // The candidate must show the base ground of an overlay corner, or the very same ground
        // where the corner has no base. Grounds are compared by address here, while fits compares
        // their keys.
        const game::map::GroundType* wanted =
            own.ground->getBaseGround() ? own.ground->getBaseGround() : own.ground;
        if (other.ground != wanted) {
            return false;
        }
        // The flat flag is tested first and so wins over the height-free flag; with neither flag
        // the heights must be exactly equal.
        if (own.ground->hasFlag(kBaseFlat)) {
            if (other.height != 0.0f) {
                return false;
            }
        } else if (!own.ground->hasFlag(kHeightFree) && other.height != own.height) {
            return false;
        }
        if (other.level != own.level) {
            return false;
        }
    }
    return true;
}

bool TileFrame::hasOverlayGround() const
{
    for (const TileFrameCorner& c : corners) {
        if (c.ground && c.ground->getBaseGround()) {
            return true;
        }
    }
    return false;
}

cocos2d::Animation* TileFrame::getAnimation()
{
    if (animation || countFrames() < 2) {
        return animation;
    }
    cocos2d::Vector<cocos2d::SpriteFrame*> list;
    for (cocos2d::SpriteFrame* frame : frames) {
        // Missing middle variants are skipped rather than shown as holes.
        if (frame) {
            list.pushBack(frame);
        }
    }
    animation = cocos2d::Animation::createWithSpriteFrames(list, frameDelay);
    if (animation) {
        // createWithSpriteFrames returns an autoreleased object, so it has to be retained to
        // outlast the current frame; setFrame and the destructor release it.
        animation->retain();
    }
    return animation;
}

} // namespace game::scenes::mapscene
