// Two nodes of the map view: one drawn only while the process-wide render-switch mask shares a
// bit with its own mask (so map snapshots can leave parts out), and one that cancels its
// parent's scale so its content keeps its size on screen while the map view zooms.
#pragma once

#include "engine/core/Node.h"

#include <cstdint>

namespace game {

class RenderSwitchNode : public cocos2d::Node {
public:
    // A new autoreleased node holding child, with mask 1.
    static RenderSwitchNode* create(cocos2d::Node* child);

    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;

    std::uint32_t getRenderMask() const { return renderMask; }
    void setRenderMask(std::uint32_t mask) { renderMask = mask; }

private:
    std::uint32_t renderMask = 1;
};

class ReverseScaleNode : public cocos2d::Node {
public:
    // A new autoreleased node; null when the node cannot be initialised.
    static ReverseScaleNode* create();

    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
};

} // namespace game
