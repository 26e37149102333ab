/*
 * Keeps the ordered child list in step with the widget tree. Adding or inserting updates the list
 * first, then attaches the child, invalidates the layout and calls the hook, so a hook already
 * finds the child at its index. Null children are ignored.
 */
#include "ui/framework/Layout.h"

#include <algorithm>

namespace glimmerix::ui {

void Layout::addChild(Widget* child)
{
    if (!child) {
        return;
    }
    const int index = int(children.size());
    children.emplace_back(child);
    if (attachesChildren()) {
        attachChild(child, this);
    }
    invalidateLayout();
    onChildInserted(index, child);
}

void Layout::insertChild(int index, Widget* child)
{
    if (!child) {
        return;
    }
    index = std::clamp(index, 0, int(children.size()));
    children.emplace(children.begin() + index, child);
    if (attachesChildren()) {
        attachChild(child, this);
    }
    invalidateLayout();
    onChildInserted(index, child);
}

void Layout::removeChild(Widget* child)
{
    if (!child) {
        return;
    }
    // Keeps the child alive until the last hook has run, since the list may hold the only
    // reference.
    RefPtr<Widget> hold(child);
    for (size_t i = 0; i < children.size();) {
        if (children[i].get() != child) {
            ++i;
            continue;
        }
        // The index stays put because the next entry moves into this place.
        children.erase(children.begin() + ptrdiff_t(i));
        if (child->getParentWidget() == this) {
            detachChild(child);
            child->removeFromParentAndCleanup(false);
        }
        invalidateLayout();
        onChildRemoved(child);
    }
}

int Layout::indexOf(const Widget* child) const
{
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        if (children[size_t(i)].get() == child) {
            return i;
        }
    }
    return -1;
}

} // namespace glimmerix::ui
