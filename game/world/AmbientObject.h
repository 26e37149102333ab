// Placeable types: the decorations that a map generator or a theme scatters over the ground
// (tufts, flowers, stones), each with a footprint, a chance and patterns of ground and height
// that the ground under it must match, and groups that choose one member at random, weighted by
// the members' chances. Vertex patterns index the (w + 1) x (h + 1) vertices of a w x h
// footprint row by row: vertex (i, j) is the character at j * (w + 1) + i, or the only character
// of a one-character pattern.
#pragma once

#include "game/world/Type.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace game {
class Theme;
}

namespace game::map {

class BuildingClass;
class TileMap;

class Placeable : public Type {
public:
    using Type::Type;
    virtual bool canPlaceAt(TileMap* map, int x, int y) const = 0;
    virtual bool place(TileMap* map, int x, int y) const = 0;
};

class RandomPlaceable : public Placeable {
public:
    using Placeable::Placeable;
    float getChance() const { return m_chance; }
    void setChance(float chance) { m_chance = chance; }

private:
    float m_chance = 1.0f;
};

class AmbientObject : public RandomPlaceable {
public:
    AmbientObject(const std::string& id, std::int32_t width, std::int32_t height);

    bool canPlaceAt(TileMap* map, int x, int y) const override;
    // The tile map's placeAmbientObject.
    bool place(TileMap* map, int x, int y) const override;

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    const std::string& getGroundPattern() const { return m_groundPattern; }
    const std::string& getHeightPattern() const { return m_heightPattern; }
    std::uint32_t getLevelMask() const { return m_levelMask; }
    void setLevelMask(std::uint32_t mask) { m_levelMask = mask; }
    // A building of this class is placed with the object; null for a plain decoration.
    BuildingClass* getBuildingClass() const { return m_buildingClass; }
    const std::string& getFrame() const { return m_frame; }
    const std::map<const Theme*, std::string>& getFrames() const { return m_frames; }

private:
    friend class AmbientObjectBuilder;

    std::int32_t m_width;
    std::int32_t m_height;
    std::string m_groundPattern;
    std::string m_heightPattern;
    std::uint32_t m_levelMask = 0xFFFFFFFFu;
    BuildingClass* m_buildingClass = nullptr;
    std::string m_frame;
    std::map<const Theme*, std::string> m_frames;
};

class AmbientObjectGroup : public Placeable {
public:
    explicit AmbientObjectGroup(const std::string& name) : Placeable(name) {}

    // True when any member can be placed.
    bool canPlaceAt(TileMap* map, int x, int y) const override;
    // Places one member that can be placed, drawn at random weighted by the chances.
    bool place(TileMap* map, int x, int y) const override;
    void add(AmbientObject* object) { m_members.insert(object); }
    const std::set<AmbientObject*>& getMembers() const { return m_members; }

private:
    std::set<AmbientObject*> m_members;
};

// Builds one ambient object; owns it until finish hands it over. The look is exactly one of a
// building class, a frame or per-theme frames: setting one clears the other two.
class AmbientObjectBuilder {
public:
    AmbientObjectBuilder& start(const std::string& id, std::int32_t width, std::int32_t height);
    // One ground for every vertex, flat.
    AmbientObjectBuilder& setGround(const class GroundType* ground);
    AmbientObjectBuilder& setPatterns(const std::string& groundPattern, const std::string& heightPattern);
    AmbientObjectBuilder& setChance(float chance);
    AmbientObjectBuilder& setBuildingClass(BuildingClass* buildingClass);
    AmbientObjectBuilder& setFrame(const std::string& frame);
    AmbientObjectBuilder& setFrames(const std::map<const Theme*, std::string>& frames);
    std::unique_ptr<AmbientObject> finish() { return std::move(m_object); }

private:
    std::unique_ptr<AmbientObject> m_object;
};

} // namespace game::map
