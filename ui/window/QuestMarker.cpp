/*
 * Creates the marker sprite when the quest modifier arrives and destroys it when the modifier
 * goes, so a non-null pointer means that it shows.
 */
#include "ui/window/QuestMarker.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/Tab.h"

#include <algorithm>

namespace vhui::window {

QuestMarker::~QuestMarker()
{
    if (marker) {
        marker->release();
    }
}

bool QuestMarker::modifierAdded(cocos2d::Node* button, const std::string& key)
{
    // Additions are not counted: a second one is ignored, and one removal takes the marker off.
    if (key != Tab::QuestModifier || marker) {
        return false;
    }
    marker = vhui::createSprite(Image);
    if (!marker) {
        return false;
    }
    // This own reference keeps the pointer valid even if the button drops its children first.
    marker->retain();
    marker->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    marker->setScale(0.0f);
    marker->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(0.75f, 1.0f)),
        cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(0.75f, 0.75f)))));
    button->addChild(marker, 1);
    return true;
}

void QuestMarker::modifierRemoved(const std::string& key)
{
    if (key != Tab::QuestModifier || !marker) {
        return;
    }
    marker->removeFromParentAndCleanup(true);
    marker->release();
    marker = nullptr;
}

void QuestMarker::setPosition(const cocos2d::Vec2& position)
{
    if (marker) {
        marker->setPosition(position);
    }
}

void QuestMarker::placeOnIcon(const cocos2d::Rect& icon)
{
    if (!marker) {
        return;
    }
    // At its largest (the pulse's full size) the marker keeps inside the icon's width and stands
    // a quarter of its height above the icon's top.
    const cocos2d::Size size = marker->getContentSize();
    // For an icon from 100 to 160, a marker 40 wide is centred at 140 and ends at the icon's edge;
    // one 80 wide would give 120, so the middle, 130, is used.
    const float x = std::max(icon.getMidX(), icon.getMaxX() - size.width / 2.0f);
    marker->setPosition(cocos2d::Vec2(x, icon.getMaxY() - size.height / 4.0f));
}

} // namespace vhui::window
