// The gamepad rumble presets: six strength and duration pairs and three strength levels. The UI
// asks for a rumble when a control changes, a window switches its tab, a building is placed and
// on quick-menu actions; this platform has no rumble output, so a request produces nothing.
#pragma once

#include "engine/base/Ref.h"

#include <array>

namespace vhui {

class VibrationManager : public cocos2d::Ref {
public:
    struct Preset {
        float strength = 0.0f; // 0..1
        int durationMs = 0;
    };

    static constexpr int PresetCount = 6;

    // Created on first use and kept until the process ends.
    static VibrationManager* getInstance();

    // Presets 1 to 6; any other number gives a silent preset.
    Preset getPreset(int number) const;
    // Levels 0 to 2: 0.25, 0.5, 0.75; any other gives 0.
    float getStrengthLevel(int level) const;
    // Asks for the rumble of a preset: no output on this platform.
    void rumble(int preset) {}

private:
    VibrationManager() = default;

    std::array<Preset, PresetCount> presets{
        {{0.15f, 160}, {0.2f, 320}, {0.5f, 160}, {0.5f, 320}, {0.75f, 160}, {0.75f, 320}}};
    std::array<float, 3> levels{{0.25f, 0.5f, 0.75f}};
};

} // namespace vhui
