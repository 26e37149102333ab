// Draws all quads of a TextureAtlas with one program and blend function; the program gets the
// command's model-view, so the quads stay in the node's local space (sprite batches, the
// framework's bitmap labels).
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"

#include <GL/glew.h>

namespace cocos2d {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override;

    // The atlas is not retained: it must live until the frame is rendered.
    void init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);

    void execute(Renderer* renderer) override;

protected:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
};

} // namespace cocos2d
