/*
 * Gathers triangle and quad commands into vertex batches on the CPU and draws each batch with one
 * GL call. add() transforms a command's vertices into _scratch and measures their box, then
 * batchFor() picks or opens the batch that receives them. flush() draws the open batches oldest
 * first; it runs from the renderer's flush hook, when another renderer starts adding, and when the
 * slots run out. All renderers share this one state, and a batch keeps a bare pointer to its first
 * command, which must therefore stay alive until the flush.
 */
#include "engine/renderer/TrianglesBatcher.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TrianglesCommand.h"

#include <algorithm>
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
    // Erasing the entry lets a later renderer allocated at the same address get a hook of its own.
    batcher->_hooks.erase(renderer);
    if (batcher->_renderer == renderer) {
        // Pending batches are dropped without being drawn, while the slots keep their storage.
        for (size_t i = 0; i < batcher->_openCount; ++i) {
            batcher->_batches[i].vertices.clear();
            batcher->_batches[i].indices.clear();
            batcher->_batches[i].first = nullptr;
        }
        batcher->_openCount = 0;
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

void TrianglesBatcher::Bounds::add(const Bounds& other)
{
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

TrianglesBatcher::Batch& TrianglesBatcher::batchFor(const TrianglesCommand* command, const Bounds& bounds)
{
    // The latest open batch of the material, unless a later batch lies under the new triangles.
    const uint32_t material = command->getMaterialID();
    // Searches from newest to oldest. With batches A then B open, a new A command joins A if it
    // misses B's box; if it touches B, joining would draw it beneath B, so a second A batch is
    // opened after B. The material test comes first because overlap within a batch is harmless:
    // its indices keep command order.
    for (size_t i = _openCount; i-- > 0;) {
        Batch& batch = _batches[i];
        if (batch.materialID == material) {
            batch.bounds.add(bounds);
            return batch;
        }
        if (batch.bounds.overlaps(bounds)) {
            break;
        }
    }
    // flush() resets _openCount to 0, so the new batch then takes the first slot.
    if (_openCount == kMaxPendingBatches) {
        flush();
    }
    // Growing the vector can move every batch, so a returned reference holds only until the next
    // call.
    if (_batches.size() <= _openCount) {
        _batches.emplace_back();
    }
    Batch& batch = _batches[_openCount++];
    batch.first = command;
    batch.materialID = material;
    batch.bounds = bounds;
    batch.vertices.clear();
    batch.indices.clear();
    return batch;
}

void TrianglesBatcher::add(Renderer* renderer, const TrianglesCommand* command, const V3F_C4B_T2F_Quad* quads,
                           ssize_t quadCount)
{
    ensureHook(renderer);
    // What is pending counts towards the old renderer's statistics, so it is drawn before
    // _renderer changes.
    if (_openCount > 0 && _renderer != renderer) {
        flush();
    }
    _renderer = renderer;

    const V3F_C4B_T2F* verts = command->getVertices();
    const ssize_t vertCount = command->getVertexCount();
    if (!verts || vertCount <= 0) {
        return;
    }
    const Mat4& mv = command->getModelView();
    // Works on a copy, leaving the command's own vertices in local space.
    _scratch.assign(verts, verts + vertCount);
    Bounds bounds;
    // The inverted start values make the first vertex set all four sides.
    bounds.minX = bounds.minY = 3.4e38f;
    bounds.maxX = bounds.maxY = -3.4e38f;
    for (V3F_C4B_T2F& v : _scratch) {
        mv.transformPoint(&v.vertices);
        bounds.minX = std::min(bounds.minX, v.vertices.x);
        bounds.minY = std::min(bounds.minY, v.vertices.y);
        bounds.maxX = std::max(bounds.maxX, v.vertices.x);
        bounds.maxY = std::max(bounds.maxY, v.vertices.y);
    }

    Batch& batch = batchFor(command, bounds);
    // Indices are rebased onto the shared vertex array: with 8 vertices already in the batch, the
    // command's index 2 becomes 10.
    const auto base = GLuint(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), _scratch.begin(), _scratch.end());
    // The quads pointer only selects this index pattern; the vertices still come from the command.
    // With base 8, the second quad starts at 12 and yields 12, 13, 14 and 15, 14, 13.
    if (quads) {
        for (ssize_t q = 0; q < quadCount; ++q) {
            const GLuint v = base + GLuint(q * 4);
            // Corner order tl, bl, tr, br.
            batch.indices.insert(batch.indices.end(), {v, v + 1, v + 2, v + 3, v + 2, v + 1});
        }
    } else {
        const unsigned short* indices = command->getIndices();
        const size_t start = batch.indices.size();
        for (ssize_t i = 0; i < command->getIndexCount(); ++i) {
            if (indices[i] < vertCount) {
                batch.indices.push_back(base + indices[i]);
            }
        }
        // Trims only this command's share to whole triangles, e.g. 8 indices to 6, so the next
        // command starts on a triangle boundary.
        batch.indices.resize(start + (batch.indices.size() - start) / 3 * 3);
    }
}

void TrianglesBatcher::draw(Batch& batch)
{
    if (batch.indices.empty() || !batch.first) {
        return;
    }
    // The first command's material stands for the whole batch, since every member has the same
    // material id.
    batch.first->useMaterial();
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // With no buffer objects bound, GL takes the pointers below as addresses in client memory, so
    // the vectors must stay unchanged until glDrawElements returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const char*>(batch.vertices.data());
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, batch.indices.data());
    if (_renderer) {
        _renderer->addDrawnBatches(1);
        // Counts indices, not distinct vertices: one quad adds 6.
        _renderer->addDrawnVertices(ptrdiff_t(batch.indices.size()));
    }
}

void TrianglesBatcher::flush()
{
    // The count is cleared first: drawing may not reach back into the batcher, but a renderer
    // torn down meanwhile must find nothing pending.
    const size_t count = _openCount;
    _openCount = 0;
    for (size_t i = 0; i < count; ++i) {
        Batch& batch = _batches[i];
        draw(batch);
        batch.first = nullptr;
        batch.vertices.clear();
        batch.indices.clear();
    }
}

} // namespace cocos2d
