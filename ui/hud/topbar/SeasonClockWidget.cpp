/*
 * Keeps apart which pictures the band shows and where they stand. A change of game, season or
 * theme leads to refreshIcons, which fills or empties the icon slots and fades nodes in or out.
 * Layout, and update about once a second, lead to reposition, which moves the existing icons and
 * ticks by the season timer and the stored half width. build has to run first; until then both
 * paths return early. Each node held in a field carries a reference of the widget's own, given
 * back in the destructor or when an icon fades away.
 */
#include "ui/hud/topbar/SeasonClockWidget.h"

#include "engine-ext/sprites/ScissorNode.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

namespace {

void releaseNode(cocos2d::Node*& node)
{
    if (node) {
        node->release();
        node = nullptr;
    }
}

} // namespace

// Leaves the game's listener list before the nodes go, so that no season or theme change reaches a
// widget that is being taken apart.
SeasonClockWidget::~SeasonClockWidget()
{
    if (GameInstance* game = getGameInstance()) {
        game->removeListener(static_cast<GameListener*>(this));
    }
    for (cocos2d::Sprite*& icon : seasonIcons) {
        if (icon) {
            icon->release();
            icon = nullptr;
        }
    }
    if (themeIcon) {
        themeIcon->release();
    }
    if (arrow) {
        arrow->release();
    }
    if (clip) {
        clip->release();
    }
    releaseNode(iconHolder);
    releaseNode(tickHolder);
}

void SeasonClockWidget::build()
{
    arrow = cocos2d::Sprite::createWithSpriteFrameName("season_bg_arrows.png");
    if (!arrow) {
        arrow = cocos2d::Sprite::create();
    }
    arrow->retain();
    arrow->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));

    clip = glimmerix::ScissorNode::create();
    clip->retain();
    clip->setContentSize(cocos2d::Size::ZERO);
    clip->setCascadeColorEnabled(true);
    clip->setCascadeOpacityEnabled(true);
    clip->setAnchorPoint(cocos2d::Vec2::ZERO);

    iconHolder = cocos2d::Node::create();
    iconHolder->retain();
    clip->addChild(iconHolder);

    tickHolder = cocos2d::Node::create();
    tickHolder->retain();
    // showNode and hideNode fade the holder alone; the ticks follow because its opacity cascades
    // to them.
    tickHolder->setCascadeOpacityEnabled(true);
    clip->addChild(tickHolder, -1);

    // The row slides left by up to half the width, so it has to be one and a half widths long: 128
    // + 64 = 192. Steps of 12 from 0 to 192 inclusive give 17 ticks, the first centred at 6, the
    // last at 198. A change of Width needs a matching change here.
    for (float x = 0.0f; x <= 192.0f; x += TickSpacing) {
        cocos2d::Sprite* tick = cocos2d::Sprite::createWithSpriteFrameName("season_bg_lines.png");
        if (!tick) {
            tick = cocos2d::Sprite::create();
        }
        tick->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        tick->setPosition(cocos2d::Vec2(x + TickSpacing / 2.0f, 0.0f));
        tick->setCascadeOpacityEnabled(true);
        tickHolder->addChild(tick);
    }
    addChild(clip);
    addChild(arrow);
    setId("season_clock");
}

cocos2d::Size SeasonClockWidget::computeSize(float, float)
{
    return cocos2d::Size(Width, Height);
}

void SeasonClockWidget::onLayout(const cocos2d::Rect& rect)
{
    halfWidth = rect.size.width / 2.0f;
    const cocos2d::Vec2 centre(rect.origin.x + rect.size.width / 2.0f,
                               rect.origin.y + rect.size.height / 2.0f);
    if (clip) {
        clip->setPosition(rect.origin);
        clip->setContentSize(rect.size);
        arrow->setPosition(centre);
        iconHolder->setPosition(centre);
        tickHolder->setPosition(cocos2d::Vec2(rect.origin.x, centre.y));
    }
    // The positions depend on halfWidth, so they are worked out again now rather than at the next
    // full second.
    reposition();
}

void SeasonClockWidget::onEnter()
{
    Widget::onEnter();
    scheduleUpdate();
}

void SeasonClockWidget::onExit()
{
    unscheduleUpdate();
    Widget::onExit();
}

void SeasonClockWidget::update(float delta)
{
    secondCounter += delta;
    if (secondCounter >= 1.0f) {
        reposition();
        // Taking off one second instead of clearing the counter keeps the remainder: 1.02 leaves
        // 0.02, so the rhythm does not drift.
        secondCounter -= 1.0f;
    }
    Widget::update(delta);
}

// With a half width of 64 an icon at the centre gets cos 0 = 1 and one at the band's edge cos 64
// degrees, about 0.44. Past 90 the factor turns negative and mirrors the icon, but its centre is
// then well outside the band.
float SeasonClockWidget::squeeze(float x, float half)
{
    // The position in points read as an angle in degrees.
    const float c = std::clamp(x, -2.0f * half, 2.0f * half);
    return std::cos(c * 3.1415f / 180.0f);
}

void SeasonClockWidget::reposition()
{
    ++repositions;
    GameInstance* game = getGameInstance();
    if (!displayedSeason || !game || !tickHolder) {
        return;
    }
    const Season* current = game->getSeason();
    const float length = current ? current->duration : 0.0f;
    // The timer holds the time left. With a duration of 600 and 450 left, f is 0.25: at a half
    // width of 64 the ticks move to -16 and the icons to -80, -16, 48 and 112. A season of zero
    // length stays at f = 0 instead of dividing by zero.
    const float f = length > 0.0f ? (length - game->getSeasonTimer()) / length : 0.0f;
    tickHolder->setPositionX(-(halfWidth * f));
    for (int k = 0; k < 4; ++k) {
        cocos2d::Sprite* icon = seasonIcons[size_t(k)];
        if (!icon) {
            continue;
        }
        const float x = float(k - 1) * halfWidth - halfWidth * f;
        icon->setPosition(cocos2d::Vec2(x, 0.0f));
        icon->setScaleX(squeeze(x, halfWidth));
    }
}

// Moves the widget from the old game's listener list to the new one's. The search before adding
// keeps it from being listed twice. Listener calls report later changes only, so the present
// season is read here.
void SeasonClockWidget::onGameInstanceChanged(GameInstance* previous)
{
    if (previous) {
        previous->removeListener(static_cast<GameListener*>(this));
    }
    GameInstance* game = getGameInstance();
    if (!game) {
        return;
    }
    auto& list = static_cast<glimmerix::ListenerSupport<GameListener>&>(*game);
    const auto& all = list.getListeners();
    if (std::find(all.begin(), all.end(), static_cast<GameListener*>(this)) == all.end()) {
        list.addListener(this);
    }
    displayedSeason = game->getSeason();
    refreshIcons();
}

void SeasonClockWidget::onSeasonChanged(const Season*, const Season* current)
{
    displayedSeason = current;
    refreshIcons();
}

void SeasonClockWidget::onThemeChanged(const Theme*, const Theme*)
{
    refreshIcons();
}

// A sprite already in the slot just changes its picture and keeps its place and opacity. A new one
// starts hidden so that showNode can fade it in. If the frame is not found, the slot stays null
// and the next refresh tries again.
void SeasonClockWidget::setSlot(cocos2d::Sprite*& slot, const std::string& frame)
{
    if (slot) {
        slot->setSpriteFrame(frame);
        return;
    }
    slot = cocos2d::Sprite::createWithSpriteFrameName(frame);
    if (!slot) {
        return;
    }
    slot->retain();
    slot->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    slot->setVisible(false);
    iconHolder->addChild(slot);
    showNode(slot);
}

// The parent holds the sprite until RemoveSelf runs, so the widget's reference can go at once. The
// caller must clear its pointer, or the destructor would release the sprite a second time.
void SeasonClockWidget::fadeOutAndRemove(cocos2d::Sprite* sprite)
{
    sprite->stopAllActions();
    sprite->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::FadeTo::create(FadeDuration, 0),
                                                              cocos2d::RemoveSelf::create()));
    sprite->release();
}

void SeasonClockWidget::showNode(cocos2d::Node* node)
{
    if (node->isVisible() && node->getActionByTag(FadeInTag)) {
        return; // already fading in
    }
    node->stopAllActions();
    if (isAttached() && !node->isVisible()) {
        node->setOpacity(0);
        node->setVisible(true);
        cocos2d::Action* fade = cocos2d::FadeTo::create(FadeDuration, 255);
        fade->setTag(FadeInTag);
        node->runAction(fade);
    } else {
        // A node still fading out also ends up here: it is visible, so it jumps back to full
        // opacity.
        node->setVisible(true);
        node->setOpacity(255);
    }
}

void SeasonClockWidget::hideNode(cocos2d::Node* node)
{
    node->stopAllActions();
    if (isAttached()) {
        node->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::FadeTo::create(FadeDuration, 0),
                                                                cocos2d::Hide::create()));
    } else {
        node->setVisible(false);
        node->setOpacity(255);
    }
}

void SeasonClockWidget::refreshIcons()
{
    GameInstance* game = getGameInstance();
    if (!game || !iconHolder) {
        return;
    }
    if (const Season* season = game->getSeason()) {
        if (themeIcon) {
            fadeOutAndRemove(themeIcon);
            themeIcon = nullptr;
        }
        // At the end of a season slot 2 has reached 64 - 64 = 0. When its season becomes the
        // current one, the same picture goes into slot 1, which stands at 0 once f is back at 0,
        // so the band runs on without a jump.
        setSlot(seasonIcons[1], clockIcon(season->iconName));
        if (season->previous) {
            setSlot(seasonIcons[0], clockIcon(season->previous->iconName));
        }
        if (season->next) {
            setSlot(seasonIcons[2], clockIcon(season->next->iconName));
            if (season->next->next) {
                setSlot(seasonIcons[3], clockIcon(season->next->next->iconName));
            }
        }
        showNode(arrow);
        showNode(tickHolder);
    } else {
        for (cocos2d::Sprite*& icon : seasonIcons) {
            if (icon) {
                fadeOutAndRemove(icon);
                icon = nullptr;
            }
        }
        if (const Theme* theme = game->getTheme()) {
            setSlot(themeIcon, clockIcon(theme->iconName));
        }
        // Arrow and ticks are hidden, not removed, because the same nodes are shown again when a
        // season starts.
        hideNode(arrow);
        hideNode(tickHolder);
    }
    reposition();
}

} // namespace game::scenes::mapscene
