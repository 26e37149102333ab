/*
 * Wraps two engine nodes, a colour gradient and a skeletal animation, as widgets driven by their
 * properties. The gradient node is made once in build() and then recoloured, turned and resized in
 * place. The skeleton node is replaced whenever the spine data changes, and takes over the skin
 * and animation already set. Property handlers do nothing while their node is absent.
 */
#include "ui/framework/AreaWidgets.h"

#include "engine/2d/LayerColor.h"

namespace glimmerix::ui {

// --- Gradient ---

GradientAreaWidget::~GradientAreaWidget()
{
    if (gradient) {
        gradient->release();
    }
}

void GradientAreaWidget::build()
{
    gradient = cocos2d::LayerGradient::create();
    if (!gradient) {
        return;
    }
    gradient->retain();
    gradient->setCascadeColorEnabled(true);
    gradient->setCascadeOpacityEnabled(true);
    gradient->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    // Layers ignore their anchor point by default; with this off, the position set in onLayout
    // refers to the bottom left anchor chosen above.
    gradient->setIgnoreAnchorPointForPosition(false);
    gradient->setVector(cocos2d::Vec2(0.0f, 1.0f));
    addChild(gradient);
}

void GradientAreaWidget::onLayout(const cocos2d::Rect& rect)
{
    if (gradient) {
        gradient->setPosition(rect.origin);
        gradient->setContentSize(rect.size);
    }
}

void GradientAreaWidget::onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B* value)
{
    if (gradient) {
        // Color3B carries no alpha, so the opacity is passed on separately. The background colour
        // is the start of the gradient and the foreground colour its end.
        gradient->setStartColor(cocos2d::Color3B(value->r, value->g, value->b));
        gradient->setStartOpacity(value->a);
    }
}

void GradientAreaWidget::onPropertyChanged(IForegroundColorProperty*, const cocos2d::Color4B* value)
{
    if (gradient) {
        gradient->setEndColor(cocos2d::Color3B(value->r, value->g, value->b));
        gradient->setEndOpacity(value->a);
    }
}

void GradientAreaWidget::onPropertyChanged(IOrientationProperty*, const int* value)
{
    if (gradient) {
        // The vector points from the start colour to the end colour: orientation 1 runs left to
        // right, other values run top to bottom.
        gradient->setVector(*value == 1 ? cocos2d::Vec2(1.0f, 0.0f) : cocos2d::Vec2(0.0f, -1.0f));
    }
}

// --- Skeletal animation ---

SpineAnimationWidget::~SpineAnimationWidget()
{
    dropNode();
}

void SpineAnimationWidget::dropNode()
{
    if (node) {
        node->removeFromParent();
        node->release();
        // Cleared so that the property handlers and onLayout skip the released node, and a
        // repeated call does nothing.
        node = nullptr;
    }
}

cocos2d::Size SpineAnimationWidget::computeSize(float, float)
{
    // The size comes from the data, not from the node, so it does not follow the pose being
    // played. Without loaded data the widget asks for no space.
    spine::CCSpineSkeletonData* data = getSpineData();
    if (!data || !data->getSkeletonData()) {
        return cocos2d::Size::ZERO;
    }
    return cocos2d::Size(data->getWidth(), data->getHeight());
}

void SpineAnimationWidget::onLayout(const cocos2d::Rect& rect)
{
    if (node) {
        // Puts the node's origin at the centre of the area: a rect of 200 by 100 at (0, 0) places
        // it at (100, 50).
        node->setPosition(cocos2d::Vec2(rect.getMidX(), rect.getMidY()));
    }
}

void SpineAnimationWidget::onPropertyChanged(ISpineDataProperty*, spine::CCSpineSkeletonData*,
                                             spine::CCSpineSkeletonData* value)
{
    dropNode();
    if (value) {
        node = value->createNode();
        if (node) {
            node->retain();
            addChild(node);
            // A skin or animation set before the data had no node to act on, so the stored names
            // are applied here, the skin first.
            if (!getSpineSkin().empty()) {
                node->setSkin(getSpineSkin());
            }
            if (!getSpineAnimation().empty()) {
                node->playAnimation(getSpineAnimation(), looping);
            }
        }
    }
    // Needed for null data too, as the measured size then drops to zero; a new node also gets its
    // position only from onLayout.
    invalidateLayout();
}

void SpineAnimationWidget::onPropertyChanged(ISpineSkinProperty*, const std::string* value)
{
    if (node) {
        node->setSkin(*value);
    }
}

void SpineAnimationWidget::onPropertyChanged(ISpineAnimationProperty*, const std::string* value)
{
    if (node) {
        node->playAnimation(*value, looping);
    }
}

} // namespace glimmerix::ui
