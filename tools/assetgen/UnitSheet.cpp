// Placeholder frames of the walking townsfolk and animals on the sheet "images/chars/townies":
// for every layer value of the four unit skins (data/units/skins) the undirected animations
// "idle", "complain" and "ko_3", and "walk", "carry", "work", "pickup" and "stand" for the
// direction suffixes n, nw, w, sw and s (the eastern directions mirror the western frames);
// standing with goods shows the first "carry" frame. Beside them the carried goods,
// "<resource id>_carried_<suffix>". Frame names are value + "_" + animation + "." + n + ".png",
// as the skins compose them. The figures are drawn by the figure painter: clothing in the layer
// value's colour, the job's tool or garment, a walk cycle of swinging legs, and the carried goods'
// own shapes.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FigureArt.h"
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

// The layer value's last word names the job, the hat or the animal.
std::string lastWord(const char* value)
{
    const std::string text = value;
    return text.substr(text.rfind('_') + 1);
}

Raster drawFrame(const LayerValue& layer, const std::string& animation, int frame)
{
    const std::string value = layer.value;
    const auto underscore = animation.rfind('_');
    const bool directed = underscore != std::string::npos && animation != "ko_3";
    const std::string name = directed ? animation.substr(0, underscore) : animation;
    const std::string direction = directed ? animation.substr(underscore + 1) : "s";
    switch (layer.shape) {
    case Shape::TownieBody: {
        // "townie_male_1" and "townie_female_2" are townsfolk without a job.
        std::string job = lastWord(layer.value);
        if (value.find("townie_male_") == 0) {
            job = "male";
        } else if (value.find("townie_female_") == 0) {
            job = "female";
        }
        return assetgen::paintTownieBody(job, layer.colour, name, direction, frame);
    }
    case Shape::Hat:
    case Shape::NoHat:
        return assetgen::paintTownieHat(lastWord(layer.value), layer.colour, name, direction, frame);
    case Shape::PetBody:
    case Shape::PetFur:
        return assetgen::paintPet(value.find("cat") != std::string::npos ? "cat" : "dog", layer.colour, name,
                                  frame, layer.shape == Shape::PetFur);
    case Shape::AnimalBody:
    case Shape::AnimalFur:
        return assetgen::paintAnimal(value.find("bunny") != std::string::npos ? "bunny" : "deer",
                                     layer.colour, name, frame, layer.shape == Shape::AnimalFur);
    }
    return Raster(1, 1, 0);
}

void addAnimation(std::vector<SheetFrame>& frames, const LayerValue& layer, const std::string& animation,
                  int count)
{
    for (int i = 0; i < count; ++i) {
        frames.push_back({std::string(layer.value) + "_" + animation + "." + std::to_string(i) + ".png",
                          drawFrame(layer, animation, i)});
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
        for (const char* suffix : kSuffixes) {
            for (int n = 0; n < 2; ++n) {
                frames.push_back(
                    {std::string(kResources[i]) + "_carried_" + suffix + "." + std::to_string(n) + ".png",
                     assetgen::paintCarriedGoods(kResources[i], n)});
            }
        }
    }
    return assetgen::writeSpriteSheet(ctx, "images/chars/townies", frames, 1024);
}

} // namespace

ASSETGEN_REGISTER("unit_sheet", generateUnitSheet);
