// The look of the map: a theme names the ground texture set and the tile metrics that turn tile
// positions into screen positions. Themes register themselves by id; the game instance holds the
// current one.
#pragma once

#include "game/world/TypeRegistry.h"

#include <string>

namespace game {

class Theme : public TypeRegistry<std::string, const Theme> {
public:
    explicit Theme(std::string id);
    ~Theme() override;
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    const std::string& getId() const { return id; }
    // "map/" + the map texture name, followed by "#" + variant when a variant is given.
    std::string getMapTextureKey(const std::string& variant = std::string()) const;

    std::string mapTextureName = "default";
    // The projection factors: tile width and height in screen units, the screen lift per unit
    // of terrain height, and the lift of the top point of units and of the tile anchors.
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    float heightStep = 0.0f;
    float su = 0.0f;

private:
    std::string id;
};

} // namespace game
