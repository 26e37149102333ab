/*
 * Clips a subtree by placing its render commands between two of the node's own. visit() runs while
 * commands are collected and draws nothing; onBefore() and onAfter() run later, when the renderer
 * executes them. They share one process-wide stack of rectangles: onBefore() pushes the node's
 * clip and sets it on the view, onAfter() pops it and restores the enclosing one. Both callbacks
 * hold a bare pointer to the node, so it must stay alive until they have run.
 */
#include "engine-ext/sprites/ScissorNode.h"

#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"

#include <GL/glew.h>

#include <algorithm>

namespace glimmerix {

namespace {

std::vector<cocos2d::Rect>& scissorStack()
{
    static std::vector<cocos2d::Rect> stack;
    return stack;
}

} // namespace

const std::vector<cocos2d::Rect>& ScissorNode::getScissorStack()
{
    return scissorStack();
}

ScissorNode* ScissorNode::create()
{
    auto* node = new ScissorNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

ScissorNode::~ScissorNode() = default;

void ScissorNode::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                        uint32_t parentFlags)
{
    if (!isVisible()) {
        return;
    }
    beforeCommand.init(getGlobalZOrder());
    beforeCommand.func = [this]() { onBefore(); };
    renderer->addCommand(&beforeCommand);
    Node::visit(renderer, parentTransform, parentFlags);
    afterCommand.init(getGlobalZOrder());
    afterCommand.func = [this]() { onAfter(); };
    renderer->addCommand(&afterCommand);
}

void ScissorNode::onBefore()
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Vec2 origin = convertToWorldSpace(cocos2d::Vec2::ZERO);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The factor takes in the node's own scale and its ancestors': a 100-wide node at scale 2
    // under a parent at 0.5 clips 100 wide.
    for (const cocos2d::Node* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    float x = origin.x;
    float y = origin.y;
    float width = getContentSize().width * scaleX;
    float height = getContentSize().height * scaleY;

    const cocos2d::Size frame = view ? view->getFrameSize() : cocos2d::Size::ZERO;
    // Moving the left edge out must also widen the rectangle, or the right edge would move too: x
    // 100, width 200 and a frame of 800 give x -700, width 1000, still ending at 300.
    if (openEdges & EdgeLeft) {
        x -= frame.width;
        width += frame.width;
    }
    if (openEdges & EdgeRight) {
        width += frame.width;
    }
    if (openEdges & EdgeTop) {
        height += frame.height;
    }
    if (openEdges & EdgeBottom) {
        y -= frame.height;
        height += frame.height;
    }

    auto& stack = scissorStack();
    if (!stack.empty()) {
        const cocos2d::Rect& top = stack.back();
        // Intersection with the enclosing clip: 0 to 100 against 80 to 150 starts at 80 and is 20
        // wide. Disjoint rectangles give a negative extent, which is cut to 0.
        const float nx = std::max(top.origin.x, x);
        const float ny = std::max(top.origin.y, y);
        const float nw = std::min(top.origin.x + top.size.width, x + width) - nx;
        const float nh = std::min(top.origin.y + top.size.height, y + height) - ny;
        x = nx;
        y = ny;
        width = nw > 0 ? nw : 0.0f;
        height = nh > 0 ? nh : 0.0f;
    }
    stack.emplace_back(x, y, width, height);
    // The outermost node switches the test on; onAfter() switches it off once the stack is empty
    // again.
    if (stack.size() == 1) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (view) {
        view->setScissorInPoints(x, y, width, height);
    }
}

void ScissorNode::onAfter()
{
    auto& stack = scissorStack();
    if (!stack.empty()) {
        stack.pop_back();
    }
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (!stack.empty()) {
        const cocos2d::Rect& top = stack.back();
        if (view) {
            view->setScissorInPoints(top.origin.x, top.origin.y, top.size.width, top.size.height);
        }
        return;
    }
    if (view) {
        const cocos2d::Size& win = cocos2d::Director::getInstance()->getWinSize();
        view->setScissorInPoints(0, 0, win.width, win.height);
    }
    glDisable(GL_SCISSOR_TEST);
}

} // namespace glimmerix
