// The look of every building class and the painter that draws it: an isometric block on the
// class's footprint, walls lit on the left and shaded on the right, a roof whose shape and colour
// belong to the class family, doors, windows and one signature prop per class. The same geometry
// gives the decay and snow overlays, the construction stages, the ruin and the burnt shell.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>
#include <vector>

namespace assetgen {

enum class Family { Home, Workshop, Farm, Military, Service, Entertainment, Storage };

enum class Prop {
    None,
    Oven,
    Anvil,
    Meat,
    CharcoalPile,
    SawBlade,
    Coin,
    ClothLine,
    Hides,
    Gem,
    Shield,
    Planks,
    Loom,
    HayBales,
    LogPile,
    Antlers,
    HopPoles,
    FishNet,
    PigPen,
    Herbs,
    Sheep,
    Vines,
    WindmillSails,
    WinePress,
    Flag,
    Tower,
    Tents,
    Castle,
    BellTower,
    Cloister,
    GreenCross,
    TaxSack,
    FireBell,
    WellRoof,
    Stalls,
    Barrels,
    Targets,
    Lists,
    JugglerTent,
    Crates,
    Scales,
    MineEntrance,
    Chimney,
};

struct BuildingLook {
    std::string id; // the class's base id without "building_"
    Family family;
    Prop prop;
    int footWidth;       // tiles along u
    int footDepth;       // tiles along v
    uint32_t wall;       // the class's own wall colour
    double height = 1.0; // the walls' height against the family's usual one
};

enum class BuildStage { Built, Construction, Ruin, Burnt };

struct BuildingPose {
    int level = 1; // 1 to 3: higher levels are bigger and richer
    BuildStage stage = BuildStage::Built;
    double progress = 1.0; // of a construction stage, 0 to 1
    int variant = 0;       // a second look of the same class (a residence's façade, a mine's side)
    int frame = 0;         // of an animated picture
};

const std::vector<BuildingLook>& buildingLooks();
// The look whose id is the longest prefix of `id`, or nullptr.
const BuildingLook* findBuildingLook(const std::string& id);

uint32_t roofColour(Family family);
// The family's roof colour with a trace of the class's own walls.
uint32_t classRoofColour(const BuildingLook& look);
const char* familyName(Family family);

Raster paintBuilding(const BuildingLook& look, int width, int height, const BuildingPose& pose = {});
// The bottom `overlayHeight` rows of a picture of the given size: cracks, moss and loose boards
// (severity 0 or 1), or snow drifts against the walls and on the ground.
Raster paintDecayOverlay(const BuildingLook& look, int width, int height, int overlayHeight, int severity);
Raster paintSnowOverlay(const BuildingLook& look, int width, int height, int overlayHeight, int frame = 0);

} // namespace assetgen
