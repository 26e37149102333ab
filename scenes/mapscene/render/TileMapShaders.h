// The map shaders of the current theme for the tile batches: the single-layer program and the
// multilayer one ("USE_MULTILAYER", two texture pairs on units 0 and 1), both without a colour
// attribute. The second texture-coordinate attribute is bound to location 3 again whenever the
// resource manager reports its programs changed.
#pragma once

#include "framework/resources/ResourceManager.h"

#include <string>

namespace cocos2d {
class GLProgramState;
struct VertexAttrib;
} // namespace cocos2d

namespace game {
class Theme;
}

namespace game::scenes::mapscene {

class TileMapShaders : public util::ResourceListener {
public:
    TileMapShaders() = default;
    ~TileMapShaders() override;
    TileMapShaders(const TileMapShaders&) = delete;
    TileMapShaders& operator=(const TileMapShaders&) = delete;

    // False when the theme is the one already set.
    bool setTheme(const game::Theme* theme);
    void bindAttributes();
    void onResourcesChanged() override { bindAttributes(); }

    static cocos2d::GLProgramState* getProgramState(const std::string& variant, const game::Theme* theme);

    cocos2d::GLProgramState* getSingleLayerState() const { return singleLayerState; }
    cocos2d::GLProgramState* getMultiLayerState() const { return multiLayerState; }
    cocos2d::VertexAttrib* getTexCoord1Attribute() const { return texCoord1Attribute; }
    const game::Theme* getTheme() const { return theme; }

private:
    const game::Theme* theme = nullptr;
    cocos2d::GLProgramState* singleLayerState = nullptr;
    cocos2d::GLProgramState* multiLayerState = nullptr;
    cocos2d::VertexAttrib* texCoord1Attribute = nullptr;
};

} // namespace game::scenes::mapscene
