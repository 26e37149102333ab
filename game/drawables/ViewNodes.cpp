/*
 * Two scene nodes that adjust themselves at visit time, just before the base class draws them and
 * their children: one may skip the visit altogether, the other rescales itself against its parent.
 */
#include "game/drawables/ViewNodes.h"

#include "game/drawables/RenderSwitchMask.h"

namespace game {

RenderSwitchNode* RenderSwitchNode::create(cocos2d::Node* child)
{
    auto* node = new RenderSwitchNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    node->renderMask = 1;
    if (child) {
        node->addChild(child);
    }
    return node;
}

void RenderSwitchNode::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                             uint32_t parentFlags)
{
    // Returning here skips the whole subtree, since the children are visited from Node::visit.
    if ((scenes::mapscene::renderSwitchMask & renderMask) == 0) {
        return;
    }
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
}

ReverseScaleNode* ReverseScaleNode::create()
{
    auto* node = new ReverseScaleNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void ReverseScaleNode::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                             uint32_t parentFlags)
{
    // Elements 0 and 5 are the x and y scale of a parent transform without rotation. A parent at
    // 0.5 gives this node scale 2, so the product is 1.
    float sx = parentTransform.m[0];
    float sy = parentTransform.m[5];
    // A zero scale has no inverse, so the node then keeps its previous scale.
    if (sx != 0.0f && sy != 0.0f) {
        setScale(1.0f / sx, 1.0f / sy);
    }
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace game
