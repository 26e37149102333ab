// One row of a built-in ambient-object table and the ambient object it describes. The look is
// the building class, the frame or the per-theme frames; each one given clears the others, so the
// last one given wins (frame after class, theme frames after frame).
#pragma once

#include "game/world/AmbientObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace game {

namespace map {
class BuildingClass;
class GroundType;
} // namespace map

class Theme;

struct AmbientObjectRow {
    std::int32_t width = 1;
    std::int32_t height = 1;
    float chance = 1.0f;
    // Null keeps the object free of ground and height patterns.
    const map::GroundType* ground = nullptr;
    std::uint32_t levelMask = 0xFFFFFFFFu;
    map::BuildingClass* buildingClass = nullptr;
    std::string frame;
    std::map<const Theme*, std::string> themeFrames;

    // The object of this row with the id: a ground gives its key and the flat height pattern "0".
    std::unique_ptr<map::AmbientObject> build(const std::string& id) const;
};

} // namespace game
