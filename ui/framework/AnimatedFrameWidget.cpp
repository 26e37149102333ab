/*
 * Gives a content container an inner node that can be animated or scaled apart from the widget
 * itself. build() creates the node, which contentParent() then offers as the parent for the
 * content. One widget multiplies its measured size by the node's current scale; the other reports
 * zero size and picks the scale only when it is placed. Both hold their own reference to the node
 * and release it on destruction.
 */
#include "ui/framework/AnimatedFrameWidget.h"

#include "engine/actions/ActionInterval.h"
#include "ui/framework/UiManager.h"

#include <cmath>

namespace glimmerix::ui {

namespace {

cocos2d::Node* createInnerNode(cocos2d::Node* owner)
{
    cocos2d::Node* node = cocos2d::Node::create();
    if (!node) {
        return nullptr;
    }
    // This reference belongs to the calling widget, whose destructor releases it, so the stored
    // pointer stays valid even if the node is removed from its parent.
    node->retain();
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    node->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    node->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    owner->addChild(node);
    return node;
}

bool snapping()
{
    return UiManager::getInstance()->hasFlag(UiManager::SnapFlag);
}

} // namespace

AnimatedFrameWidget::~AnimatedFrameWidget()
{
    // Must come before the release below, because stopping the action still uses the inner node.
    stopAnimation();
    if (innerNode) {
        innerNode->release();
    }
}

void AnimatedFrameWidget::build()
{
    innerNode = createInnerNode(this);
}

cocos2d::Size AnimatedFrameWidget::measureContent(float maxWidth, float maxHeight)
{
    cocos2d::Size size = ContentWidget::measureContent(maxWidth, maxHeight);
    // Content of 100 by 40 under a node scale of 1.2 measures 120 by 48.
    if (innerNode) {
        size.width *= innerNode->getScaleX();
        size.height *= innerNode->getScaleY();
    }
    if (snapping()) {
        size.width = std::round(size.width);
        size.height = std::round(size.height);
    }
    return size;
}

void AnimatedFrameWidget::setAnimation(cocos2d::Action* action)
{
    stopAnimation();
    if (!action || !innerNode) {
        return;
    }
    // Keeps the action alive after the node has finished with it, so stopAnimation can still pass
    // the pointer on. An action that ends by itself stays in `animation` until the next stop.
    action->retain();
    animation = action;
    innerNode->runAction(action);
}

void AnimatedFrameWidget::setRepeatingAnimation(cocos2d::FiniteTimeAction* action)
{
    if (!action) {
        setAnimation(nullptr);
        return;
    }
    // An instant action has no time to repeat over; it runs once.
    auto* interval = dynamic_cast<cocos2d::ActionInterval*>(action);
    setAnimation(interval ? static_cast<cocos2d::Action*>(cocos2d::RepeatForever::create(interval)) : action);
}

void AnimatedFrameWidget::stopAnimation()
{
    if (!animation) {
        return;
    }
    if (innerNode) {
        innerNode->stopAction(animation);
    }
    animation->release();
    // Cleared so that a second stop, such as the one in the destructor, does not release the
    // action twice.
    animation = nullptr;
}

ScaleToFitWidget::~ScaleToFitWidget()
{
    if (scaleNode) {
        scaleNode->release();
    }
}

void ScaleToFitWidget::build()
{
    scaleNode = createInnerNode(this);
}

cocos2d::Size ScaleToFitWidget::measureContent(float maxWidth, float maxHeight)
{
    // Called for the measuring it does, not for its result: placeContent later reads the content's
    // own measured size.
    ContentWidget::measureContent(maxWidth, maxHeight);
    return cocos2d::Size::ZERO;
}

void ScaleToFitWidget::placeContent(const cocos2d::Rect& rect)
{
    Widget* content = getContent();
    if (!content) {
        return;
    }
    const cocos2d::Size measured = content->getMeasuredSize();
    float s = 1.0f;
    if (measured.width != 0.0f || measured.height != 0.0f) {
        // The smaller ratio keeps the proportions and lets both sides fit. For content of 100 by
        // 25 in a space of 200 by 100 the ratios are 4 and 2, so the scale is 2.
        s = std::min(rect.size.height / measured.height, rect.size.width / measured.width);
    }
    // A content of zero width or height gives an infinite or undefined scale on that axis.
    if (!std::isfinite(s) || s <= 0.0f) {
        s = 1.0f;
    }
    if (scaleNode) {
        scaleNode->setScale(s);
    }
    // Content is laid out in the node's unscaled units, so the space is divided by the scale: 200
    // by 100 at scale 2 becomes 100 by 50, and content 25 high is aligned within those 50. A scale
    // of zero was replaced above, which keeps this division finite.
    cocos2d::Rect area(rect.origin.x, rect.origin.y, rect.size.width / s, rect.size.height / s);
    if (snapping()) {
        area.size.width = std::round(area.size.width);
        area.size.height = std::round(area.size.height);
    }
    cocos2d::Rect placed(area.origin, measured);
    placed = alignHorizontallyOr(area, placed, content, getChildHorizontalAlignment());
    placed = alignVerticallyOr(area, placed, content, getChildVerticalAlignment());
    content->layout(placed);
}

} // namespace glimmerix::ui
