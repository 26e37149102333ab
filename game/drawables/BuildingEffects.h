// Value bubbles that pop up over buildings and units (a sign and a number beside an icon), and
// the one-shot clouds shown when a building is finished, destroyed or repaired.
#pragma once

#include "engine/math/Vec2.h"

#include <string>

namespace cocos2d {
class Node;
}

namespace game::eco {
struct ResourceAmount;
}

namespace game::map {
class Building;
class Unit;
} // namespace game::map

namespace util {

// The bubble: the icon (when the frame exists), "+" or "-", then one glyph per character of the
// text, popping up, rising and fading out over 1.7 * duration; it removes itself 0.1 s later.
// With a parent it is added to it at z 1000.
cocos2d::Node* buildValueBubble(const std::string& iconFrame, const std::string& text, float amount,
                                cocos2d::Node* parent, const cocos2d::Vec2& position, float anchorX,
                                float duration);
// A bubble with the digits of the whole part of |amount|.
cocos2d::Node* makeValueBubble(const std::string& iconFrame, float amount, cocos2d::Node* parent,
                               const cocos2d::Vec2& position, float anchorX, float duration);
// A bubble queued as a volatile icon of the building's drawable (null without one).
cocos2d::Node* showBubble(const std::string& iconFrame, float amount, game::map::Building* building,
                          float duration);
// With the icon "res_" + resource id + ".png".
cocos2d::Node* showResourceBubble(const game::eco::ResourceAmount& amount, game::map::Building* building,
                                  float duration);
// Over the unit, with the icon "wish_" + need + ".png".
cocos2d::Node* showWishBubble(const std::string& need, float amount, game::map::Unit* unit, float duration);

// The clouds, above the building's node, scaled to its footprint; finished and destroyed play
// their sounds. A cloud carries CloudTag: it plays to its end even while the game pauses, so that
// a conversation that pauses the game at once (a quest met by the building just finished) does not
// leave the cloud's first frame hanging over the building.
constexpr int CloudTag = 0x0c10d;
void playBuildCloudEffect(game::map::Building* building);
void playDestructionCloudEffect(game::map::Building* building);
void playRepairEffect(game::map::Building* building);

} // namespace util
