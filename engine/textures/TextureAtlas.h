// A growable array of sprite quads that share one texture, drawn with one call per chunk. Sprite
// batches and the framework's bitmap labels keep their quads here; the caller sets the program
// and the blend function, the atlas binds the texture and the vertex arrays.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <GL/glew.h>

#include <sys/types.h>

#include <vector>

namespace cocos2d {

class Texture2D;

class TextureAtlas : public Ref {
public:
    // The most quads one draw call covers: six 16-bit indices per quad.
    static constexpr ssize_t MAX_QUADS_PER_DRAW = 10922;

    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);
    TextureAtlas();
    ~TextureAtlas() override;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    // Replaces the quad at `index`; an index at the end appends (growing the count by one).
    void updateQuad(V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Inserts before `index`, moving later quads up; grows the capacity when full.
    void insertQuad(V3F_C4B_T2F_Quad* quad, ssize_t index);
    void insertQuads(V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads();
    // False when `capacity` is below the current count.
    bool resizeCapacity(ssize_t capacity);

    void drawQuads();
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);

    ssize_t getTotalQuads() const { return ssize_t(_totalQuads); }
    ssize_t getCapacity() const { return ssize_t(_quads.size()); }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    V3F_C4B_T2F_Quad* getQuads() { return _quads.data(); }
    void setDirty(bool dirty) { _dirty = dirty; }
    bool isDirty() const { return _dirty; }

private:
    Texture2D* _texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    size_t _totalQuads = 0;
    bool _dirty = false;
};

} // namespace cocos2d
