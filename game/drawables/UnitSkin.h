// The look of one kind of unit, read from a small JSON file ("data/units/skins/townie_male.json"):
// which attributes choose which sprite layers, how frame names are composed, the suffix and
// mirroring of each of the eight directions, and the selection shape of its units. Skins are
// read once per path and cached, failures included, for the rest of the run.
#pragma once

#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitAppearance.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game::map {
class UnitAttributes;
}

namespace game::drawables {

struct UnitSkinLayer {
    std::string name;
    std::string prefix;
    std::vector<std::string> defaultValues;
};

class UnitSkin {
public:
    struct Direction {
        std::string suffix;
        bool flip = false;
    };

    UnitSkin();

    // The cached skin of the path; null (also cached) when the file is missing, empty or does
    // not parse.
    static UnitSkin* get(const std::string& path);
    // The skin of the file's text, without the cache; null for empty or unparsable text.
    static std::unique_ptr<UnitSkin> parse(const std::string& text);
    // The JSON keys of the direction codes 0 to 7 ("north", "north-west", ...).
    static const char* getDirectionKey(int code);

    map::UnitAppearance createAppearance(const map::UnitAttributes& attributes) const;
    UnitSkinLayer* findLayer(const std::string& name);
    UnitSkinLayer* addLayer(const std::string& name);

    std::string path;
    std::string memberSeparator;
    std::string framePrefix;
    std::string frameSuffix;
    std::array<Direction, 8> directions;
    std::vector<UnitSkinLayer> layers;
    std::unique_ptr<SelectionShape> bounds;
};

} // namespace game::drawables
