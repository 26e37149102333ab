/*
 * Shows an object's picture from an offscreen texture, with a pulsing outline around it. For a
 * frame, prepare finds the window pixels the object covers, grows the texture if needed and works
 * out the transforms into the texture and back to the screen; clearBox then queues the wiping of
 * that area. Two sprites share the texture, one with the outline program and one with the
 * object's. The update animates the pulse and fade, and draw turns the pulse into the shader's
 * step size, which the queued clear also reads.
 */
#include "scenes/mapscene/MapObjectSelectionRenderer.h"

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/view/GLView.h"
#include "framework/resources/ResourceManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace game::scenes::mapscene {

namespace {

constexpr int kNoModelView = 1;

// Returns a sprite with a reference of its own, which the destructor releases. The zero anchor
// puts the texture's corner at the sprite's origin, as the screen transform expects, and the flip
// is needed because a render texture's rows run from the bottom up.
cocos2d::Sprite* makeSprite(cocos2d::GLProgramState* program)
{
    cocos2d::Sprite* sprite = cocos2d::Sprite::create();
    sprite->retain();
    sprite->setAnchorPoint(cocos2d::Vec2::ZERO);
    if (program) {
        sprite->setGLProgramState(program);
    }
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setFlippedY(true);
    return sprite;
}

} // namespace

// The result is autoreleased, so the caller has to retain it or add it to a parent.
MapObjectSelectionRenderer* MapObjectSelectionRenderer::create()
{
    auto* renderer = new MapObjectSelectionRenderer();
    if (!renderer->init()) {
        delete renderer;
        return nullptr;
    }
    renderer->autorelease();
    return renderer;
}

MapObjectSelectionRenderer::~MapObjectSelectionRenderer()
{
    // These are the references taken in init, makeSprite and ensureTexture. Some can be null: init
    // may stop early, a program may not be found, and the texture is made only when first needed.
    for (cocos2d::Ref* object :
         {static_cast<cocos2d::Ref*>(renderTexture), static_cast<cocos2d::Ref*>(objectSprite),
          static_cast<cocos2d::Ref*>(objectProgram), static_cast<cocos2d::Ref*>(outlineSprite),
          static_cast<cocos2d::Ref*>(outlineProgram)}) {
        if (object) {
            object->release();
        }
    }
}

bool MapObjectSelectionRenderer::init()
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    util::ResourceManager* resources = util::ResourceManager::getInstance();
    outlineProgram = resources->getGLProgramState("outline_out", kNoModelView);
    objectProgram = resources->getGLProgramState("discard_alpha", kNoModelView);
    if (outlineProgram) {
        outlineProgram->retain();
        if (cocos2d::GLProgram* program = outlineProgram->getGLProgram()) {
            // Looked up once and kept; draw skips the uniform when the location is negative, which
            // means the program has none of that name.
            textureStepsUniform = program->getUniformLocation("u_texture_steps");
        }
    }
    if (objectProgram) {
        objectProgram->retain();
    }
    // The box's texels and a border the outline's steps reach into (at least ClearBorder): a
    // larger box of an earlier frame may have left a picture beyond it. The frame's steps are
    // known by then: the renderer's draw comes before the commands run.
    clearCommand.func = [this] {
        const int reach =
            static_cast<int>(std::ceil(std::max(lastSteps.x * static_cast<float>(textureWidth),
                                                lastSteps.y * static_cast<float>(textureHeight))));
        // The steps are fractions of the texture: 0.004 on 256 texels is 1.024, rounded up to 2,
        // and one more makes 3. The larger of that and ClearBorder is used.
        const int border = std::max(ClearBorder, reach + 1);
        // The command changes GL state directly, so the scissor and the clear colour are saved and
        // put back for the commands that follow.
        const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
        GLint scissor[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        GLfloat colour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        glEnable(GL_SCISSOR_TEST);
        // The box's picture starts at the texture's origin, so the box's own x and y play no part.
        // glClear acts on the framebuffer bound when the command runs, so it must run while the
        // texture is the target.
        glScissor(0, 0, box.width + border, box.height + border);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        if (!scissored) {
            glDisable(GL_SCISSOR_TEST);
        }
    };
    // Added before the object's sprite, so the outline is drawn beneath it.
    outlineSprite = makeSprite(outlineProgram);
    addChild(outlineSprite);
    objectSprite = makeSprite(objectProgram);
    addChild(objectSprite);
    return true;
}

// Takes the bounds of all four transformed corners, so a turned or mirrored rectangle works too,
// and rounds them outwards: a span from 10.4 to 50.2 becomes 10 to 51, 41 pixels wide.
MapObjectSelectionRenderer::PixelBox MapObjectSelectionRenderer::pixelBoxOf(const cocos2d::Mat4& transform,
                                                                            const cocos2d::Rect& rect,
                                                                            const cocos2d::Vec2& pixelScale,
                                                                            const cocos2d::Size& windowPixels)
{
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (const cocos2d::Vec2& corner :
         {cocos2d::Vec2(rect.getMinX(), rect.getMinY()), cocos2d::Vec2(rect.getMaxX(), rect.getMinY()),
          cocos2d::Vec2(rect.getMinX(), rect.getMaxY()), cocos2d::Vec2(rect.getMaxX(), rect.getMaxY())}) {
        cocos2d::Vec3 p(corner.x, corner.y, 0.0f);
        transform.transformPoint(&p);
        minX = std::min(minX, p.x * pixelScale.x);
        maxX = std::max(maxX, p.x * pixelScale.x);
        minY = std::min(minY, p.y * pixelScale.y);
        maxY = std::max(maxY, p.y * pixelScale.y);
    }
    const auto margin = static_cast<float>(EdgeMargin);
    // Cutting at the window plus a margin keeps the box, and with it the texture, from growing
    // with the zoom.
    minX = std::max(std::floor(minX), -margin);
    minY = std::max(std::floor(minY), -margin);
    maxX = std::min(std::ceil(maxX), std::ceil(windowPixels.width) + margin);
    maxY = std::min(std::ceil(maxY), std::ceil(windowPixels.height) + margin);
    PixelBox box;
    // A rectangle wholly outside has its bounds crossed by the cut; the default box is returned
    // for it.
    if (!(maxX > minX && maxY > minY)) {
        return box;
    }
    box.x = static_cast<int>(minX);
    box.y = static_cast<int>(minY);
    box.width = static_cast<int>(maxX - minX);
    box.height = static_cast<int>(maxY - minY);
    return box;
}

// Rounds up to a multiple of TextureStep, so that small changes of the box do not call for a new
// texture each time. With a step of 64, 65 would give 128; zero or less gives one step.
int MapObjectSelectionRenderer::textureSide(int needed)
{
    const int n = std::max(1, needed);
    return (n + TextureStep - 1) / TextureStep * TextureStep;
}

// The texture only ever grows. Each side is at least the old one, so a wide box after a tall one
// does not make the texture shorter again.
bool MapObjectSelectionRenderer::ensureTexture(int width, int height)
{
    if (renderTexture && width <= textureWidth && height <= textureHeight) {
        return true;
    }
    const float factor = cocos2d::Director::getInstance()->getContentScaleFactor();
    const int w = std::max(textureWidth, textureSide(width));
    const int h = std::max(textureHeight, textureSide(height));
    // The size is given in points, hence the division by the content scale; rounding up makes sure
    // that no texel is lost.
    cocos2d::RenderTexture* made =
        cocos2d::RenderTexture::create(static_cast<int>(std::ceil(static_cast<float>(w) / factor)),
                                       static_cast<int>(std::ceil(static_cast<float>(h) / factor)),
                                       cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!made) {
        return renderTexture && width <= textureWidth && height <= textureHeight;
    }
    // The new texture is secured before the old one is let go. When creation fails, the old one
    // stays in use by the sprites.
    made->retain();
    if (renderTexture) {
        renderTexture->release();
    }
    renderTexture = made;
    cocos2d::Texture2D* texture = renderTexture->getSprite()->getTexture();
    // The real size is read back, since the rounding above can make it larger than what was asked
    // for.
    textureWidth = static_cast<int>(texture->getPixelsWide());
    textureHeight = static_cast<int>(texture->getPixelsHigh());
    texture->setAntiAliasTexParameters();
    for (auto [sprite, program] :
         {std::pair{objectSprite, objectProgram}, std::pair{outlineSprite, outlineProgram}}) {
        sprite->setTexture(texture);
        if (program) {
            // Set again after the texture, so that each sprite has its own program whatever the
            // change of texture does to it.
            sprite->setGLProgramState(program);
        }
    }
    return true;
}

// Returns false when the object is out of the window or no texture can be had; the transforms are
// then still those of an earlier call, so nothing should be drawn with them.
bool MapObjectSelectionRenderer::prepare(const cocos2d::Mat4& transform, const cocos2d::Rect& rect)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::GLView* view = director->getOpenGLView();
    const cocos2d::Vec2 pixelScale =
        view ? cocos2d::Vec2(view->getScaleX(), view->getScaleY()) : cocos2d::Vec2(1.0f, 1.0f);
    const cocos2d::Size& window = director->getWinSize();
    box = pixelBoxOf(transform, rect, pixelScale,
                     cocos2d::Size(window.width * pixelScale.x, window.height * pixelScale.y));
    if (box.empty() || !ensureTexture(box.width, box.height)) {
        return false;
    }
    wrapperTransform = transform;
    // Elements 0 and 5 are the x and y scale of a transform without rotation.
    texelsPerPoint =
        cocos2d::Vec2(std::fabs(transform.m[0]) * pixelScale.x, std::fabs(transform.m[5]) * pixelScale.y);
    // Wrapper point -> window pixel -> texel of the box -> the texture's points.
    const float factor = director->getContentScaleFactor();
    cocos2d::Mat4 toPixels;
    cocos2d::Mat4::createScale(pixelScale.x, pixelScale.y, 1.0f, &toPixels);
    cocos2d::Mat4 toBox;
    cocos2d::Mat4::createTranslation(-static_cast<float>(box.x), -static_cast<float>(box.y), 0.0f, &toBox);
    cocos2d::Mat4 toPoints;
    cocos2d::Mat4::createScale(1.0f / factor, 1.0f / factor, 1.0f, &toPoints);
    // The rightmost matrix applies first. With a pixel scale of 2, a content scale of 1 and a box
    // starting at 100, a design point of 60 is pixel 120 and so texel 20.
    contentTransform = toPoints * toBox * toPixels * transform;
    // And back: a point of the sprites (the texture's points) -> texel -> window pixel -> design
    // point.
    cocos2d::Mat4 fromPoints;
    cocos2d::Mat4::createScale(factor, factor, 1.0f, &fromPoints);
    cocos2d::Mat4 fromBox;
    cocos2d::Mat4::createTranslation(static_cast<float>(box.x), static_cast<float>(box.y), 0.0f, &fromBox);
    cocos2d::Mat4 fromPixels;
    cocos2d::Mat4::createScale(1.0f / pixelScale.x, 1.0f / pixelScale.y, 1.0f, &fromPixels);
    // The reverse of the steps after the transform: texel 20 is pixel 120 and design point 60
    // again.
    screenTransform = fromPixels * fromBox * fromPoints;
    // The texture is often larger than the box; the sprites show just the box's part of it.
    const cocos2d::Rect shown(0.0f, 0.0f, static_cast<float>(box.width) / factor,
                              static_cast<float>(box.height) / factor);
    for (cocos2d::Sprite* sprite : {objectSprite, outlineSprite}) {
        // The rectangle's origin is always zero, so comparing the size is enough to skip setting
        // it again.
        if (sprite->getTextureRect().size.width != shown.size.width ||
            sprite->getTextureRect().size.height != shown.size.height) {
            sprite->setTextureRect(shown);
        }
    }
    return true;
}

// Call it after prepare, whose box the command reads when it runs. The command is a member reused
// each time, not a new one per frame.
void MapObjectSelectionRenderer::clearBox(cocos2d::Renderer* renderer)
{
    clearCommand.init(getGlobalZOrder());
    renderer->addCommand(&clearCommand);
}

void MapObjectSelectionRenderer::onEnter()
{
    cocos2d::Node::onEnter();
    clock = 0.0f;
    // Leaving the scene only pauses a node's scheduled update, so on a second entry it is still
    // there and must not be scheduled twice.
    if (!getScheduler()->isUpdateScheduled(this)) {
        scheduleUpdate();
    }
}

void MapObjectSelectionRenderer::onExit()
{
    cocos2d::Node::onExit();
}

// Only the outline fades; the object's sprite keeps its opacity. The update raises it from here.
void MapObjectSelectionRenderer::startFadeIn()
{
    fadeTime = 0.0f;
    if (outlineSprite) {
        outlineSprite->setOpacity(0);
    }
}

void MapObjectSelectionRenderer::update(float dt)
{
    clock += dt;
    // Swings between 0 and 0.25, with a beat about every 3.14 s.
    pulse = std::fabs(std::sin(clock)) * 0.25f;
    if (fadeTime < FadeInDuration && outlineSprite) {
        // Capped at the duration, so the last step gives exactly 255 and the opacity is not
        // touched afterwards; halfway it is 127.
        fadeTime = std::min(FadeInDuration, fadeTime + dt);
        outlineSprite->setOpacity(static_cast<uint8_t>(255.0f * fadeTime / FadeInDuration));
    }
}

// Gives the outline's step as a fraction of the texture on each axis. At zoom 2 the divisor is
// 1.5: with a pulse of 0.25, a window of 1280 by 720 and 2 texels per point, the step is 1.25 /
// 1.5 * 2, about 1.67 texels, against 1.25 at zoom 1.
cocos2d::Vec2 MapObjectSelectionRenderer::computeTextureSteps(const cocos2d::Mat4& transform, float pulse,
                                                              const cocos2d::Vec2& texelsPerPoint,
                                                              const cocos2d::Size& textureTexels,
                                                              const cocos2d::Size& windowPoints,
                                                              float contentScaleFactor)
{
    // Before the first texture is made its size may be zero, and the division below would fail.
    if (textureTexels.width <= 0.0f || textureTexels.height <= 0.0f) {
        return cocos2d::Vec2::ZERO;
    }
    // The outline's width in wrapper points: it widens less than the zoom does.
    const float zx = (transform.m[0] - 1.0f) * 0.5f + 1.0f;
    const float zy = (transform.m[5] - 1.0f) * 0.5f + 1.0f;
    // The tighter side of the window decides: 1920 by 1080 gives 1.5, and a wider window of the
    // same height gives no more.
    const float k = std::min(windowPoints.height * contentScaleFactor / 720.0f,
                             windowPoints.width * contentScaleFactor / 1280.0f);
    const float p = pulse + 1.0f;
    return {p * k / zx * texelsPerPoint.x / textureTexels.width,
            p * k / zy * texelsPerPoint.y / textureTexels.height};
}

// Queues nothing itself, as the child sprites do the drawing. The transform is the one given to
// prepare, not the node's own. The steps are stored even without the uniform, because the clear
// command needs them.
void MapObjectSelectionRenderer::draw(cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    lastSteps = computeTextureSteps(
        wrapperTransform, pulse, texelsPerPoint,
        cocos2d::Size(static_cast<float>(textureWidth), static_cast<float>(textureHeight)),
        director->getWinSize(), director->getContentScaleFactor());
    if (outlineProgram && textureStepsUniform >= 0) {
        outlineProgram->setUniformVec2(textureStepsUniform, lastSteps);
    }
}

} // namespace game::scenes::mapscene
