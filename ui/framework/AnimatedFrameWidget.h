// Content containers that put their content into an inner node of their own. AnimatedFrameWidget
// runs engine actions on that node (a pulse, a fade); the node's scale enters the measured size,
// so a growing content pushes its neighbours at the next layout pass. ScaleToFitWidget scales the
// node so that the content fills the space the parent gives; it asks for no space itself.
#pragma once

#include "ui/framework/ContentWidget.h"

namespace cocos2d {
class Action;
class FiniteTimeAction;
} // namespace cocos2d

namespace glimmerix::ui {

class AnimatedFrameWidget : public ContentWidget {
public:
    void build() override;
    cocos2d::Size measureContent(float maxWidth, float maxHeight) override;

    // Stops the running animation and runs `action` on the inner node (null only stops).
    void setAnimation(cocos2d::Action* action);
    // The same with the action repeated forever.
    void setRepeatingAnimation(cocos2d::FiniteTimeAction* action);
    // The node keeps whatever state the action left.
    void stopAnimation();

    cocos2d::Node* getInnerNode() const { return innerNode; }
    cocos2d::Action* getAnimation() const { return animation; }

protected:
    AnimatedFrameWidget() = default;
    ~AnimatedFrameWidget() override;

    cocos2d::Node* contentParent() override { return innerNode ? innerNode : this; }

private:
    cocos2d::Node* innerNode = nullptr;
    cocos2d::Action* animation = nullptr;
};

class ScaleToFitWidget : public ContentWidget,
                         public IChildHorizontalAlignmentProperty,
                         public IChildVerticalAlignmentProperty {
public:
    void build() override;
    cocos2d::Size measureContent(float maxWidth, float maxHeight) override;
    void placeContent(const cocos2d::Rect& rect) override;

    cocos2d::Node* getScaleNode() const { return scaleNode; }

protected:
    ScaleToFitWidget() = default;
    ~ScaleToFitWidget() override;

    cocos2d::Node* contentParent() override { return scaleNode ? scaleNode : this; }
    void onPropertyChanged(IChildHorizontalAlignmentProperty*, const int*) override { flagLayout(); }
    void onPropertyChanged(IChildVerticalAlignmentProperty*, const int*) override { flagLayout(); }
    using ContentWidget::onPropertyChanged;

private:
    cocos2d::Node* scaleNode = nullptr;
};

} // namespace glimmerix::ui
