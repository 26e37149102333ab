/*
 * Draws one quad in two steps. In the scene pass, draw refills positions and texture coordinates
 * and queues a command; when the renderer runs that command, onDraw sends the quad to OpenGL
 * straight from the member array. The colours take another path: updateColor writes them when it
 * is called, and a draw leaves them as they are.
 */
#include "scenes/mapscene/render/MapTextureLayer.h"

#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"

#include <new>

namespace game::scenes::mapscene {

MapTextureLayer* MapTextureLayer::create()
{
    auto* layer = new (std::nothrow) MapTextureLayer();
    if (!layer) {
        return nullptr;
    }
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The colour is stored without multiplying it by alpha, which is what the blend function in onDraw
// expects. Before the first call the quad's colours are all zero.
void MapTextureLayer::updateColor()
{
    const cocos2d::Color4B colour(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                                  getDisplayedOpacity());
    for (cocos2d::V3F_C4B_T2F& vertex : quad) {
        vertex.colors = colour;
    }
}

void MapTextureLayer::updateQuad()
{
    const cocos2d::Size size = getContentSize();
    const float z = getPositionZ();
    const cocos2d::Vec2 corners[4] = {
        {0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}};
    const cocos2d::Vec2 at = getPosition();
    // Positions stay in the layer's own space, since the transform moves them later; texture
    // coordinates add the layer's position. With size 200 x 100 at (100, 50), the upper right
    // corner gets vertex (200, 100) and texture coordinate (300, 150).
    for (int i = 0; i < 4; ++i) {
        quad[i].vertices = cocos2d::Vec3(corners[i].x, corners[i].y, z);
        quad[i].texCoords = cocos2d::Tex2F(corners[i].x + at.x, corners[i].y + at.y);
    }
}

void MapTextureLayer::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    // Nothing to draw with: the owner sets the program state first.
    if (!getGLProgramState()) {
        return;
    }
    updateQuad();
    drawCommand.init(getGlobalZOrder(), transform, flags);
    // The command keeps the transform; a callback holding only the node needs no allocation.
    drawCommand.func = [this]() { onDraw(drawCommand.getModelViewTransform(), 0); };
    renderer->addCommand(&drawCommand);
}

void MapTextureLayer::onDraw(const cocos2d::Mat4& transform, uint32_t)
{
    // Asked again because the command runs after draw has returned, and the state may have been
    // taken away by then.
    cocos2d::GLProgramState* state = getGLProgramState();
    if (!state) {
        return;
    }
    state->apply(transform);
    cocos2d::GL::enableVertexAttribs(cocos2d::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    cocos2d::GL::bindVAO(0);
    // With a buffer bound, the pointers below would be read as offsets into it; with none they are
    // plain addresses inside quad.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto stride = static_cast<GLsizei>(sizeof(cocos2d::V3F_C4B_T2F));
    const char* base = reinterpret_cast<const char*>(quad);
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(cocos2d::V3F_C4B_T2F, vertices));
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(cocos2d::V3F_C4B_T2F, texCoords));
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(cocos2d::V3F_C4B_T2F, colors));
    cocos2d::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

} // namespace game::scenes::mapscene
