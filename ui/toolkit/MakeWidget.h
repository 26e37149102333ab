// One widget of a class, made the way the declarative builder makes it (construction through a
// class derived from it, init, autorelease), for code that composes widgets step by step.
#pragma once

#include "ui/framework/WidgetBuilder.h"

namespace vhui {

// Autoreleased; null when init fails.
template <typename T> T* makeWidget()
{
    return glimmerix::ui::declarative::WidgetBuilder<T>().widgetPtr();
}

} // namespace vhui
