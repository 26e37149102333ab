// A sprite that shows only a fraction of its frame, growing from one edge: construction and raid
// bars. The texture is cropped, not squeezed, and the sprite draws its own shrunken copy of the
// quad.
#pragma once

#include "engine/2d/Sprite.h"
#include "engine/renderer/TrianglesCommand.h"

namespace util {

class ProgressSprite : public cocos2d::Sprite {
public:
    // The edge the visible part grows from.
    enum Direction { FromLeft = 0, FromRight = 1, FromBottom = 2, FromTop = 3 };

    // Null when the frame is null or the sprite cannot be set up.
    static ProgressSprite* createWithSpriteFrame(cocos2d::SpriteFrame* frame);

    int getDirection() const { return direction; }
    void setDirection(int value) { direction = value; }
    // The fraction (0 to 1) that should show; the quad follows at the next update.
    float getProgress() const { return progress; }
    void setProgress(float value) { progress = value; }
    float getShownProgress() const { return shownProgress; }
    const cocos2d::V3F_C4B_T2F_Quad& getShownQuad() const { return quad; }

    // Copies the sprite's quad and moves the growing edge to the progress.
    void updateQuad();

    void update(float dt) override;
    void setColor(const cocos2d::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

protected:
    ProgressSprite() = default;

private:
    int direction = FromLeft;
    float progress = 1.0f;
    float shownProgress = 1.0f;
    cocos2d::V3F_C4B_T2F_Quad quad{};
    unsigned short indices[6] = {0, 1, 2, 3, 2, 1};
    cocos2d::TrianglesCommand command;
};

} // namespace util
