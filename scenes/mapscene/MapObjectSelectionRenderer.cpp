#include "scenes/mapscene/MapObjectSelectionRenderer.h"

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/textures/Texture2D.h"
#include "framework/resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

namespace {

constexpr int kNoModelView = 1;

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
            textureStepsUniform = program->getUniformLocation("u_texture_steps");
        }
    }
    if (objectProgram) {
        objectProgram->retain();
    }
    outlineSprite = makeSprite(outlineProgram);
    addChild(outlineSprite);
    objectSprite = makeSprite(objectProgram);
    addChild(objectSprite);
    return true;
}

int MapObjectSelectionRenderer::nextPowerOfTwo(int n)
{
    auto v = static_cast<std::uint32_t>(std::max(1, n)) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

void MapObjectSelectionRenderer::setObjectRect(float x, float y, float width, float height)
{
    const float pw = width * ContentScale;
    const float ph = height * ContentScale;
    if (!renderTexture || pw > textureWidth || ph > textureHeight) {
        const int w = nextPowerOfTwo(static_cast<int>(pw));
        const int h = nextPowerOfTwo(static_cast<int>(ph));
        cocos2d::RenderTexture* made =
            cocos2d::RenderTexture::create(w, h, cocos2d::Texture2D::PixelFormat::RGBA8888);
        if (!made) {
            return;
        }
        made->retain();
        if (renderTexture) {
            renderTexture->release();
        }
        renderTexture = made;
        cocos2d::Texture2D* texture = renderTexture->getSprite()->getTexture();
        const float factor = cocos2d::Director::getInstance()->getContentScaleFactor();
        textureWidth = texture->getContentSizeInPixels().width / factor;
        textureHeight = texture->getContentSizeInPixels().height / factor;
        texture->setAntiAliasTexParameters();
        for (auto [sprite, program] :
             {std::pair{objectSprite, objectProgram}, std::pair{outlineSprite, outlineProgram}}) {
            sprite->setTexture(texture);
            if (program) {
                sprite->setGLProgramState(program);
            }
            sprite->setScale(1.0f / ContentScale);
        }
    }
    for (cocos2d::Sprite* sprite : {objectSprite, outlineSprite}) {
        sprite->setTextureRect(cocos2d::Rect(0.0f, 0.0f, pw, ph));
    }
}

void MapObjectSelectionRenderer::onEnter()
{
    cocos2d::Node::onEnter();
    clock = 0.0f;
    if (!getScheduler()->isUpdateScheduled(this)) {
        scheduleUpdate();
    }
}

void MapObjectSelectionRenderer::onExit()
{
    cocos2d::Node::onExit();
}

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
    pulse = std::fabs(std::sin(clock)) * 0.25f;
    if (fadeTime < FadeInDuration && outlineSprite) {
        fadeTime = std::min(FadeInDuration, fadeTime + dt);
        outlineSprite->setOpacity(static_cast<uint8_t>(255.0f * fadeTime / FadeInDuration));
    }
}

cocos2d::Vec2 MapObjectSelectionRenderer::computeTextureSteps(const cocos2d::Mat4& transform, float pulse,
                                                              float textureWidth, float textureHeight,
                                                              const cocos2d::Size& windowPoints,
                                                              float contentScaleFactor)
{
    if (textureWidth <= 0.0f || textureHeight <= 0.0f) {
        return cocos2d::Vec2::ZERO;
    }
    const float zx = (transform.m[0] - 1.0f) * 0.5f + 1.0f;
    const float zy = (transform.m[5] - 1.0f) * 0.5f + 1.0f;
    const float k = std::min(windowPoints.height * contentScaleFactor / 720.0f,
                             windowPoints.width * contentScaleFactor / 1280.0f);
    const float p = pulse + 1.0f;
    return {p / textureWidth * ContentScale * k / zx, p / textureHeight * ContentScale * k / zy};
}

void MapObjectSelectionRenderer::draw(cocos2d::Renderer*, const cocos2d::Mat4& transform, uint32_t)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    lastSteps = computeTextureSteps(transform, pulse, textureWidth, textureHeight, director->getWinSize(),
                                    director->getContentScaleFactor());
    if (outlineProgram && textureStepsUniform >= 0) {
        outlineProgram->setUniformVec2(textureStepsUniform, lastSteps);
    }
}

} // namespace game::scenes::mapscene
