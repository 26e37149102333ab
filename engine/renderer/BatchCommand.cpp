/*
 * Draws a whole texture atlas in one command. init records borrowed pointers and the texture name,
 * and execute binds that state and draws at once. It can draw directly because its batch key is
 * null, which makes the renderer flush pending batches before it.
 */
#include "engine/renderer/BatchCommand.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"

namespace cocos2d {

BatchCommand::BatchCommand()
{
    _type = Type::BATCH_COMMAND;
}

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalZOrder, GLProgram* shader, BlendFunc blendType,
                        TextureAtlas* textureAtlas, const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    // The name is taken now, so a texture swapped into the atlas later is seen only after another
    // init.
    _textureID = textureAtlas && textureAtlas->getTexture() ? textureAtlas->getTexture()->getName() : 0;
}

void BatchCommand::execute(Renderer* renderer)
{
    if (!_shader || !_textureAtlas) {
        return;
    }
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    const ssize_t quads = _textureAtlas->getTotalQuads();
    _textureAtlas->drawQuads();
    if (renderer && quads > 0) {
        // Rounds up: one quad beyond a full draw counts as a second batch.
        renderer->addDrawnBatches((quads + TextureAtlas::MAX_QUADS_PER_DRAW - 1) /
                                  TextureAtlas::MAX_QUADS_PER_DRAW);
        // Each quad counts as two triangles of three vertices.
        renderer->addDrawnVertices(quads * 6);
    }
}

} // namespace cocos2d
