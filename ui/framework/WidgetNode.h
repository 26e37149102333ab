// An engine node that hosts the root of a widget tree: it owns the root widget, offers it space,
// lays it out when the tree asks for it (at most once per frame, right before drawing) and tells
// the tree when it goes on and off the stage.
#pragma once

#include "engine/core/Node.h"
#include "ui/framework/Widget.h"

namespace glimmerix::ui {

class WidgetNode : public cocos2d::Node {
public:
    static WidgetNode* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Lays the hosted tree out first when it needs it.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using cocos2d::Node::visit;

    // Replaces the hosted widget (null leaves the node empty).
    void setWidget(Widget* widget);
    Widget* getWidget() const { return widget; }
    // The outer widget of a nested tree, so that the hosted tree's layout requests reach it.
    void setParentWidget(Widget* parent);
    Widget* getParentWidget() const { return parentWidget; }

    void relayout();
    void measureAndLayout(float width, float height);

    virtual void onWidgetChanged(Widget* widget) {}
    // The space offered to the widget: the window size in points.
    virtual cocos2d::Size getAvailableSize();
    virtual void layoutWidget(const cocos2d::Rect& rect);

protected:
    WidgetNode() = default;
    ~WidgetNode() override;

private:
    Widget* parentWidget = nullptr;
    Widget* widget = nullptr;
};

} // namespace glimmerix::ui
