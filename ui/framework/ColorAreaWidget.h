// A plain coloured rectangle stretched over whatever space it gets; it asks for none itself. The
// colour reaches the layer only through the property's hook, so the default colour (opaque
// black) shows nothing until a different colour has been set.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class LayerColor;
}

namespace glimmerix::ui {

class ColorAreaWidget : public Widget, public IBackgroundColorProperty {
public:
    static ColorAreaWidget* create() { return Widget::create<ColorAreaWidget>(); }

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;

    cocos2d::LayerColor* getLayer() const { return layer; }

protected:
    friend class Widget;
    ColorAreaWidget() = default;
    ~ColorAreaWidget() override;

    void onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B* color) override;

private:
    cocos2d::LayerColor* layer = nullptr;
};

} // namespace glimmerix::ui
