/*
 * Keeps one colour layer stretched over the layout rectangle and passes colour changes on to it.
 * build creates and retains the layer, and the destructor releases it; until it exists, layout and
 * colour changes have no effect.
 */
#include "ui/framework/ColorAreaWidget.h"

#include "engine/2d/LayerColor.h"

namespace glimmerix::ui {

ColorAreaWidget::~ColorAreaWidget()
{
    if (layer) {
        layer->release();
    }
}

void ColorAreaWidget::build()
{
    layer = cocos2d::LayerColor::create();
    if (!layer) {
        return;
    }
    layer->retain();
    layer->setCascadeColorEnabled(true);
    layer->setCascadeOpacityEnabled(true);
    layer->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    // A layer ignores its anchor by default; with that off, the zero anchor puts its bottom left
    // corner at the position.
    layer->setIgnoreAnchorPointForPosition(false);
    addChild(layer);
}

void ColorAreaWidget::onLayout(const cocos2d::Rect& rect)
{
    if (layer) {
        layer->setPosition(rect.origin);
        layer->setContentSize(rect.size);
    }
}

void ColorAreaWidget::onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B* color)
{
    if (layer) {
        layer->setColor(cocos2d::Color3B(color->r, color->g, color->b));
        layer->setOpacity(color->a);
    }
}

} // namespace glimmerix::ui
