#include "engine/renderer/RenderCommand.h"

namespace cocos2d {

RenderCommand::RenderCommand() = default;

RenderCommand::~RenderCommand() = default;

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    _mv = modelViewTransform;
    // Bit 3 of the node flags: render as 3D. No 3D content is drawn here; keep the flag.
    _is3D = (flags & (1u << 3)) != 0;
    _depth = 0.0f;
}

void RenderCommand::execute(Renderer* renderer) {}

} // namespace cocos2d
