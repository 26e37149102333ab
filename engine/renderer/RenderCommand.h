// Base of the commands a node queues during its visit. The renderer sorts each queue by global
// z (stable, so equal z keeps queue order) and calls `execute` on every command in turn.
//
// Commands that batch (sprite triangles, quads) return a non-null batch key: the renderer
// flushes pending batches (Renderer::flush, which runs the flush hooks) before any command whose
// key differs from the previous command's, before entering or leaving a group and at the end of
// render(). A batching command may therefore only record its data in execute and draw from a
// flush hook it installed on the renderer.
#pragma once

#include "engine/math/Mat4.h"

#include <cstdint>

namespace cocos2d {

class Renderer;

class RenderCommand {
public:
    enum class Type {
        UNKNOWN_COMMAND,
        QUAD_COMMAND,
        CUSTOM_COMMAND,
        BATCH_COMMAND,
        GROUP_COMMAND,
        MESH_COMMAND,
        PRIMITIVE_COMMAND,
        TRIANGLES_COMMAND
    };

    virtual ~RenderCommand();

    // Global z, model-view transform and the visit flags of the owning node.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool value) { _skipBatching = value; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }
    const Mat4& getModelViewTransform() const { return _mv; }

    // Runs (or, for batching commands, records) the command. Group commands never reach it.
    virtual void execute(Renderer* renderer);
    // Non-null for commands that batch with neighbours of the same key.
    virtual const void* getBatchKey() const { return nullptr; }

protected:
    RenderCommand();

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
    Mat4 _mv;
};

} // namespace cocos2d
