/*
 * Creates the desktop view in two steps, allocation then init, and returns it autoreleased or
 * null.
 */
#include "platform/view/OpenGLView.h"

#include <new>

namespace cocos2d {

OpenGLView* OpenGLView::create(const ApplicationConfig& config)
{
    auto* view = new (std::nothrow) OpenGLView();
    if (view && view->init(config)) {
        view->autorelease();
        return view;
    }
    // Also reached when the allocation failed; deleting null does nothing.
    delete view;
    return nullptr;
}

} // namespace cocos2d
