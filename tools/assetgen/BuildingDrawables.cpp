// Placeholder frames of the dynamic building drawables in resources/data/buildings (a house, a
// workshop and a mill), the building alert icon and a forest's four stages, on one simple XML
// sheet "images/buildings/building_drawables"; and the mill's skeleton in the project's skeleton
// JSON form with its atlas. The sheet's frames are drawn from their names by the building painter;
// the mill's parts are flat colours.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

struct Frame {
    std::string name;
    int w, h;
    uint32_t colour;
};

// The frames in sheet order with the key colours of their small animations.
std::vector<Frame> buildingFrames()
{
    std::vector<Frame> frames = {
        {"house_summer.png", 48, 40, rgba(200, 60, 40)},
        {"house_autumn.png", 48, 40, rgba(210, 130, 40)},
        {"house_spring.png", 48, 40, rgba(120, 200, 80)},
        {"house_winter.png", 48, 40, rgba(230, 240, 250)},
        {"house_construction.png", 48, 40, rgba(150, 110, 60)},
        {"house_ruin.png", 48, 40, rgba(70, 70, 70)},
        {"workshop_base.png", 48, 32, rgba(120, 80, 40)},
        {"workshop_planks_some.png", 16, 8, rgba(220, 190, 120)},
        {"workshop_planks_full.png", 16, 16, rgba(240, 210, 140)},
        {"mill_sack.png", 12, 12, rgba(245, 245, 220)},
        {"notification_building_alert.png", 16, 16, rgba(230, 30, 30)},
    };
    for (int i = 0; i < 4; ++i) {
        frames.push_back({"workshop_saw." + std::to_string(i) + ".png", 24, 24, rgba(60, 60 + i * 40, 200)});
    }
    for (int i = 0; i < 2; ++i) {
        frames.push_back({"workshop_idle." + std::to_string(i) + ".png", 24, 24, rgba(40, 160, 40 + i * 60)});
    }
    // The forest: stages 0 (full) to 3 (regrowing), two frames each.
    const uint32_t stageColours[4] = {rgba(20, 110, 30), rgba(60, 140, 50), rgba(130, 110, 60),
                                      rgba(100, 180, 90)};
    for (int stage = 0; stage < 4; ++stage) {
        for (int i = 0; i < 2; ++i) {
            frames.push_back({"forest" + std::to_string(stage) + "." + std::to_string(i) + ".png", 32, 32,
                              stageColours[stage]});
        }
    }
    return frames;
}

bool generateBuildingSheet(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> painted;
    for (const Frame& frame : buildingFrames()) {
        painted.push_back(
            {frame.name, assetgen::paintNamedFrame(frame.name, frame.w, frame.h, frame.colour)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/buildings/building_drawables", painted, 512, 2);
}

bool generateMillSkeleton(assetgen::Context& ctx)
{
    struct Part {
        const char* name;
        int w, h;
        uint32_t colour;
    };
    const Part parts[] = {{"mill_body_stone", 40, 48, rgba(150, 150, 160)},
                          {"mill_body_timber", 40, 48, rgba(160, 100, 50)},
                          {"mill_sails", 56, 56, rgba(240, 230, 200)},
                          {"mill_smoke", 16, 16, rgba(200, 200, 200)}};
    Raster page(256, 64, 0);
    std::ostringstream atlas;
    atlas << "\nmill.png\nsize: 256,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    int x = 2;
    for (const Part& part : parts) {
        page.fillRect(x, 2, part.w, part.h, part.colour);
        atlas << part.name << "\n  rotate: false\n  xy: " << x << ", 2\n  size: " << part.w << ", " << part.h
              << "\n  orig: " << part.w << ", " << part.h << "\n  offset: 0, 0\n  index: -1\n";
        x += part.w + 2;
    }
    // Bones: the body stands on the root, the hub of the sails sits above it and the smoke on the
    // roof. The skins "stone" and "timber" choose the body; "turn" spins the sails and "smoke"
    // lifts the smoke.
    const char* json = R"({
  "skeleton": { "width": 64, "height": 112 },
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "y": 24 },
    { "name": "hub", "parent": "root", "y": 64 },
    { "name": "smoke", "parent": "root", "x": 12, "y": 56 }
  ],
  "slots": [
    { "name": "body", "bone": "body", "attachment": "body" },
    { "name": "sails", "bone": "hub", "attachment": "mill_sails" },
    { "name": "smoke", "bone": "smoke" },
    { "name": "hitbox", "bone": "root", "attachment": "hitbox" }
  ],
  "skins": {
    "default": {
      "sails": { "mill_sails": { "type": "region", "width": 56, "height": 56 } },
      "smoke": { "mill_smoke": { "type": "region", "width": 16, "height": 16 } },
      "hitbox": { "hitbox": { "type": "boundingbox", "vertices": [ -20, 0, 20, 0, 20, 92, -20, 92 ] } }
    },
    "stone": { "body": { "body": { "type": "region", "path": "mill_body_stone", "width": 40, "height": 48 } } },
    "timber": { "body": { "body": { "type": "region", "path": "mill_body_timber", "width": 40, "height": 48 } } }
  },
  "animations": {
    "turn": {
      "bones": { "hub": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 4, "angle": -360 } ] } }
    },
    "smoke": {
      "slots": { "smoke": { "attachment": [ { "time": 0, "name": "mill_smoke" } ] } },
      "bones": { "smoke": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2, "x": 0, "y": 24 } ] } }
    }
  }
}
)";
    return ctx.writePng("images/buildings/mill.png", page) &&
           ctx.writeText("images/buildings/mill.atlas", atlas.str()) &&
           ctx.writeText("images/buildings/mill.json", json);
}

} // namespace

ASSETGEN_REGISTER("building_drawables", generateBuildingSheet);
ASSETGEN_REGISTER("skeleton_mill", generateMillSkeleton);
