// Quads (four vertices each, in tl, bl, tr, br order) drawn as triangles through the same
// CPU-transformed batching as TrianglesCommand. Any number of quads is accepted; the renderer
// splits what one draw call cannot index.
#pragma once

#include "engine/renderer/TrianglesCommand.h"

#include <sys/types.h>

namespace cocos2d {

class QuadCommand : public TrianglesCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    // The quads are not copied: they must live until the frame is rendered.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
              const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
              uint32_t flags);

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    ssize_t getQuadCount() const { return _quadCount; }

    void execute(Renderer* renderer) override;

private:
    V3F_C4B_T2F_Quad* _quads = nullptr;
    ssize_t _quadCount = 0;
};

} // namespace cocos2d
