// One widget of a class, made the way the declarative builder makes it (construction through a
// class derived from it, init, autorelease), for code that composes widgets step by step.
#pragma once

#include "ui/framework/WidgetBuilder.h"

#include <new>
#include <utility>

namespace vhui {

// Autoreleased; null when init fails.
template <typename T> T* makeWidget()
{
    return glimmerix::ui::declarative::WidgetBuilder<T>().widgetPtr();
}

// One widget of a class whose build reads what its setup is given: made through a class derived
// from it, set up with the arguments, then initialised and autoreleased. Null when it cannot be
// allocated or init fails.
template <typename T, typename... Args> T* makeSetUpWidget(Args&&... args)
{
    class Made : public T {};
    auto* widget = new (std::nothrow) Made();
    if (!widget) {
        return nullptr;
    }
    widget->setup(std::forward<Args>(args)...);
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

} // namespace vhui
