#include "engine/renderer/TrianglesBatcher.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TrianglesCommand.h"

#include <cstddef>

namespace cocos2d {

TrianglesBatcher* TrianglesBatcher::getInstance()
{
    static TrianglesBatcher batcher;
    return &batcher;
}

void TrianglesBatcher::rendererDestroyed(Renderer* renderer)
{
    TrianglesBatcher* batcher = getInstance();
    batcher->_hooks.erase(renderer);
    if (batcher->_renderer == renderer) {
        batcher->_vertices.clear();
        batcher->_indices.clear();
        batcher->_first = nullptr;
        batcher->_renderer = nullptr;
    }
}

void TrianglesBatcher::ensureHook(Renderer* renderer)
{
    if (!renderer || _hooks.count(renderer)) {
        return;
    }
    _hooks[renderer] = renderer->addFlushHook([this]() { flush(); });
}

void TrianglesBatcher::begin(const TrianglesCommand* command)
{
    _first = command;
    _materialID = command->getMaterialID();
    _vertices.clear();
    _indices.clear();
}

void TrianglesBatcher::add(Renderer* renderer, const TrianglesCommand* command, const V3F_C4B_T2F_Quad* quads,
                           ssize_t quadCount)
{
    ensureHook(renderer);
    if (_first && (_renderer != renderer || command->getMaterialID() != _materialID)) {
        flush();
    }
    if (!_first) {
        begin(command);
    }
    _renderer = renderer;

    const Mat4& mv = command->getModelView();
    const auto base = GLuint(_vertices.size());
    const V3F_C4B_T2F* verts = command->getVertices();
    const ssize_t vertCount = command->getVertexCount();
    if (!verts || vertCount <= 0) {
        return;
    }
    _vertices.insert(_vertices.end(), verts, verts + vertCount);
    for (size_t i = base; i < _vertices.size(); ++i) {
        mv.transformPoint(&_vertices[i].vertices);
    }
    if (quads) {
        for (ssize_t q = 0; q < quadCount; ++q) {
            const GLuint v = base + GLuint(q * 4);
            // Corner order tl, bl, tr, br.
            _indices.insert(_indices.end(), {v, v + 1, v + 2, v + 3, v + 2, v + 1});
        }
    } else {
        const unsigned short* indices = command->getIndices();
        for (ssize_t i = 0; i < command->getIndexCount(); ++i) {
            if (indices[i] < vertCount) {
                _indices.push_back(base + indices[i]);
            }
        }
        _indices.resize(_indices.size() / 3 * 3);
    }
}

void TrianglesBatcher::flush()
{
    if (!_first) {
        return;
    }
    if (!_indices.empty()) {
        _first->useMaterial();
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const auto* base = reinterpret_cast<const char*>(_vertices.data());
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, GLsizei(_indices.size()), GL_UNSIGNED_INT, _indices.data());
        if (_renderer) {
            _renderer->addDrawnBatches(1);
            _renderer->addDrawnVertices(ptrdiff_t(_indices.size()));
        }
    }
    _first = nullptr;
    _vertices.clear();
    _indices.clear();
}

} // namespace cocos2d
