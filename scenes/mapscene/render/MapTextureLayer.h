// A layer that draws its content rectangle as one quad with the shader program its owner gives
// it. The quad's texture coordinates are its corners in the parent's space, so a pattern the
// program computes from them stays fixed to the map when the layer moves or changes size. The
// erase mode lays two of them over highlight groups of the objects layer. Without a program
// state the layer draws nothing.
#pragma once

#include "engine/base/Types.h"
#include "engine/core/Layer.h"
#include "engine/renderer/CustomCommand.h"

namespace game::scenes::mapscene {

class MapTextureLayer : public cocos2d::Layer {
public:
    static MapTextureLayer* create();

    void updateColor() override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void onDraw(const cocos2d::Mat4& transform, uint32_t flags);

    // Lower left, lower right, upper left, upper right.
    const cocos2d::V3F_C4B_T2F* getQuad() const { return quad; }
    // Fills the vertex positions and texture coordinates as a draw does.
    void updateQuad();

protected:
    MapTextureLayer() = default;

private:
    cocos2d::V3F_C4B_T2F quad[4] = {};
    cocos2d::CustomCommand drawCommand;
};

} // namespace game::scenes::mapscene
