/*
 * Keeps a cropped copy of the sprite's quad and draws that in place of the full one. Each rebuild
 * starts again from the base sprite's quad, colours it and pulls two corners towards the fixed
 * edge, so croppings never add up. The scheduled update rebuilds when the progress has changed,
 * while the colour and opacity overrides rebuild at once. A new direction alone triggers no
 * rebuild and shows with the next one.
 */
#include "game/drawables/ProgressSprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Renderer.h"

namespace util {

namespace {

// Moves position and texture coordinate by the same share, which is what crops the picture: u from
// 0.2 to 0.6 at 0.25 gives 0.3. The colour comes from the end vertex, and e is not clamped.
cocos2d::V3F_C4B_T2F lerp(const cocos2d::V3F_C4B_T2F& from, const cocos2d::V3F_C4B_T2F& to, float e)
{
    cocos2d::V3F_C4B_T2F v = to;
    v.vertices = from.vertices + (to.vertices - from.vertices) * e;
    v.texCoords.u = from.texCoords.u + (to.texCoords.u - from.texCoords.u) * e;
    v.texCoords.v = from.texCoords.v + (to.texCoords.v - from.texCoords.v) * e;
    return v;
}

} // namespace

ProgressSprite* ProgressSprite::createWithSpriteFrame(cocos2d::SpriteFrame* frame)
{
    if (!frame) {
        return nullptr;
    }
    auto* sprite = new ProgressSprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->scheduleUpdate();
    // The first quad must be built here: progress and shownProgress both start at 1, so update
    // sees no change.
    sprite->updateQuad();
    return sprite;
}

void ProgressSprite::updateQuad()
{
    quad = getQuad();
    cocos2d::Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // Premultiplies for the GL_ONE source factor in draw: red 200 at opacity 128 becomes 100.
    if (_opacityModifyRGB) {
        colour.r = static_cast<uint8_t>(colour.r * _displayedOpacity / 255);
        colour.g = static_cast<uint8_t>(colour.g * _displayedOpacity / 255);
        colour.b = static_cast<uint8_t>(colour.b * _displayedOpacity / 255);
    }
    for (cocos2d::V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        v->colors = colour;
    }
    const float e = progress;
    switch (direction) {
    case FromLeft:
        // The left corners stay put; progress 0 collapses the quad to no width and 1 leaves it
        // whole. The other cases mirror this.
        quad.br = lerp(quad.bl, quad.br, e);
        quad.tr = lerp(quad.tl, quad.tr, e);
        break;
    case FromRight:
        quad.bl = lerp(quad.br, quad.bl, e);
        quad.tl = lerp(quad.tr, quad.tl, e);
        break;
    case FromBottom:
        quad.tl = lerp(quad.bl, quad.tl, e);
        quad.tr = lerp(quad.br, quad.tr, e);
        break;
    case FromTop:
        quad.bl = lerp(quad.tl, quad.bl, e);
        quad.br = lerp(quad.tr, quad.br, e);
        break;
    default:
        break;
    }
}

void ProgressSprite::update(float dt)
{
    if (progress != shownProgress) {
        shownProgress = progress;
        updateQuad();
    }
}

void ProgressSprite::setColor(const cocos2d::Color3B& color)
{
    // The base call goes first because updateQuad reads the displayed colour it sets.
    Sprite::setColor(color);
    updateQuad();
}

void ProgressSprite::setOpacity(uint8_t opacity)
{
    Sprite::setOpacity(opacity);
    updateQuad();
}

void ProgressSprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Sprite::updateDisplayedOpacity(parentOpacity);
    updateQuad();
}

void ProgressSprite::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    if (!_texture) {
        return;
    }
    cocos2d::TrianglesCommand::Triangles triangles;
    // The quad is read as an array in the order tl, bl, tr, br, so the indices form the triangles
    // tl-bl-tr and br-tr-bl. The renderer uses the command after draw returns, so command, quad
    // and indices are members rather than locals.
    triangles.verts = &quad.tl;
    triangles.indices = indices;
    triangles.vertCount = 4;
    triangles.indexCount = 6;
    command.init(_globalZOrder, _texture, getGLProgramState(),
                 cocos2d::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, triangles, transform, flags);
    renderer->addCommand(&command);
}

} // namespace util
