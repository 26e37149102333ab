// Collects the vertices of consecutive triangle and quad commands, transformed to world space,
// and draws each run of one material with a single call. One batcher serves every renderer; it
// installs itself as a flush hook on each renderer it is used with.
#pragma once

#include "engine/base/Types.h"

#include <GL/glew.h>

#include <sys/types.h>

#include <unordered_map>
#include <vector>

namespace cocos2d {

class Renderer;
class TrianglesCommand;

class TrianglesBatcher {
public:
    static TrianglesBatcher* getInstance();
    // Forgets a renderer that is going away (its flush hook goes with it).
    static void rendererDestroyed(Renderer* renderer);

    // Records the vertices of `command`; `quads` are used instead of indices when given.
    void add(Renderer* renderer, const TrianglesCommand* command, const V3F_C4B_T2F_Quad* quads,
             ssize_t quadCount);
    // Draws what is pending.
    void flush();

private:
    void ensureHook(Renderer* renderer);
    void begin(const TrianglesCommand* command);

    std::unordered_map<Renderer*, int> _hooks;
    Renderer* _renderer = nullptr;
    const TrianglesCommand* _first = nullptr;
    uint32_t _materialID = 0;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<GLuint> _indices;
};

} // namespace cocos2d
