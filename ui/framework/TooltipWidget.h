// Tooltips: small views that point at something on screen (an anchor widget or a fixed rectangle),
// place themselves beside it on a side where they fit, follow it while it moves, hide while it
// cannot be seen and close when it goes away. A TooltipContainerWidget hosts any number of them;
// each TooltipWidget holds a content (what is shown) and a controller (where it is shown; see
// TooltipControllerWidget.h). There is no hover delay here: owners show and hide tooltips.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/UiView.h"

#include <vector>

namespace glimmerix::ui {

class TooltipControllerWidget;
class TooltipWidget;

// What a tooltip asks of whatever shows it.
class ITooltipContainer {
public:
    virtual ~ITooltipContainer() = default;
    virtual void hideTooltip(UiView* view) = 0;
    virtual void setTooltipVisible(UiView* view, bool visible) = 0;
};

// The base of every tooltip content: told where it was placed so that it can turn and move an
// arrow, and the source of the tooltip's transitions.
class TooltipContentWidget : public Widget, public UiView::AnimationDelegate {
public:
    // Arrow modes: 1 centred without an anchor side, 2 flush against the anchor, 3 beside it, 4
    // gliding, 5 beside it past rectangles kept clear between them.
    virtual void onTooltipPlaced(int arrowMode, int side, const cocos2d::Vec2& arrowPoint,
                                 const cocos2d::Rect& rect)
    {
    }

protected:
    TooltipContentWidget() = default;
};

class TooltipContainerWidget : public UiViewParent, public ITooltipContainer {
public:
    // Attaches the tooltip and opens it; a tooltip already shown here is hidden first.
    void showTooltip(TooltipWidget* view);
    // Closes the tooltip; its node goes once the close transition has run. Unknown views: nothing.
    void hideTooltip(UiView* view) override;
    void setTooltipVisible(UiView* view, bool visible) override;
    void hideAllTooltips();

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    const std::vector<RefPtr<UiView>>& getTooltips() const { return tooltips; }

protected:
    TooltipContainerWidget() = default;

private:
    void close(UiView* view);

    std::vector<RefPtr<UiView>> tooltips;
};

class TooltipWidget : public UiView {
public:
    void setContent(TooltipContentWidget* value);
    void setController(TooltipControllerWidget* value);
    TooltipContentWidget* getContent() const { return content.get(); }
    TooltipControllerWidget* getController() const { return controller.get(); }
    ITooltipContainer* getContainer() const { return container; }
    void setContainer(ITooltipContainer* value) { container = value; }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onFirstShow() override;
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override;

protected:
    TooltipWidget() = default;
    ~TooltipWidget() override;

private:
    bool ready() const;

    RefPtr<TooltipContentWidget> content;
    RefPtr<TooltipControllerWidget> controller;
    ITooltipContainer* container = nullptr;
};

} // namespace glimmerix::ui
