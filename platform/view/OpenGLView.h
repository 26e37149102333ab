// The view class the run loop creates: the desktop GLFW view as it stands.
#pragma once

#include "platform/view/GLFWView.h"

namespace cocos2d {

class OpenGLView : public GLFWView {
public:
    // An autoreleased view with its window opened from `config`, or null when init fails.
    static OpenGLView* create(const ApplicationConfig& config);

protected:
    OpenGLView() = default;
};

} // namespace cocos2d
