// The soft, pulsing outline around the selected map object. The object's main node is drawn into
// an offscreen texture at content density instead of onto the screen; an outline sprite draws the
// texels next to the texture's opaque ones ("outline_out") and an object sprite draws the object
// on top ("discard_alpha", whose transparent fragments write no stencil). The tile map layer owns
// one renderer and moves it from wrapper to wrapper (MapObjectWrapper::setSelectionRenderer).
// The program states are the resource manager's shared ones: one renderer draws per frame.
#pragma once

#include "engine/core/Node.h"

namespace cocos2d {
class GLProgramState;
class RenderTexture;
class Sprite;
} // namespace cocos2d

namespace game::scenes::mapscene {

class MapObjectSelectionRenderer : public cocos2d::Node {
public:
    // Map content carries four texels per point; the texture is drawn at that density.
    static constexpr float ContentScale = 4.0f;
    static constexpr float FadeInDuration = 0.3f;

    static MapObjectSelectionRenderer* create();
    ~MapObjectSelectionRenderer() override;

    bool init() override;
    // The object's rectangle in wrapper coordinates: the texture grows to hold it (sides raised to
    // powers of two, never shrinking) and the sprites show that much of it.
    void setObjectRect(float x, float y, float width, float height);
    // Entering schedules the per-frame update once; leaving pauses it with the node, so that
    // moving the outline from object to object allocates nothing.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Sets the outline's opacity to 0; the update raises it to full over FadeInDuration.
    void startFadeIn();
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    // The smallest power of two not below n (n >= 1).
    static int nextPowerOfTwo(int n);
    // The outline's texture steps for a draw transform: half the zoom's deviation from 1, the
    // window's resolution relative to 1280 x 720 and the pulse.
    static cocos2d::Vec2 computeTextureSteps(const cocos2d::Mat4& transform, float pulse, float textureWidth,
                                             float textureHeight, const cocos2d::Size& windowPoints,
                                             float contentScaleFactor);

    cocos2d::RenderTexture* getRenderTexture() const { return renderTexture; }
    cocos2d::Sprite* getObjectSprite() const { return objectSprite; }
    cocos2d::Sprite* getOutlineSprite() const { return outlineSprite; }
    float getTextureWidth() const { return textureWidth; }
    float getTextureHeight() const { return textureHeight; }
    float getPulse() const { return pulse; }
    const cocos2d::Vec2& getLastSteps() const { return lastSteps; }

private:
    MapObjectSelectionRenderer() = default;

    cocos2d::RenderTexture* renderTexture = nullptr;
    cocos2d::Sprite* objectSprite = nullptr;
    cocos2d::GLProgramState* objectProgram = nullptr;
    cocos2d::Sprite* outlineSprite = nullptr;
    cocos2d::GLProgramState* outlineProgram = nullptr;
    int textureStepsUniform = -1;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float pulse = 0.0f;
    float clock = 0.0f;
    // Seconds since the outline started fading in; the fade is over at FadeInDuration.
    float fadeTime = FadeInDuration;
    cocos2d::Vec2 lastSteps;
};

} // namespace game::scenes::mapscene
