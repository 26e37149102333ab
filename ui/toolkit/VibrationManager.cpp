/*
 * Looks up rumble presets and strength levels in fixed tables and answers numbers outside them
 * with zeros.
 */
#include "ui/toolkit/VibrationManager.h"

#include <cstddef>
#include <new>

namespace vhui {

VibrationManager* VibrationManager::getInstance()
{
    static VibrationManager* instance = [] {
        auto* created = new (std::nothrow) VibrationManager();
        return created;
    }();
    return instance;
}

VibrationManager::Preset VibrationManager::getPreset(int number) const
{
    // Presets count from 1, so number 6 reads index 5; levels below count from 0.
    return number >= 1 && number <= PresetCount ? presets[std::size_t(number - 1)] : Preset{};
}

float VibrationManager::getStrengthLevel(int level) const
{
    return level >= 0 && level < int(levels.size()) ? levels[std::size_t(level)] : 0.0f;
}

} // namespace vhui
