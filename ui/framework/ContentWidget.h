// The base of every widget that holds exactly one content widget: frames, buttons, scroll layers,
// popup borders. The content sits inside an inner border; subclasses change how it is measured
// and placed through measureContent and placeContent without repeating the border handling.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace glimmerix::ui {

class ContentWidget : public Widget, public IContentProperty, public IInnerBorderProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findEntryFocus(int direction) override;

    // The content's size for the space inside the inner border.
    virtual cocos2d::Size measureContent(float maxWidth, float maxHeight);
    // Places the content in a rectangle inside the inner border; by default it fills it.
    virtual void placeContent(const cocos2d::Rect& rect);

protected:
    ContentWidget() = default;

    // The node the content's node goes into: this widget unless a subclass keeps an inner node.
    virtual cocos2d::Node* contentParent() { return this; }
    // Sets needs-layout here and tells the parent.
    void flagLayout();
    bool hasVisibleContent() const;

    void onPropertyChanged(IContentProperty*, Widget* oldContent, Widget* newContent) override;
    void onPropertyChanged(IInnerBorderProperty*, const Borders*) override { flagLayout(); }
};

} // namespace glimmerix::ui
