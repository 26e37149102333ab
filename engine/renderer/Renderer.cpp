/*
 * Collects commands into numbered queues and runs them once per frame. addCommand uses the queue
 * on top of the group stack; render sorts every queue, walks queue 0 and descends into another
 * queue wherever a group command stands. Batching commands leave their drawing to flush, which
 * runs the hooks and then the pending draws. Queues are emptied at the end of render, so nodes
 * must queue their commands again for each frame.
 */
#include "engine/renderer/Renderer.h"

#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/TrianglesBatcher.h"

#include <GL/glew.h>

#include <algorithm>

namespace cocos2d {

Renderer::Renderer()
{
    // Queue 0 is the main queue and the bottom of the stack, so created queues have ids from 1 up.
    _renderGroups.emplace_back();
    _commandGroupStack.push_back(0);
}

Renderer::~Renderer()
{
    TrianglesBatcher::rendererDestroyed(this);
}

void Renderer::initGLView() {}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    if (!command || renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) {
        return;
    }
    _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup()
{
    // The main queue stays at the bottom whatever the callers do.
    if (_commandGroupStack.size() > 1) {
        _commandGroupStack.pop_back();
    }
}

int Renderer::createRenderQueue()
{
    // Released ids are reused first, so the queue list grows only when none is free. Growth may
    // move the queues, which is why callers hold ids and not references.
    if (!_freeQueueIDs.empty()) {
        const int id = _freeQueueIDs.back();
        _freeQueueIDs.pop_back();
        return id;
    }
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::releaseRenderQueue(int renderQueueID)
{
    // Refuses queue 0, which must outlast all groups.
    if (renderQueueID <= 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) {
        return;
    }
    _renderGroups[static_cast<size_t>(renderQueueID)].clear();
    // An id listed twice could be handed to two group commands, which would then share a queue.
    if (std::find(_freeQueueIDs.begin(), _freeQueueIDs.end(), renderQueueID) == _freeQueueIDs.end()) {
        _freeQueueIDs.push_back(renderQueueID);
    }
}

size_t Renderer::getRenderQueueSize(int renderQueueID) const
{
    if (renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) {
        return 0;
    }
    return _renderGroups[static_cast<size_t>(renderQueueID)].size();
}

void Renderer::render()
{
    _isRendering = true;
    for (RenderQueue& queue : _renderGroups) {
        queue.sort();
    }
    _lastBatchKey = nullptr;
    visitRenderQueue(0);
    // Draws the last batch, which no following command has flushed, while the queues are still
    // filled.
    flush();
    clean();
    _isRendering = false;
}

void Renderer::visitRenderQueue(int renderQueueID)
{
    // Collected first: a command may queue more commands while it runs. Group commands nest, so
    // each depth keeps a list of its own, reused from frame to frame.
    if (_visitDepth >= _visitLists.size()) {
        _visitLists.resize(_visitDepth + 1);
    }
    std::vector<RenderCommand*>& commands = _visitLists[_visitDepth];
    commands.clear();
    _renderGroups[static_cast<size_t>(renderQueueID)].forEach(
        [&commands](RenderCommand* command) { commands.push_back(command); });
    // Raised before any command runs, so a nested group fills the next list instead of overwriting
    // this one.
    ++_visitDepth;
    // Indexed: a deeper visit may grow the outer lists' storage, never this list's contents.
    for (std::size_t i = 0; i < _visitLists[_visitDepth - 1].size(); ++i) {
        processRenderCommand(_visitLists[_visitDepth - 1][i]);
    }
    --_visitDepth;
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    if (command->getType() == RenderCommand::Type::GROUP_COMMAND) {
        // Flushing on both sides of the group keeps batches from crossing its border, so draws
        // stay in queue order.
        flush();
        const int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        if (id > 0 && id < static_cast<int>(_renderGroups.size())) {
            visitRenderQueue(id);
        }
        flush();
        return;
    }
    const void* key = command->getBatchKey();
    // A null key always flushes. For keys A, A, null, A only the second A joins the batch before
    // it.
    if (!key || key != _lastBatchKey) {
        flush();
    }
    command->execute(this);
    _lastBatchKey = key;
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
    _lastBatchKey = nullptr;
}

void Renderer::clear()
{
    // An installed handler replaces the GL clear entirely.
    if (_clearHandler) {
        _clearHandler(_clearColor);
        return;
    }
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared;
    // they are left off afterwards.
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
}

int Renderer::addFlushHook(std::function<void()> hook)
{
    // Ids only count up, so a removed hook's id is not given to a later one.
    const int id = _nextFlushHookId++;
    _flushHooks.emplace_back(id, std::move(hook));
    return id;
}

void Renderer::removeFlushHook(int hookId)
{
    _flushHooks.erase(std::remove_if(_flushHooks.begin(), _flushHooks.end(),
                                     [hookId](const auto& entry) { return entry.first == hookId; }),
                      _flushHooks.end());
}

void Renderer::addPendingDraw(std::function<void()> draw)
{
    _pendingDraws.push_back(std::move(draw));
}

void Renderer::flush()
{
    // Hooks run before the pending draws, so a draw that a hook adds still runs in this flush.
    for (const auto& entry : _flushHooks) {
        entry.second();
    }
    if (!_pendingDraws.empty()) {
        std::vector<std::function<void()>> draws;
        // Swapping first leaves an empty list for draws added by a running draw; they wait for the
        // next flush, and the loop's vector stays untouched.
        draws.swap(_pendingDraws);
        for (const auto& draw : draws) {
            draw();
        }
    }
    // Forgets the key, so the next batching command cannot count as a continuation of what was
    // just drawn.
    _lastBatchKey = nullptr;
}

} // namespace cocos2d
