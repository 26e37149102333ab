/*
 * Keeps quads in a vector whose size is the capacity, while a separate count marks how many
 * leading slots are live. Edits shift or overwrite quads in that vector, growing it first when
 * needed, and set the dirty flag. Drawing hands OpenGL pointers straight into the vector, one
 * chunk at a time, with a shared index list that fits every chunk. The texture is retained while
 * set, and a resize may move the storage, so pointers from getQuads do not outlive one.
 */
#include "engine/textures/TextureAtlas.h"

#include "engine/base/Macros.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <cstddef>

namespace cocos2d {

namespace {

// Indices for MAX_QUADS_PER_DRAW quads, shared by every atlas: each chunk restarts at vertex 0.
const std::vector<GLushort>& chunkIndices()
{
    // Built on the first draw and kept for the life of the program. The highest vertex index is
    // 10922 * 4 - 1 = 43687, which fits in GLushort.
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(size_t(TextureAtlas::MAX_QUADS_PER_DRAW) * 6);
        for (size_t i = 0; i < size_t(TextureAtlas::MAX_QUADS_PER_DRAW); ++i) {
            const auto base = GLushort(i * 4);
            // Two triangles share the edge between corners 1 and 2; quad 1, for example, gives 4,
            // 5, 6 and 7, 6, 5.
            v[i * 6 + 0] = base;
            v[i * 6 + 1] = GLushort(base + 1);
            v[i * 6 + 2] = GLushort(base + 2);
            v[i * 6 + 3] = GLushort(base + 3);
            v[i * 6 + 4] = GLushort(base + 2);
            v[i * 6 + 5] = GLushort(base + 1);
        }
        return v;
    }();
    return indices;
}

} // namespace

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // Nothing else has seen the object yet, so it is deleted directly instead of going through the
    // autorelease pool.
    delete atlas;
    return nullptr;
}

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas()
{
    CC_SAFE_RELEASE(_texture);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    // Rejected before any member changes, since the cast to size_t would turn a negative capacity
    // into a huge one.
    if (capacity < 0) {
        return false;
    }
    setTexture(texture);
    _quads.assign(size_t(capacity), V3F_C4B_T2F_Quad());
    _totalQuads = 0;
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    if (texture == _texture) {
        return;
    }
    // Retaining the new texture before releasing the old one keeps it alive even if the old one
    // held the last reference to it.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

void TextureAtlas::updateQuad(V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    if (!quad || index < 0) {
        return;
    }
    if (size_t(index) >= _quads.size()) {
        // Grows by about a third so that repeated appends do not resize each time: with 3 slots
        // and index 3 the new size is max(4, 3 * 4 / 3 + 1) = 5.
        resizeCapacity(std::max<ssize_t>(index + 1, ssize_t(_quads.size()) * 4 / 3 + 1));
    }
    _totalQuads = std::max(_totalQuads, size_t(index) + 1);
    _quads[size_t(index)] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    insertQuads(quad, index, 1);
}

void TextureAtlas::insertQuads(V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount)
{
    // An index equal to the count is allowed and appends; a larger one would leave a gap and is
    // refused.
    if (!quads || amount <= 0 || index < 0 || size_t(index) > _totalQuads) {
        return;
    }
    if (_totalQuads + size_t(amount) > _quads.size()) {
        // Sized from the count after the insert: 6 full slots plus 3 new quads give 9 * 4 / 3 + 1
        // = 13. The result is never below the current count, so the resize is not refused.
        resizeCapacity(ssize_t((_totalQuads + size_t(amount)) * 4 / 3 + 1));
    }
    // Source and target overlap with the target higher, so the copy runs from the back. Inserting
    // 1 quad at index 2 of 5 moves slots 2..4 to 3..5.
    std::move_backward(_quads.begin() + index, _quads.begin() + ptrdiff_t(_totalQuads),
                       _quads.begin() + ptrdiff_t(_totalQuads) + amount);
    std::copy(quads, quads + amount, _quads.begin() + index);
    _totalQuads += size_t(amount);
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index)
{
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount)
{
    if (index < 0 || amount <= 0 || size_t(index + amount) > _totalQuads) {
        return;
    }
    // Here the target lies lower, so a forward move is the right direction. Slots past the new
    // count keep stale quads, and the capacity stays as it was.
    std::move(_quads.begin() + index + amount, _quads.begin() + ptrdiff_t(_totalQuads),
              _quads.begin() + index);
    _totalQuads -= size_t(amount);
    _dirty = true;
}

void TextureAtlas::removeAllQuads()
{
    // Only the count is reset; the slots stay allocated for the next fill.
    _totalQuads = 0;
    _dirty = true;
}

bool TextureAtlas::resizeCapacity(ssize_t capacity)
{
    // Shrinking may cut off spare slots but never live quads.
    if (capacity < 0 || size_t(capacity) < _totalQuads) {
        return false;
    }
    _quads.resize(size_t(capacity));
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(ssize_t(_totalQuads), 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start)
{
    if (numberOfQuads <= 0 || start < 0 || size_t(start) >= _totalQuads) {
        return;
    }
    // Clamps to the live quads: with 10 quads, start 8 and a request for 5, only 2 are drawn.
    numberOfQuads = std::min<ssize_t>(numberOfQuads, ssize_t(_totalQuads) - start);
    GL::bindTexture2D(_texture ? _texture->getName() : 0);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // With no buffer bound, OpenGL reads the pointers below as addresses in client memory; with
    // one bound it would take them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const auto& indices = chunkIndices();
    // 25000 quads take three calls of 10922, 10922 and 3156. The vertex pointers are set again for
    // each chunk because the indices restart at 0.
    for (ssize_t done = 0; done < numberOfQuads; done += MAX_QUADS_PER_DRAW) {
        const ssize_t count = std::min(MAX_QUADS_PER_DRAW, numberOfQuads - done);
        const auto* base = reinterpret_cast<const char*>(&_quads[size_t(start + done)]);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        // GL_TRUE normalizes the color bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, indices.data());
    }
    // Drawing never consults the flag, as the vertices are read from memory on each call. The
    // early return above leaves it set.
    _dirty = false;
}

} // namespace cocos2d
