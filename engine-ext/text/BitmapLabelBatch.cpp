/*
 * Collects the quads of consecutive bitmap labels and draws them with one glDrawElements call.
 * add() moves a label's vertices to world space and appends them to arrays in the shared instance,
 * next to the program state, uniform hash and page texture they need. A label with another hash or
 * page makes add() flush what came before, which keeps the drawing order. The first add() after a
 * flush also registers a callback with the renderer, so the last batch is drawn without a further
 * label arriving.
 */
#include "engine-ext/text/BitmapLabelBatch.h"

#include "engine-ext/text/BitmapFontData.h"
#include "engine-ext/text/TextLayout.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace cocos2d {

BitmapLabelBatch& BitmapLabelBatch::shared()
{
    static BitmapLabelBatch batch;
    return batch;
}

const void* BitmapLabelBatch::batchKey()
{
    // Only the address matters: it is unique in the program, and the value is never read.
    static const char key = 0;
    return &key;
}

void BitmapLabelBatch::clear()
{
    _positions.clear();
    _texCoords.clear();
    _pages.clear();
    _colors.clear();
    _indices.clear();
    _state = nullptr;
}

void BitmapLabelBatch::add(Renderer* renderer, GLProgramState* state, GLuint pageTexture,
                           const TextLayout& layout, const std::vector<float>& colors, int glyphs,
                           const Mat4& transform)
{
    const size_t vertices = layout.positions.size() / 3;
    // Six indices make one quad, so a layout with 60 indices caps the count at 10 glyphs.
    glyphs = std::min(glyphs, int(layout.indices.size() / 6));
    if (!renderer || !state || glyphs <= 0 || layout.texCoords.size() < vertices * 2 ||
        layout.pageIndices.size() < vertices || colors.size() < vertices * 4) {
        return;
    }
    const uint32_t hash = state->getUniformsHash();
    if (_pending && _renderer != renderer) {
        // A renderer that went away with a batch pending: nothing of it can be drawn.
        clear();
        _pending = false;
    }
    if (_state && (hash != _uniformsHash || pageTexture != _texture)) {
        // flush() also resets _pending and _state, so the two blocks below register a new callback
        // and take over this label's style.
        flush();
    }
    if (!_pending) {
        _pending = true;
        _renderer = renderer;
        renderer->addPendingDraw([this]() { flush(); });
    }
    if (!_state) {
        _state = state;
        _uniformsHash = hash;
        _texture = pageTexture;
    }

    // Indices of a layout count from its own first vertex; with 8 vertices already pending, its
    // index 3 becomes 11.
    const auto base = GLuint(_positions.size() / 3);
    for (size_t v = 0; v < vertices; ++v) {
        Vec3 p(layout.positions[v * 3], layout.positions[v * 3 + 1], layout.positions[v * 3 + 2]);
        transform.transformPoint(&p);
        _positions.insert(_positions.end(), {p.x, p.y, p.z});
    }
    _texCoords.insert(_texCoords.end(), layout.texCoords.begin(),
                      layout.texCoords.begin() + long(vertices * 2));
    _pages.insert(_pages.end(), layout.pageIndices.begin(), layout.pageIndices.begin() + long(vertices));
    _colors.insert(_colors.end(), colors.begin(), colors.begin() + long(vertices * 4));
    for (size_t i = 0; i < size_t(glyphs) * 6; ++i) {
        if (layout.indices[i] < vertices) {
            _indices.push_back(base + layout.indices[i]);
        }
    }
}

void BitmapLabelBatch::flush()
{
    _pending = false;
    // A callback can find nothing left when a style change in add() has already drawn its batch.
    if (!_state || _indices.empty()) {
        clear();
        return;
    }
    // The positions are in world space already: the program applies the projection alone.
    _state->applyGLProgram(Mat4::IDENTITY);
    _state->applyUniforms();
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::bindTexture2DN(0, _texture);
    GL::bindTexture2DN(1, BitmapFontData::getNativeAtlasTexture());
    // With no vertex array or buffer objects bound, the pointers below are read as addresses in
    // client memory.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR |
                            VERTEX_ATTRIB_FLAG_TEX_COORD | VERTEX_ATTRIB_FLAG_TEX_COORD1);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _positions.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD1, 1, GL_FLOAT, GL_FALSE, 0, _pages.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _colors.data());
    glDrawElements(GL_TRIANGLES, GLsizei(_indices.size()), GL_UNSIGNED_INT, _indices.data());
    if (_renderer) {
        _renderer->addDrawnBatches(1);
        _renderer->addDrawnVertices(ptrdiff_t(_positions.size() / 3));
    }
    clear();
}

} // namespace cocos2d
