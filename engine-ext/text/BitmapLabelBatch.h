// The draw calls of bitmap labels: consecutive labels that use the label's own program with the
// same uniform values (one text style) and the same font page are drawn with one call, their
// quads transformed to world space on the CPU. A label of another program draws on its own.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace cocos2d {

class GLProgramState;
class Renderer;
class TextLayout;

// A label's command: with a key, consecutive commands of that key reach the renderer unbroken.
class BitmapLabelCommand : public CustomCommand {
public:
    const void* getBatchKey() const override { return batchKey; }
    const void* batchKey = nullptr;
};

class BitmapLabelBatch {
public:
    static BitmapLabelBatch& shared();
    // The key of the commands that add to the batch.
    static const void* batchKey();

    // Adds the first `glyphs` quads of `layout` (colours: four floats a vertex) drawn with
    // `state` over the font page `pageTexture`, placed by `transform`. Draws what was pending
    // first when the program state's values or the page differ.
    void add(Renderer* renderer, GLProgramState* state, GLuint pageTexture, const TextLayout& layout,
             const std::vector<float>& colors, int glyphs, const Mat4& transform);
    // Draws what is pending (the renderer calls it at its next flush).
    void flush();

private:
    void clear();

    Renderer* _renderer = nullptr;
    GLProgramState* _state = nullptr;
    GLuint _texture = 0;
    uint32_t _uniformsHash = 0;
    bool _pending = false;
    std::vector<float> _positions;
    std::vector<float> _texCoords;
    std::vector<float> _pages;
    std::vector<float> _colors;
    std::vector<GLuint> _indices;
};

} // namespace cocos2d
