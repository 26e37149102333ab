// The harvest fields: buildings whose one harvest slot empties when harvesters take from it and
// grows back by itself. The corn, hop and vine fields are single tiles that the farms plant around
// themselves; the herb garden and the sheep walk are ordinary 3 x 3 buildings of the farm. None of
// them produces anything: the harvesters of their farm carry the harvest home.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/TownMenuBuildingClass.h"

namespace varnholt {

// The single-tile fields. They stop growing in winter and while the game disallows the key of the
// class id followed by "_growth"; a field that cannot grow withers (emptied, state "disabled") and
// regrows once it can.
class AbstractHarvestResourceBuilding : public TownMenuBuildingClass {
public:
    AbstractHarvestResourceBuilding(const std::string& prefix, std::uint32_t extraFlags);

    // A field named after the class with variant 0 (the fields have one variant).
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using TownMenuBuildingClass::createBuilding;
    // A new game starts with every field grown: its harvest slots full and no regrowth pending.
    void onGameStarted(game::map::Building* building) override;
    // A field planted by the player starts empty and regrows.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    // Not in winter, and not while growth is disallowed.
    bool canRegrow(game::map::Building* building) const override;
    // Withers a field that cannot grow, and sets a withered one regrowing once it can.
    void update(game::map::Building* building, float dt) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // The building lies on a map whose game holds the key "<class id>_growth" set to false. A key
    // never set does not disallow growth.
    virtual bool isGrowthDisallowed(const game::map::Building* building) const;

protected:
    // The one harvest slot: stock 10, a new field holds 5 to 10, regrowing 12 per 100 s, emptied
    // and regrown as a group with its neighbours.
    void addHarvestSlot(const game::eco::Resource* resource, game::map::VisitorSlotInfo* visitorSlot);
    // The place where a harvester stands at work, with no anchor tile.
    game::map::VisitorSlotInfo* addHarvestPlace(const char* name);

    std::string m_drawableName;
};

// "cornfield_1x1": the farm's corn.
class Cornfield : public AbstractHarvestResourceBuilding {
public:
    static constexpr const char* TypeId = "cornfield_1x1";
    Cornfield();
};

// "hopfield_1x1": the hops farm's hops; its harvesters work on the field itself.
class Hopsfield : public AbstractHarvestResourceBuilding {
public:
    static constexpr const char* TypeId = "hopfield_1x1";
    Hopsfield();
};

// "vinefield_1x1": the wine farm's grapes, planted by the wine farm.
class Vinefield : public AbstractHarvestResourceBuilding {
public:
    static constexpr const char* TypeId = "vinefield_1x1";
    Vinefield();
};

// The farm's herb garden: 50 herbs that regrow 40 per 100 s, withering in winter.
class Herbgarden : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_herbgarden";
    Herbgarden();

    bool canRegrow(game::map::Building* building) const override;
    void update(game::map::Building* building, float dt) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// The farm's sheep walk: wool that never runs out, so it never regrows or withers.
class Sheepwalk : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_sheepwalk";
    Sheepwalk();

    bool canRegrow(game::map::Building* building) const override { return true; }
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// Whether the building lies on a map whose game shows the winter theme.
bool isWinterOn(const game::map::Building* building);

} // namespace varnholt
