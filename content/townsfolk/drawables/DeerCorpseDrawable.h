// The body of a wild animal on the map: the last frames of the animal's death, played once and
// facing the way the animal fell.
#pragma once

#include "game/drawables/BuildingDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

class DeerCorpseDrawable : public game::drawables::BuildingDrawable {
public:
    explicit DeerCorpseDrawable(game::map::Building* building);

    cocos2d::Node* createNode() override;

    // The frame number of the death animation for a corpse orientation, and whether it is drawn
    // mirrored: orientations 5 to 7 mirror 3 to 1.
    static int frameNumberFor(int orientation, bool& flipped);
    // The animal's name, "_die_" and the frame number, e.g. "deer_die_3"; empty for a building of
    // another class.
    std::string getAnimationName() const;

    cocos2d::Sprite* getSprite() const { return m_sprite; }

private:
    // Belongs to the node.
    cocos2d::Sprite* m_sprite = nullptr;
};
