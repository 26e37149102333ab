/*
 * Presents quads to the triangle pipeline. init fills the base command with the quads viewed as a
 * flat vertex array, and execute hands the quads themselves to the shared TrianglesBatcher rather
 * than drawing here.
 */
#include "engine/renderer/QuadCommand.h"

#include "engine/renderer/TrianglesBatcher.h"
#include "engine/textures/Texture2D.h"

namespace cocos2d {

QuadCommand::QuadCommand()
{
    _type = Type::QUAD_COMMAND;
}

QuadCommand::~QuadCommand() = default;

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t flags)
{
    _quads = quads;
    // A null pointer or a negative count becomes zero quads, so the vertex count below cannot be
    // negative.
    _quadCount = quads && quadCount > 0 ? quadCount : 0;
    Triangles triangles;
    triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    // Four vertices per quad: 10 quads give 40. No indices are supplied with them.
    triangles.vertCount = int(_quadCount * 4);
    triangles.indexCount = 0;
    TrianglesCommand::init(globalOrder, textureID, glProgramState, blendType, triangles, mv, flags);
    // Set again after the base init, so the type is QUAD_COMMAND whatever that stored.
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t flags)
{
    init(globalOrder, texture ? texture->getName() : 0, glProgramState, blendType, quads, quadCount, mv,
         flags);
}

void QuadCommand::execute(Renderer* renderer)
{
    TrianglesBatcher::getInstance()->add(renderer, this, _quads, _quadCount);
}

} // namespace cocos2d
