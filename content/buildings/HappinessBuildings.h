// The church and the fairground: public buildings that serve the satisfactions "religion" and
// "entertainment" instead of producing goods. A finished building records one sample of its
// repair, and a new game starts with ten full samples for every building on the map.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

// The hooks shared by the public buildings of one satisfaction.
class SatisfactionBuildingClass : public AbstractBuildingClass {
public:
    SatisfactionBuildingClass(const std::string& baseId, int level, int width, int height,
                              std::uint32_t flags, std::string satisfaction);

    const std::string& getSatisfactionId() const { return m_satisfaction; }
    void onGameStarted(game::map::Building* building) override;
    // Replaces the framework's hook: no animals are cleared and no "_constructed" key is added.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;

private:
    std::string m_satisfaction;
};

class Church : public SatisfactionBuildingClass {
public:
    explicit Church(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// Never decays and is drawn every frame.
class Fairground : public SatisfactionBuildingClass {
public:
    explicit Fairground(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    std::int32_t getUpdateCategory(game::map::Building* building) const override { return 1; }
};

} // namespace varnholt
