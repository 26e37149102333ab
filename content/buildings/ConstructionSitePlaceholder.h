// A placeholder site: a footprint reserved for a building class. It opens the build menu for its
// class when tapped and gives way to a building of that class (or of one of its upgrades) and to
// a construction site for such a class.
#pragma once

#include "game/world/BuildingClass.h"

#include <string>

namespace varnholt {

class ConstructionSitePlaceholder : public game::map::BuildingClass {
public:
    ConstructionSitePlaceholder();

    virtual game::map::Building* createSiteFor(game::GameInstance* game, game::map::BuildingClass* target,
                                               const std::string& name);
    virtual void addConstructionSlots(game::map::Building* site, game::map::BuildingClass* target);

    std::map<game::map::Coordinate, game::map::TileBorder>
    getPlacementBorders(game::map::Building* building, game::map::TileMap* map, int x, int y) const override;
    bool canBeReplacedBy(game::map::Building* placeholder, game::map::Building* other) const override;
    bool canBeReplacedBy(game::map::Building* placeholder,
                         const game::map::BuildingClass* newClass) const override;
    void onConstructed(game::map::Building* placeholder, game::map::TileMap* map, int x, int y) override;
    void onDemolished(game::map::Building* placeholder, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    bool onTapped(game::map::Building* placeholder, game::IGameUi* ui) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    void save(game::map::Building* placeholder, game::DataChunk& chunk,
              game::map::TileMapSerializingContext& context) override;
    void load(game::map::Building* placeholder, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;
};

} // namespace varnholt
