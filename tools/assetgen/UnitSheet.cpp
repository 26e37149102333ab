// Placeholder frames of the walking townsfolk and animals on the sheet "images/chars/townies":
// for every layer value of the four unit skins (data/units/skins) the undirected animations
// "idle", "complain" and "ko_3", and "walk", "carry", "work", "pickup" and "stand" for the
// direction suffixes n, nw, w, sw and s (the eastern directions mirror the western frames);
// standing with goods shows the first "carry" frame. Beside them the carried goods,
// "<resource id>_carried_<suffix>". Frame names are value + "_" + animation + "." + n + ".png",
// as the skins compose them. Each layer value has its own colour, and every body frame carries a
// marker pixel at its frame number so a walk cycle can be told apart.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

enum class Shape { TownieBody, Hat, NoHat, PetBody, PetFur, AnimalBody, AnimalFur };

struct LayerValue {
    const char* value;
    Shape shape;
    uint32_t colour;
};

// Every value the skins' layers take by default, with the skin's path in front; the townie hat
// "none" of both skins is one value.
const LayerValue kValues[] = {
    {"townie_male_1", Shape::TownieBody, rgba(70, 110, 170)},
    {"townie_male_2", Shape::TownieBody, rgba(60, 140, 90)},
    {"townie_male_3", Shape::TownieBody, rgba(150, 90, 60)},
    {"townie_female_1", Shape::TownieBody, rgba(180, 70, 110)},
    {"townie_female_2", Shape::TownieBody, rgba(200, 150, 60)},
    {"townie_female_3", Shape::TownieBody, rgba(120, 80, 160)},
    // The jobs' and the bandits' clothing, shared by both skins.
    {"townie_townie", Shape::TownieBody, rgba(40, 60, 50)},
    {"townie_craftsman", Shape::TownieBody, rgba(93, 157, 81)},
    {"townie_farmer", Shape::TownieBody, rgba(146, 74, 112)},
    {"townie_monk", Shape::TownieBody, rgba(199, 171, 143)},
    {"townie_miller", Shape::TownieBody, rgba(52, 88, 174)},
    {"townie_juicer", Shape::TownieBody, rgba(105, 185, 205)},
    {"townie_lumberjack", Shape::TownieBody, rgba(158, 102, 236)},
    {"townie_sheriff", Shape::TownieBody, rgba(211, 199, 77)},
    {"townie_soldier", Shape::TownieBody, rgba(64, 116, 108)},
    {"townie_interceptor", Shape::TownieBody, rgba(117, 213, 139)},
    {"townie_hunter", Shape::TownieBody, rgba(170, 130, 170)},
    {"townie_bandit", Shape::TownieBody, rgba(223, 227, 201)},
    {"townie_overlay_craftsman_firefighter", Shape::Hat, rgba(200, 40, 30)},
    {"townie_overlay_bandit_fire", Shape::Hat, rgba(250, 140, 20)},
    {"townie_hat_none", Shape::NoHat, 0},
    {"townie_hat_straw", Shape::Hat, rgba(230, 200, 100)},
    {"townie_hat_cap", Shape::Hat, rgba(60, 60, 90)},
    {"townie_hat_scarf", Shape::Hat, rgba(200, 50, 50)},
    {"townie_hat_bonnet", Shape::Hat, rgba(240, 240, 230)},
    {"pet_dog", Shape::PetBody, rgba(160, 120, 70)},
    {"pet_cat", Shape::PetBody, rgba(120, 120, 120)},
    {"pet_fur_brown", Shape::PetFur, rgba(110, 70, 30)},
    {"pet_fur_black", Shape::PetFur, rgba(30, 30, 30)},
    {"pet_fur_white", Shape::PetFur, rgba(245, 245, 245)},
    {"animal_deer", Shape::AnimalBody, rgba(170, 110, 60)},
    {"animal_bunny", Shape::AnimalBody, rgba(200, 190, 170)},
    {"animal_fur_brown", Shape::AnimalFur, rgba(120, 75, 35)},
    {"animal_fur_grey", Shape::AnimalFur, rgba(140, 140, 135)},
};

const char* const kSuffixes[] = {"n", "nw", "w", "sw", "s"};

struct Animation {
    const char* name;
    bool directed;
    int frames;
};

const Animation kAnimations[] = {
    {"idle", false, 4}, {"complain", false, 4}, {"ko_3", false, 4},  {"walk", true, 8},
    {"carry", true, 8}, {"work", true, 4},      {"pickup", true, 4}, {"stand", true, 2},
};

// Everything a unit may carry.
const char* const kResources[] = {
    "coins", "gold",   "wood",    "planks",  "stone",   "iron",  "tools", "fabric",
    "ore",   "coal",   "nuggets", "water",   "corn",    "flour", "bread", "fish",
    "wool",  "grapes", "juice",   "cloths",  "jewelry", "meat",  "herbs", "sausage",
    "skins", "armor",  "weapons", "leather", "hops",    "brew",  "pig",
};

constexpr uint32_t kMarker = rgba(255, 255, 255);

Raster drawFrame(const LayerValue& layer, int frame)
{
    switch (layer.shape) {
    case Shape::TownieBody: {
        Raster r(12, 24, 0);
        r.fillRect(2, 8, 8, 16, layer.colour);
        r.fillCircle(6, 5, 4, rgba(235, 200, 160));
        r.set(frame % 8 + 2, 23, kMarker);
        return r;
    }
    case Shape::Hat: {
        Raster r(12, 24, 0);
        r.fillRect(1, 0, 10, 4, layer.colour);
        return r;
    }
    case Shape::NoHat:
        return Raster(12, 24, 0);
    case Shape::PetBody: {
        Raster r(12, 10, 0);
        r.fillRect(0, 3, 12, 7, layer.colour);
        r.set(frame % 8 + 2, 9, kMarker);
        return r;
    }
    case Shape::PetFur: {
        Raster r(12, 10, 0);
        r.fillRect(3, 4, 3, 3, layer.colour);
        return r;
    }
    case Shape::AnimalBody: {
        Raster r(20, 16, 0);
        r.fillRect(2, 4, 16, 12, layer.colour);
        r.set(frame % 8 + 6, 15, kMarker);
        return r;
    }
    case Shape::AnimalFur: {
        Raster r(20, 16, 0);
        r.fillRect(5, 6, 6, 4, layer.colour);
        return r;
    }
    }
    return Raster(1, 1, 0);
}

void addAnimation(std::vector<SheetFrame>& frames, const LayerValue& layer, const std::string& animation,
                  int count)
{
    for (int i = 0; i < count; ++i) {
        frames.push_back({std::string(layer.value) + "_" + animation + "." + std::to_string(i) + ".png",
                          drawFrame(layer, i)});
    }
}

bool generateUnitSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    for (const LayerValue& layer : kValues) {
        for (const Animation& animation : kAnimations) {
            if (!animation.directed) {
                addAnimation(frames, layer, animation.name, animation.frames);
                continue;
            }
            for (const char* suffix : kSuffixes) {
                addAnimation(frames, layer, std::string(animation.name) + "_" + suffix, animation.frames);
            }
        }
    }
    for (std::size_t i = 0; i < sizeof(kResources) / sizeof(kResources[0]); ++i) {
        const uint32_t colour =
            rgba(static_cast<uint8_t>(90 + (i * 37) % 160), static_cast<uint8_t>(60 + (i * 53) % 180),
                 static_cast<uint8_t>(40 + (i * 71) % 200));
        for (const char* suffix : kSuffixes) {
            for (int n = 0; n < 2; ++n) {
                Raster goods(8, 8, 0);
                goods.fillRect(0, n, 8, 8 - n, colour);
                frames.push_back(
                    {std::string(kResources[i]) + "_carried_" + suffix + "." + std::to_string(n) + ".png",
                     goods});
            }
        }
    }
    return assetgen::writeSpriteSheet(ctx, "images/chars/townies", frames, 1024);
}

} // namespace

ASSETGEN_REGISTER("unit_sheet", generateUnitSheet);
