// A drawable showing one sprite frame, named exactly, standing on the object's anchor.
#pragma once

#include "game/drawables/IDrawable.h"

#include <string>

namespace game::drawables {

class SpriteDrawable : public IDrawable {
public:
    SpriteDrawable(map::MapObject* owner, std::string frameName);

    cocos2d::Node* createNode() override;

    const std::string& getFrameName() const { return frameName; }

private:
    std::string frameName;
    cocos2d::Node* container = nullptr;
};

} // namespace game::drawables
