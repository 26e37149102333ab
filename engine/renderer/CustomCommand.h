// A command that runs a callback when the renderer reaches it: nodes that issue their own GL
// calls (labels, draw nodes, scissor changes) queue one of these per draw.
#pragma once

#include "engine/renderer/RenderCommand.h"

#include <functional>

namespace cocos2d {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);
    void init(float globalZOrder);

    void execute(Renderer* renderer) override;

    std::function<void()> func;
};

} // namespace cocos2d
