// Area widgets that stretch over whatever space they get: GradientAreaWidget (two colours along
// the vertical or the horizontal) and SpineAnimationWidget (a skeletal animation centred in its
// box, as large as the skeleton says). The plain colour area is ColorAreaWidget.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class LayerGradient;
}

namespace glimmerix::ui {

class GradientAreaWidget : public Widget,
                           public IBackgroundColorProperty,
                           public IForegroundColorProperty,
                           public IOrientationProperty {
public:
    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;

    cocos2d::LayerGradient* getGradient() const { return gradient; }

protected:
    GradientAreaWidget() = default;
    ~GradientAreaWidget() override;

    void onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B* value) override;
    void onPropertyChanged(IForegroundColorProperty*, const cocos2d::Color4B* value) override;
    void onPropertyChanged(IOrientationProperty*, const int* value) override;

private:
    cocos2d::LayerGradient* gradient = nullptr;
};

// Null data removes the node; an animation or skin set before the data is used when it comes.
class SpineAnimationWidget : public Widget,
                             public ISpineDataProperty,
                             public ISpineSkinProperty,
                             public ISpineAnimationProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    spine::CCSpineSkeletonNode* getNode() const { return node; }
    // Whether the animation loops; set before the animation.
    void setLooping(bool value) { looping = value; }

protected:
    SpineAnimationWidget() = default;
    ~SpineAnimationWidget() override;

    void onPropertyChanged(ISpineDataProperty*, spine::CCSpineSkeletonData*,
                           spine::CCSpineSkeletonData* value) override;
    void onPropertyChanged(ISpineSkinProperty*, const std::string* value) override;
    void onPropertyChanged(ISpineAnimationProperty*, const std::string* value) override;

private:
    void dropNode();

    spine::CCSpineSkeletonNode* node = nullptr;
    bool looping = true;
};

} // namespace glimmerix::ui
