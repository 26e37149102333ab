/*
 * Sorts commands into three lists by the sign of their global z when they are queued, so sort need
 * only order the outer two. The queue holds bare pointers; clear forgets the commands without
 * destroying them.
 */
#include "engine/renderer/RenderQueue.h"

#include "engine/renderer/RenderCommand.h"

#include <algorithm>

namespace cocos2d {

void RenderQueue::push_back(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    if (z < 0.0f) {
        _negative.push_back(command);
    } else if (z > 0.0f) {
        _positive.push_back(command);
    } else {
        // NaN also lands here, which keeps it out of the sorted lists.
        _zero.push_back(command);
    }
}

size_t RenderQueue::size() const
{
    return _negative.size() + _zero.size() + _positive.size();
}

void RenderQueue::sort()
{
    auto byZ = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::stable_sort(_negative.begin(), _negative.end(), byZ);
    std::stable_sort(_positive.begin(), _positive.end(), byZ);
}

void RenderQueue::clear()
{
    _negative.clear();
    _zero.clear();
    _positive.clear();
}

} // namespace cocos2d
