// Widgets of a kind below a widget, for tests that look into a built tree: the widget itself and
// every widget it holds, at any depth.
#pragma once

#include "ui/framework/Widget.h"

#include <vector>

namespace vhtest {

// Appends every widget of type T in the tree of `root`, the root first.
template <typename T> void findWidgets(glimmerix::ui::Widget* root, std::vector<T*>& out)
{
    if (auto* found = dynamic_cast<T*>(root)) {
        out.push_back(found);
    }
    for (const auto& child : root->getChildWidgets()) {
        findWidgets<T>(child.get(), out);
    }
}

// The first widget of type T in the tree of `root` (the root itself when it is one), or null.
template <typename T> T* findWidget(glimmerix::ui::Widget* root)
{
    if (auto* found = dynamic_cast<T*>(root)) {
        return found;
    }
    for (const auto& child : root->getChildWidgets()) {
        if (T* found = findWidget<T>(child.get())) {
            return found;
        }
    }
    return nullptr;
}

} // namespace vhtest
