/*
 * Holds one draw's triangles and material and passes them to the shared batcher. init() stores the
 * borrowed arrays and derives the material id; execute() only records the command, and the batcher
 * later calls useMaterial() on the first command of each batch.
 */
#include "engine/renderer/TrianglesCommand.h"

#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/TrianglesBatcher.h"
#include "engine/textures/Texture2D.h"

namespace cocos2d {

namespace {
// Every triangle command shares one key, so runs of them reach the batcher unbroken; the
// batcher splits runs by material itself.
const char s_trianglesBatchKey = 0;
} // namespace

TrianglesCommand::TrianglesCommand()
{
    _type = Type::TRIANGLES_COMMAND;
}

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    _triangles = triangles;
    // Drops an incomplete last triangle: 8 indices become 6, and 2 become 0.
    if (_triangles.indexCount % 3 != 0) {
        _triangles.indexCount -= _triangles.indexCount % 3;
    }
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    // Runs last because it hashes the fields set above; uniforms changed afterwards do not alter
    // the id until the next init().
    generateMaterialID();
}

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    init(globalOrder, texture ? texture->getName() : 0, glProgramState, blendType, triangles, mv, flags);
}

void TrianglesCommand::generateMaterialID()
{
    // Xor and multiply with 32-bit wraparound make the order of the values count. The batcher
    // compares nothing but this id, so any new state that must keep commands apart has to be mixed
    // in here.
    uint32_t hash = _glProgramState ? _glProgramState->getUniformsHash() : 0;
    auto mix = [&hash](uint32_t value) { hash = (hash ^ value) * 16777619u; };
    mix(_textureID);
    mix(_blendType.src);
    mix(_blendType.dst);
    _materialID = hash;
}

void TrianglesCommand::useMaterial() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) {
        _glProgramState->apply(_mv);
    }
}

void TrianglesCommand::execute(Renderer* renderer)
{
    // Null quads make the batcher use the command's own indices.
    TrianglesBatcher::getInstance()->add(renderer, this, nullptr, 0);
}

const void* TrianglesCommand::getBatchKey() const
{
    return _skipBatching ? nullptr : &s_trianglesBatchKey;
}

} // namespace cocos2d
