// One list of render commands, sorted by global z at render time. Commands with z < 0, = 0 and
// > 0 are kept apart so that the common z = 0 case needs no sort and keeps queue order.
#pragma once

#include <cstddef>
#include <vector>

namespace cocos2d {

class RenderCommand;

class RenderQueue {
public:
    void push_back(RenderCommand* command);
    size_t size() const;
    bool empty() const { return size() == 0; }
    // Stable sort of the negative and positive parts.
    void sort();
    void clear();
    // Serving order: z < 0 ascending, z = 0 in queue order, z > 0 ascending.
    template <class F> void forEach(F&& fn) const
    {
        for (RenderCommand* command : _negative) {
            fn(command);
        }
        for (RenderCommand* command : _zero) {
            fn(command);
        }
        for (RenderCommand* command : _positive) {
            fn(command);
        }
    }

private:
    std::vector<RenderCommand*> _negative;
    std::vector<RenderCommand*> _zero;
    std::vector<RenderCommand*> _positive;
};

} // namespace cocos2d
