// The main menu's entry point as the intro uses it. Until the main menu is built, the program
// installs the scene that stands in for it; without one, create gives null.
#pragma once

#include <functional>

namespace cocos2d {
class Scene;
}

namespace varnholt {

class MainMenuScene {
public:
    // Flag 0: coming from the intro.
    using Factory = std::function<cocos2d::Scene*(int flag)>;

    static void setFactory(Factory factory);
    // An autoreleased scene, or null.
    static cocos2d::Scene* create(int flag);
};

} // namespace varnholt
