// The pulsing marker of a tab button while its tab carries the "quest" modifier: a sprite over the
// button that grows from nothing and then pulses between three quarters and full size. The button
// keeps it, passes its modifier changes on and places it in its layout.
#pragma once

#include <string>

namespace cocos2d {
class Node;
class Rect;
class Sprite;
class Vec2;
} // namespace cocos2d

namespace vhui::window {

class QuestMarker {
public:
    static constexpr const char* Image = "modifier_icon_questmarker.png";

    QuestMarker() = default;
    QuestMarker(const QuestMarker&) = delete;
    QuestMarker& operator=(const QuestMarker&) = delete;
    ~QuestMarker();

    // For the quest modifier, adds the marker to `button` unless it shows already; true when it was
    // added (the button then lays itself out again to place it).
    bool modifierAdded(cocos2d::Node* button, const std::string& key);
    // For the quest modifier, takes the marker off its button.
    void modifierRemoved(const std::string& key);

    // Null while no marker shows.
    cocos2d::Sprite* sprite() const { return marker; }
    void setPosition(const cocos2d::Vec2& position);
    // Puts the marker on the upper right of a tab's icon (a rectangle in the button's space), as
    // wide as it is inside the icon's width: a marker on the icon's edge would read as marking the
    // neighbouring tab as much as its own.
    void placeOnIcon(const cocos2d::Rect& icon);

private:
    cocos2d::Sprite* marker = nullptr;
};

} // namespace vhui::window
