// A theme is the look and sound of the map: its ground tile sets and tile metrics, object sprite
// sheets, clear and selection colours, seasonal weather effects, music playlist and the key of its
// ground textures. The four built-in themes ("summer", "autumn", "winter", "spring") are static
// records registered by id before main runs and never changed afterwards; the game instance holds
// the current one.
#pragma once

#include "game/instance/AmbientParticleConfig.h"
#include "game/world/TypeRegistry.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class Theme : public TypeRegistry<std::string, const Theme> {
public:
    using Rgb = std::array<unsigned char, 3>;

    // An empty theme with the texture set "default", registered under the id.
    explicit Theme(std::string id);
    ~Theme() override;
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // The registered theme of the id, or null.
    static const Theme* getById(const std::string& id);
    // "map/" + the texture set name, then "#" + the variant when one is given.
    std::string getMapTextureKey(const std::string& variant = {}) const;
    const std::string& getId() const { return id; }

    std::string iconName;
    std::string mapTextureName = "default";
    Rgb backgroundColor{0, 0, 0};
    Rgb selectionColor{0, 0, 0};
    std::vector<std::string> tilesets;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    float heightStep = 0.0f;
    // The fourth projection factor of the drawables, which lifts the top point of units and the
    // tile anchors of buildings. No theme sets it: it stays 0.
    float su = 0.0f;
    std::vector<std::string> objectAtlases;
    std::vector<AmbientParticleConfig> weatherEffects;
    std::vector<std::string> music;
    std::string id;
};

} // namespace game
