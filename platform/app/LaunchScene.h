// The first scene of the game until the intro scene exists: a valley sky over a strip of grass with
// the game's emblem, so that the window shows a picture from the first frame on. The launch starts
// it from the more-games manager's closed callback, one frame after the launch.
#pragma once

#include "engine/core/Scene.h"

namespace varnholt {

class LaunchScene : public cocos2d::Scene
{
public:
    static LaunchScene* create();

    bool init() override;
};

// What the intro scene's first step does before it shows anything: loads the localised texts of
// the selected language and the number separators that depend on them.
void loadLocalisedTexts();

// The scene the director runs first; loads the texts first, as the intro scene would.
cocos2d::Scene* createFirstScene();

} // namespace varnholt
