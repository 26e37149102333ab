/*
 * Builds the table of ambient objects once, as a list owned by the caller. Each entry starts as a
 * row with size, chance, ground and level mask, gets either a fixed frame, frames by theme or a
 * building class, and is then built under its id. The themes and ground types are looked up during
 * the call, so they have to exist before it.
 */
#include "content/buildings/AmbientCatalogue.h"

#include "content/buildings/DecoDixi.h"
#include "content/buildings/VolatileDecoration.h"
#include "game/instance/AmbientObjectRow.h"
#include "game/instance/Theme.h"
#include "game/world/GroundType.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace varnholt {

namespace {

using Catalogue = std::vector<std::unique_ptr<game::map::AmbientObject>>;

// Pads to two digits: 3 gives "flowers_1x1_03" and 13 gives "flowers_1x1_13". These strings serve
// as ids and frame names, so the format has to match the names of the frames. Text beyond 63
// characters would be cut.
std::string numbered(const char* prefix, int n, const char* suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s%02d%s", prefix, n, suffix);
    return text;
}

// A theme id that is not found is left out without an error, so the map can hold fewer entries
// than the list, or none.
std::map<const game::Theme*, std::string> inThemes(std::initializer_list<const char*> themes,
                                                   const std::string& frame)
{
    std::map<const game::Theme*, std::string> frames;
    for (const char* id : themes) {
        if (const game::Theme* theme = game::Theme::getById(id)) {
            frames[theme] = frame;
        }
    }
    return frames;
}

// The footprint is square, with size as both edges.
game::AmbientObjectRow row(int size, float chance, char ground, std::uint32_t levelMask)
{
    game::AmbientObjectRow r;
    r.width = size;
    r.height = size;
    r.chance = chance;
    r.ground = game::map::GroundType::getBuiltIn(ground);
    r.levelMask = levelMask;
    return r;
}

void addFramed(Catalogue& out, const std::string& id, float chance)
{
    game::AmbientObjectRow r = row(1, chance, 'g', 0xFF);
    r.frame = id;
    out.push_back(r.build(id));
}

// The id doubles as the frame name in each listed theme.
void addThemed(Catalogue& out, const std::string& id, int size, float chance, char ground,
               std::uint32_t levelMask, std::initializer_list<const char*> themes)
{
    game::AmbientObjectRow r = row(size, chance, ground, levelMask);
    r.themeFrames = inThemes(themes, id);
    out.push_back(r.build(id));
}

// The class must not be null, since its id names the object.
void addBuilding(Catalogue& out, game::map::BuildingClass* buildingClass, float chance)
{
    game::AmbientObjectRow r = row(1, chance, 'g', 0xFF);
    r.buildingClass = buildingClass;
    out.push_back(r.build(buildingClass->getId()));
}

} // namespace

// With eight or more decorations the list has 51 entries; a shorter vector shortens it, five
// giving 48.
Catalogue makeAmbientCatalogue(const std::vector<std::unique_ptr<VolatileDecoration>>& ruinsAndWaypoint,
                               DecoDixi* dixi)
{
    Catalogue out;
    for (int i = 0; i <= 4; ++i) {
        addFramed(out, numbered("ambient_1x1_grass_", i), 30.0f);
    }
    for (int i = 0; i <= 8; ++i) {
        addThemed(out, numbered("flowers_1x1_", i), 1, 30.0f, 'g', 0xFF, {"spring", "summer", "autumn"});
    }
    // The numbering continues from the loop above, but these five flowers have a frame in spring
    // only.
    for (int i = 9; i <= 13; ++i) {
        addThemed(out, numbered("flowers_1x1_", i), 1, 30.0f, 'g', 0xFF, {"spring"});
    }
    for (int i = 0; i <= 2; ++i) {
        addFramed(out, numbered("ambient_1x1_mushroom_", i), 30.0f);
    }
    for (int i = 0; i <= 3; ++i) {
        addFramed(out, numbered("ambient_1x1_stone_", i), 20.0f);
    }
    // Both limits are needed: the first keeps later decorations out, the second stops reading past
    // a short vector.
    for (std::size_t i = 0; i < 8 && i < ruinsAndWaypoint.size(); ++i) {
        addBuilding(out, ruinsAndWaypoint[i].get(), 0.1f);
    }
    addBuilding(out, dixi, 0.0f);
    for (int i = 0; i <= 2; ++i) {
        addThemed(out, numbered("ani_fish_", i), 4, 0.5f, 'w', 0xFF, {"spring", "summer", "autumn"});
    }
    for (int i = 0; i <= 1; ++i) {
        addThemed(out, numbered("ani_duck_", i), 2, 0.5f, 'w', 0x02, {"spring", "summer", "autumn"});
    }
    // The winter variants count from 1, not 0, so the first id is "water_var_01". Open water and
    // ice differ in their level mask, 0x02 against 0x01.
    for (int i = 1; i <= 4; ++i) {
        addThemed(out, numbered("water_var_", i), 2, 1.0f, 'w', 0x02, {"winter"});
    }
    for (int i = 1; i <= 7; ++i) {
        addThemed(out, numbered("ice_var_", i), 2, 1.0f, 'w', 0x01, {"winter"});
    }
    return out;
}

} // namespace varnholt
