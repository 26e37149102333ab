// Collects the render commands of a frame in queues and runs them. Queue 0 is the frame's main
// queue; group commands stand for further queues. render() sorts every queue by global z
// (stable) and runs queue 0, recursing into groups, then empties all queues. It may be called
// in the middle of a visit to draw everything queued so far (render textures do).
//
// Without GL nothing here touches GL except clear(), which the director only calls when it has
// a view; the GL half installs its batch flushers with addFlushHook.
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/RenderQueue.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace cocos2d {

class RenderCommand;

class Renderer {
public:
    Renderer();
    ~Renderer();

    // Called when the director gets its view; sets up nothing GL-specific here.
    void initGLView();

    // Appends to the queue on top of the group stack.
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueID);
    void pushGroup(int renderQueueID);
    void popGroup();
    int getCurrentRenderQueueID() const { return _commandGroupStack.back(); }

    // A queue id for a group command; free it with releaseRenderQueue when the command dies.
    int createRenderQueue();
    void releaseRenderQueue(int renderQueueID);
    // The number of commands queued so far in a queue (0 for an unknown id).
    size_t getRenderQueueSize(int renderQueueID) const;

    void render();
    // Drops every queued command without running it.
    void clean();
    bool isRendering() const { return _isRendering; }

    // Clears the colour, depth and stencil buffers (GL).
    void clear();
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    // Replaces the GL clear, e.g. for a view that clears differently.
    void setClearHandler(std::function<void(const Color4F&)> handler) { _clearHandler = std::move(handler); }

    void setDepthTest(bool enable) { _depthTest = enable; }
    bool getDepthTest() const { return _depthTest; }

    // Pending batches: the hooks draw what batching commands recorded. Returns a hook id.
    int addFlushHook(std::function<void()> hook);
    void removeFlushHook(int hookId);
    // Runs `draw` once, at the next flush (after the hooks): for a batch that a command started.
    void addPendingDraw(std::function<void()> draw);
    void flush();

    void addDrawnBatches(ptrdiff_t number) { _drawnBatches += number; }
    ptrdiff_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnVertices(ptrdiff_t number) { _drawnVertices += number; }
    ptrdiff_t getDrawnVertices() const { return _drawnVertices; }
    void clearDrawStats()
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }

private:
    void visitRenderQueue(int renderQueueID);
    void processRenderCommand(RenderCommand* command);

    std::vector<RenderQueue> _renderGroups;
    std::vector<int> _freeQueueIDs;
    std::vector<int> _commandGroupStack;
    std::vector<std::pair<int, std::function<void()>>> _flushHooks;
    std::vector<std::function<void()>> _pendingDraws;
    int _nextFlushHookId = 1;
    const void* _lastBatchKey = nullptr;
    // The commands of the render queues being visited, one list per nesting depth.
    std::vector<std::vector<RenderCommand*>> _visitLists;
    std::size_t _visitDepth = 0;
    std::function<void(const Color4F&)> _clearHandler;
    Color4F _clearColor = Color4F(0.0f, 0.0f, 0.0f, 0.0f);
    bool _isRendering = false;
    bool _depthTest = false;
    ptrdiff_t _drawnBatches = 0;
    ptrdiff_t _drawnVertices = 0;
};

} // namespace cocos2d
