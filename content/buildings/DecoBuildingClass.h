// The decoration classes that the building class files create by name: "DecoBuildingClass" for
// flower beds, statues and the like, "DecoFameBuildingClass" for the one-tile decorations that
// count as fame. Decorations are bought from the build menu and placed directly; they have no
// site, no workers and no unlock key of their own.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"

namespace varnholt {

class DecoBuildingClass : public TownMenuBuildingClass {
public:
    // The flags every decoration has: isDecorationObject, alwaysInstantBuild, UserErasable,
    // useMultiPlacement, ignoreMinPrestigeCosts and bit 18.
    static constexpr std::uint32_t DecorationFlags = 0x41C50;

    DecoBuildingClass();
    DecoBuildingClass(const std::string& typeId, std::int32_t width, std::int32_t height,
                      std::uint32_t flags);

    std::uint64_t getConstructionExperience(game::GameInstance* game) const override;
    // Borders, then the animals off the footprint.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
};

class DecoFameBuildingClass : public TownMenuBuildingClass {
public:
    DecoFameBuildingClass();

    std::uint64_t getConstructionExperience(game::GameInstance* game) const override;
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
};

// The factory registrations under "DecoBuildingClass" and "DecoFameBuildingClass".
void registerDecoBuildingClass();
void registerDecoFameBuildingClass();
// New classes owned by the caller, named as registered.
game::map::DynamicBuildingClass* createDecoBuildingClass();
game::map::DynamicBuildingClass* createDecoFameBuildingClass();

} // namespace varnholt
