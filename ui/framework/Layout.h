// A widget with an ordered list of children: the visible order that the concrete layouts (linear,
// grid, stack, list view) place their children in. The logical child set of the widget base
// follows no order; this list does.
#pragma once

#include "ui/framework/Widget.h"

#include <vector>

namespace glimmerix::ui {

class Layout : public Widget {
public:
    // Appends the child, attaches it with this layout as its engine parent.
    void addChild(Widget* child);
    // Inserts at `index`, clamped to the count.
    void insertChild(int index, Widget* child);
    // Removes every occurrence of the child, detaches it and takes its node out of this layout.
    void removeChild(Widget* child);
    // Index searching from the end; -1 when absent.
    int indexOf(const Widget* child) const;
    const std::vector<RefPtr<Widget>>& getChildrenWidgets() const { return children; }

    using cocos2d::Node::addChild;
    using cocos2d::Node::removeChild;

    virtual void onChildInserted(int index, Widget* child) {}
    virtual void onChildRemoved(Widget* child) {}

protected:
    Layout() = default;
    // Whether a child added or inserted becomes a child of this layout's node before
    // onChildInserted; a layout that places its children in nodes of its own (a list view's
    // wrappers) says no, so that a child enters the running scene once.
    virtual bool attachesChildren() const { return true; }

private:
    std::vector<RefPtr<Widget>> children;
};

} // namespace glimmerix::ui
