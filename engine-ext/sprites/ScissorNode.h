// A node that clips everything its subtree draws to its own rectangle on screen. Nested scissor
// nodes clip to the intersection of their rectangles; open edges let one side run past the node.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/CustomCommand.h"

#include <vector>

namespace glimmerix {

class ScissorNode : public cocos2d::Node {
public:
    enum Edge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8 };

    static ScissorNode* create();

    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;

    // Bits of Edge: a set bit lets the clip rectangle run past that edge by the view's size.
    int openEdges = 0;

    // The rectangles of the scissor nodes being drawn, innermost last (render time only).
    static const std::vector<cocos2d::Rect>& getScissorStack();

protected:
    ScissorNode() = default;
    ~ScissorNode() override;

private:
    void onBefore();
    void onAfter();

    cocos2d::CustomCommand beforeCommand;
    cocos2d::CustomCommand afterCommand;
};

} // namespace glimmerix
