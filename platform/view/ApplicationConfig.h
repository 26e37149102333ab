// The window and context configuration record. The process start-up fills it in three stages
// (constructor, start-up defaults, user profile) and hands it by reference to the run loop, which
// creates the desktop view from it.
#pragma once

#include <string>

namespace cocos2d {

struct ApplicationConfig {
    std::string title = "Application";
    // Pixels; 0 or less (the profile uses -1) lets the view choose.
    int width = 0;
    int height = 0;
    // 0 fixed-size window, 1 fullscreen, 2 borderless window over the monitor, 3 resizable window.
    int windowMode = 0;
    bool vsync = false;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int glMajorVersion = 2;
    int glMinorVersion = 0;
};

} // namespace cocos2d
