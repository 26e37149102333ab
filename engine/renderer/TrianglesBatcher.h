// Collects the vertices of triangle and quad commands, transformed to world space, and draws each
// run of one material with a single call. One batcher serves every renderer; it installs itself as
// a flush hook on each renderer it is used with.
//
// Up to kMaxPendingBatches batches of different materials stay open at once: a command joins the
// latest open batch of its material when it overlaps none of the batches opened after that one
// (their bounding boxes in world space), so interleaved materials that never overlap, e.g. icons of
// two sheets side by side, still draw with one call each. Where they overlap, the order of the
// commands is kept, so what is drawn is the same as drawing every command in turn.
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
    static constexpr size_t kMaxPendingBatches = 16;

    static TrianglesBatcher* getInstance();
    // Forgets a renderer that is going away (its flush hook goes with it).
    static void rendererDestroyed(Renderer* renderer);

    // Records the vertices of `command`; `quads` are used instead of indices when given.
    void add(Renderer* renderer, const TrianglesCommand* command, const V3F_C4B_T2F_Quad* quads,
             ssize_t quadCount);
    // Draws what is pending, batch by batch in the order they were opened.
    void flush();

private:
    struct Bounds {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
        bool overlaps(const Bounds& other) const
        {
            // Touching edges count as overlapping.
            return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
        }
        void add(const Bounds& other);
    };
    struct Batch {
        const TrianglesCommand* first = nullptr;
        uint32_t materialID = 0;
        Bounds bounds;
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<GLuint> indices;
    };

    void ensureHook(Renderer* renderer);
    Batch& batchFor(const TrianglesCommand* command, const Bounds& bounds);
    void draw(Batch& batch);

    std::unordered_map<Renderer*, int> _hooks;
    Renderer* _renderer = nullptr;
    // Open batches, oldest first; the first _openCount are in use (the rest keep their storage).
    std::vector<Batch> _batches;
    size_t _openCount = 0;
    // The transformed vertices of the command being added.
    std::vector<V3F_C4B_T2F> _scratch;
};

} // namespace cocos2d
