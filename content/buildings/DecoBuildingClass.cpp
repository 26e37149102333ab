/*
 * Provides two decoration building classes and their registration with the type factory. Both
 * derive separately from TownMenuBuildingClass, so they share their defaults through
 * setDecorationDefaults and not through a common decoration base. Once placed, either one applies
 * its borders and clears animals from its footprint. A class must be registered before its create
 * function is called.
 */
#include "content/buildings/DecoBuildingClass.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/BuildingHelpers.h"

namespace varnholt {

namespace {

// A change here reaches both decoration classes, since each constructor calls it.
void setDecorationDefaults(game::map::BuildingClass& decoration)
{
    using game::map::BuildingClass;
    for (BuildingClass::EntrySide side : {BuildingClass::EntryNorthEast, BuildingClass::EntrySouthEast,
                                          BuildingClass::EntrySouthWest, BuildingClass::EntryNorthWest}) {
        decoration.setEntryMask(side, 0x00FF);
    }
    decoration.setOutputIcon("");
}

} // namespace

DecoBuildingClass::DecoBuildingClass() : DecoBuildingClass("", 1, 1, 0) {}

DecoBuildingClass::DecoBuildingClass(const std::string& typeId, std::int32_t width, std::int32_t height,
                                     std::uint32_t flags)
    : TownMenuBuildingClass(typeId, width, height, flags | DecorationFlags)
{
    setDecorationDefaults(*this);
}

std::uint64_t DecoBuildingClass::getConstructionExperience(game::GameInstance* game) const
{
    // Experience comes from the shared static calculation, because this class does not derive from
    // AbstractBuildingClass.
    return AbstractBuildingClass::computeExperience(this, game);
}

void DecoBuildingClass::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    applyPlacementBorders(building, map, x, y);
    removeAnimalsOnFootprint(building, map);
}

// Takes no flags from a caller, so it passes DecorationFlags alone, and it adds an analytics key
// that DecoBuildingClass does not set.
DecoFameBuildingClass::DecoFameBuildingClass()
    : TownMenuBuildingClass("", 1, 1, DecoBuildingClass::DecorationFlags)
{
    setDecorationDefaults(*this);
    setAnalyticsKey("decoration");
}

std::uint64_t DecoFameBuildingClass::getConstructionExperience(game::GameInstance* game) const
{
    return AbstractBuildingClass::computeExperience(this, game);
}

void DecoFameBuildingClass::onConstructed(game::map::Building* building, game::map::TileMap* map, int x,
                                          int y)
{
    applyPlacementBorders(building, map, x, y);
    removeAnimalsOnFootprint(building, map);
}

void registerDecoBuildingClass()
{
    // The name is the lookup key and must match the one in createDecoBuildingClass letter for
    // letter; the compiler cannot check this.
    game::TypeFactory<std::string, game::map::DynamicBuildingClass>::registerType<DecoBuildingClass>(
        "DecoBuildingClass");
}

void registerDecoFameBuildingClass()
{
    game::TypeFactory<std::string, game::map::DynamicBuildingClass>::registerType<DecoFameBuildingClass>(
        "DecoFameBuildingClass");
}

game::map::DynamicBuildingClass* createDecoBuildingClass()
{
    return game::TypeFactory<std::string, game::map::DynamicBuildingClass>::create("DecoBuildingClass");
}

game::map::DynamicBuildingClass* createDecoFameBuildingClass()
{
    // Returns the base type, so a caller that needs the concrete class has to cast.
    return game::TypeFactory<std::string, game::map::DynamicBuildingClass>::create("DecoFameBuildingClass");
}

} // namespace varnholt
