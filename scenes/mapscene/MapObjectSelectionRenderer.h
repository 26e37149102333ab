// The soft, pulsing outline around the selected map object. The object's main node is drawn into
// an offscreen texture instead of onto the screen; an outline sprite draws the texels next to the
// texture's opaque ones ("outline_out") and an object sprite draws the object on top
// ("discard_alpha", whose transparent fragments write no stencil). A frame clears and draws only
// the part of the object's rectangle that lies in the window, at the window's pixels: a texel for
// every pixel the object covers there, on the window's pixel grid, so that the object sprite
// puts back the very pixels the object would have drawn, whatever the zoom. The texture grows to
// the largest such part met (never beyond the window) and keeps its size, so that moving the
// outline or the camera allocates nothing. The tile map layer owns one renderer and moves it from
// wrapper to wrapper (MapObjectWrapper::setSelectionRenderer). The program states are the
// resource manager's shared ones: one renderer draws per frame.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"

namespace cocos2d {
class GLProgramState;
class RenderTexture;
class Sprite;
} // namespace cocos2d

namespace game::scenes::mapscene {

class MapObjectSelectionRenderer : public cocos2d::Node {
public:
    static constexpr float FadeInDuration = 0.3f;
    // The texture's sides are multiples of this many texels, so that a zoom or a scroll that
    // changes the object's size on screen by a few pixels keeps the texture.
    static constexpr int TextureStep = 64;
    // Extra pixels around the window's edge that are still drawn into the texture.
    static constexpr int EdgeMargin = 4;
    // Texels beyond the frame's box that its clear empties as well, at least (more when the
    // outline's steps reach further).
    static constexpr int ClearBorder = 8;

    // Where the object's rectangle lies in the window, in whole pixels (clipped to the window).
    struct PixelBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    static MapObjectSelectionRenderer* create();
    ~MapObjectSelectionRenderer() override;

    bool init() override;
    // Prepares the frame's offscreen pass for an object whose rectangle `rect` (in its wrapper's
    // coordinates) the wrapper draws with `wrapperTransform`: finds the window pixels it covers,
    // grows the texture to hold them and points the sprites at them. False when none of the
    // rectangle lies in the window or there is no texture.
    bool prepare(const cocos2d::Mat4& wrapperTransform, const cocos2d::Rect& rect);
    // Queues the clearing of the frame's part of the texture, inside the texture's begin and end.
    void clearBox(cocos2d::Renderer* renderer);
    // After prepare: the transform that draws the object's main node into the texture (a wrapper
    // point lands on the texel of the window pixel it would have covered), and the transform the
    // renderer draws its sprites with (a texel lands on its window pixel).
    const cocos2d::Mat4& getContentTransform() const { return contentTransform; }
    const cocos2d::Mat4& getScreenTransform() const { return screenTransform; }
    const PixelBox& getPixelBox() const { return box; }

    // Entering schedules the per-frame update once; leaving pauses it with the node, so that
    // moving the outline from object to object allocates nothing.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Sets the outline's opacity to 0; the update raises it to full over FadeInDuration.
    void startFadeIn();
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    // The window pixels a rectangle covers when drawn with a transform (design points to pixels
    // scaled by pixelScale), grown to whole pixels and clipped to the window grown by EdgeMargin.
    static PixelBox pixelBoxOf(const cocos2d::Mat4& transform, const cocos2d::Rect& rect,
                               const cocos2d::Vec2& pixelScale, const cocos2d::Size& windowPixels);
    // The texture's side for `needed` texels: the next multiple of TextureStep.
    static int textureSide(int needed);
    // The outline's texture steps: half the zoom's deviation from 1 (the zoom is the wrapper
    // transform's scale), the window's resolution relative to 1280 x 720 and the pulse, for a
    // texture of `textureTexels` holding `texelsPerPoint` texels per wrapper point.
    static cocos2d::Vec2 computeTextureSteps(const cocos2d::Mat4& wrapperTransform, float pulse,
                                             const cocos2d::Vec2& texelsPerPoint,
                                             const cocos2d::Size& textureTexels,
                                             const cocos2d::Size& windowPoints, float contentScaleFactor);

    cocos2d::RenderTexture* getRenderTexture() const { return renderTexture; }
    cocos2d::Sprite* getObjectSprite() const { return objectSprite; }
    cocos2d::Sprite* getOutlineSprite() const { return outlineSprite; }
    // The texture's size in texels.
    int getTextureWidth() const { return textureWidth; }
    int getTextureHeight() const { return textureHeight; }
    float getPulse() const { return pulse; }
    const cocos2d::Vec2& getLastSteps() const { return lastSteps; }

private:
    MapObjectSelectionRenderer() = default;
    bool ensureTexture(int width, int height);

    cocos2d::RenderTexture* renderTexture = nullptr;
    cocos2d::Sprite* objectSprite = nullptr;
    cocos2d::GLProgramState* objectProgram = nullptr;
    cocos2d::Sprite* outlineSprite = nullptr;
    cocos2d::GLProgramState* outlineProgram = nullptr;
    int textureStepsUniform = -1;
    int textureWidth = 0;
    int textureHeight = 0;
    PixelBox box;
    cocos2d::CustomCommand clearCommand;
    cocos2d::Mat4 wrapperTransform;
    cocos2d::Mat4 contentTransform;
    cocos2d::Mat4 screenTransform;
    cocos2d::Vec2 texelsPerPoint;
    float pulse = 0.0f;
    float clock = 0.0f;
    // Seconds since the outline started fading in; the fade is over at FadeInDuration.
    float fadeTime = FadeInDuration;
    cocos2d::Vec2 lastSteps;
};

} // namespace game::scenes::mapscene
