// One group of ground, street or bridge frames that share a base name: its footprint, the ground
// type, level and relative height of every corner, and for streets and bridges the connection
// bits and the street type. The variants of a group are the frames of its animation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Animation;
class SpriteFrame;
} // namespace cocos2d

namespace game::map {
class GroundType;
class StreetType;
class TileMap;
} // namespace game::map

namespace game::scenes::mapscene {

struct TileFrameCorner {
    const game::map::GroundType* ground = nullptr;
    std::int32_t level = 0;
    // Relative to the lowest corner of the group, which has height 0.
    float height = 0.0f;
};

class TileFrame {
public:
    TileFrame() = default;
    ~TileFrame();
    TileFrame(const TileFrame&) = delete;
    TileFrame& operator=(const TileFrame&) = delete;

    // Corner at column c, row r of the (width + 1) x (height + 1) corner grid.
    const TileFrameCorner& corner(int c, int r) const
    {
        return corners[static_cast<std::size_t>(r * (width + 1) + c)];
    }
    bool isStreet() const { return streetType != nullptr; }
    // The frame of the variant, or null for an empty slot or a variant past the end.
    cocos2d::SpriteFrame* getFrame(std::size_t variant = 0) const
    {
        return variant < frames.size() ? frames[variant] : nullptr;
    }
    // The number of variants that hold a frame.
    int countFrames() const;

    // Stores the frame under its variant, growing the list with empty slots; a repeated variant
    // replaces the earlier frame.
    void setFrame(int variant, cocos2d::SpriteFrame* frame);

    // Whether the group lies at (x, y) of the map: same ground key at every corner, the same
    // levels when asked, and heights equal to the map's above its lowest corner of the area.
    bool fits(int x, int y, const game::map::TileMap& map, bool exactLevels) const;
    // Whether this overlay group may be drawn over the candidate base group.
    bool acceptsAsBase(const TileFrame& candidate) const;
    // Whether a corner's ground type is drawn over a base ground type.
    bool hasOverlayGround() const;

    // The animation over the group's frames (empty slots left out), made on first use and kept;
    // null for a group of fewer than two frames.
    cocos2d::Animation* getAnimation();

    std::int32_t width = 0;
    std::int32_t height = 0;
    float heightOffset = 0.0f;
    float frameDelay = 0.1f;
    const game::map::StreetType* streetType = nullptr;
    std::uint8_t connections = 0;
    std::string name;
    std::vector<TileFrameCorner> corners;
    std::vector<cocos2d::SpriteFrame*> frames;
    cocos2d::Animation* animation = nullptr;
};

} // namespace game::scenes::mapscene
