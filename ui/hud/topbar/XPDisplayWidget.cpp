/*
 * Draws the bar from sprites that build() creates once and drives it with engine actions. A new
 * game instance sets level and width at once, while onExperienceAdded() restarts the gain text and
 * hands over to animateBar(). That method compares the gain with the current level's threshold and
 * either grows the bar or runs the level-up sequence, which calls celebrate() and, once the labels
 * have faded over, swapLevelLabels(). The bar's current width is itself the state each animation
 * starts from, so an interrupted one continues without a jump.
 */
#include "ui/hud/topbar/XPDisplayWidget.h"

#include "audio/AudioController.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TownLevel.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace game::scenes::mapscene {

namespace {

// Gives back the reference taken by retain() and clears the caller's pointer, so a second call
// does nothing.
template <typename T> void releaseNode(T*& node)
{
    if (node) {
        node->release();
        node = nullptr;
    }
}

cocos2d::Sprite* sprite(const char* frame)
{
    cocos2d::Sprite* s = cocos2d::Sprite::createWithSpriteFrameName(frame);
    // An empty sprite stands in when none is created for the frame, so callers use the result
    // without a null check. The reference taken here is released in the destructor.
    if (!s) {
        s = cocos2d::Sprite::create();
    }
    s->retain();
    return s;
}

cocos2d::Scale9Sprite* nineSlice(const char* frame)
{
    cocos2d::Scale9Sprite* s = cocos2d::Scale9Sprite::create(frame);
    if (!s) {
        s = cocos2d::Scale9Sprite::create();
    }
    s->retain();
    return s;
}

cocos2d::BitmapLabel* label(int style, const std::string& text)
{
    cocos2d::BitmapLabel* l =
        cocos2d::BitmapLabel::create(vhui::TextStyles::getInstance()->getStyle(style), text, 0, 3);
    // Unlike the sprites, a label may stay null, so each use of one has to be checked.
    if (l) {
        l->retain();
    }
    return l;
}

cocos2d::Color3B colour(int entry)
{
    return vhui::TextStyles::getInstance()->getColor(entry);
}

cocos2d::FiniteTimeAction* tint(float seconds, int entry)
{
    return cocos2d::TintTo::create(XPDisplayWidget::duration(seconds), colour(entry));
}

cocos2d::FiniteTimeAction* wait(float seconds)
{
    return cocos2d::DelayTime::create(XPDisplayWidget::duration(seconds));
}

} // namespace

XPDisplayWidget::~XPDisplayWidget()
{
    // The listener list holds a pointer to this widget, which must not outlive it.
    if (GameInstance* game = getGameInstance()) {
        game->removeListener(static_cast<GameListener*>(this));
    }
    releaseNode(background);
    releaseNode(bar);
    releaseNode(glow);
    releaseNode(leftWindow);
    releaseNode(leftWindowLabel);
    releaseNode(ornament);
    releaseNode(rightWindow);
    releaseNode(levelLabel);
    releaseNode(nextLevelLabel);
    releaseNode(levelOutline);
    releaseNode(barAction);
    releaseNode(gainLabel);
}

float XPDisplayWidget::duration(float seconds)
{
    // NaN needs its own test: std::max(NaN, FLT_EPSILON) would return NaN, as the comparison is
    // false. A negative time such as -0.3 becomes FLT_EPSILON, so the action ends practically at
    // once.
    return std::isnan(seconds) ? FLT_EPSILON : std::max(seconds, FLT_EPSILON);
}

std::string XPDisplayWidget::gainText(std::uint64_t amount, const std::string& key)
{
    const std::string number = glimmerix::NumberFormatter::getInstance()->formatInteger(std::int64_t(amount));
    if (key.empty()) {
        return "+" + number + "XP";
    }
    return qvutil::Localization::getTextWithParameters({{"NUMBER", number}}, key);
}

void XPDisplayWidget::build()
{
    background = nineSlice("hud_xp_bar_bg.png");
    background->setAnchorPoint(cocos2d::Vec2::ZERO);
    background->setContentSize(cocos2d::Size(150.0f, 25.0f));
    const float height = background->getContentSize().height;

    leftWindow = sprite("hud_xp_window.png");
    leftWindow->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    leftWindow->setPosition(cocos2d::Vec2(0.0f, height / 2.0f));
    const float leftWidth = leftWindow->getContentSize().width;
    // The bar tucks 7 points under each window. With windows 30 wide, the background spans 23 to
    // 173, the right window starts at 166, and computeSize() reports a width of 196.
    background->setPosition(cocos2d::Vec2(leftWidth - 7.0f, 0.0f));

    leftWindowLabel = sprite("hud_xp_window_font.png");
    leftWindowLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    leftWindowLabel->setPosition(cocos2d::Vec2(leftWidth / 2.0f, height / 2.0f));

    ornament = sprite("hud_xp_window_ornament.png");
    ornament->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    ornament->setPosition(cocos2d::Vec2(leftWindow->getPositionX() - 11.0f, height / 2.0f + 1.0f));

    rightWindow = sprite("hud_xp_window.png");
    rightWindow->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    rightWindow->setPosition(
        cocos2d::Vec2(background->getPositionX() + background->getContentSize().width - 7.0f, height / 2.0f));
    const cocos2d::Vec2 windowCentre(rightWindow->getPositionX() + rightWindow->getContentSize().width / 2.0f,
                                     rightWindow->getPositionY());

    levelLabel = label(9, "0");
    nextLevelLabel = label(9, "0");
    for (cocos2d::BitmapLabel* l : {levelLabel, nextLevelLabel}) {
        if (l) {
            l->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            l->setPosition(windowCentre);
        }
    }
    // Lies exactly over levelLabel and stays transparent until celebrate() fades it in.
    if (nextLevelLabel) {
        nextLevelLabel->setOpacity(0);
    }

    levelOutline = sprite("map_delete_selector_outline.png");
    levelOutline->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    levelOutline->setPosition(windowCentre);
    levelOutline->setOpacity(0);

    bar = nineSlice("hud_xp_bar.png");
    // Anchored at its left edge, so setBarWidth() makes the bar grow to the right.
    bar->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    bar->setContentSize(background->getContentSize());
    bar->setPosition(cocos2d::Vec2(background->getPositionX(), height / 2.0f));
    bar->setColor(colour(24));

    glow = nineSlice("question_popup_button_highlight.png");
    glow->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    glow->setContentSize(bar->getContentSize());
    // Scaled to 172.5 by 35 around a 150 by 25 bar, the glow reaches 5 points past the left, top
    // and bottom edges and 17.5 past the right. It keeps this size whatever the bar's width.
    glow->setPosition(cocos2d::Vec2(bar->getPositionX() - 5.0f, bar->getContentSize().height / 2.0f));
    glow->setOpacity(0);
    glow->setScaleX(1.15f);
    glow->setScaleY(1.4f);

    gainLabel = label(8, "");
    if (gainLabel) {
        gainLabel->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        gainLabel->setPosition(cocos2d::Vec2::ZERO);
        gainLabel->setOpacity(0);
        gainLabel->setVisible(false);
    }

    // All nodes share z-order 0, so this order is the drawing order: the windows must follow the
    // bar to cover its ends, and the labels must follow the windows.
    for (cocos2d::Node* node : std::initializer_list<cocos2d::Node*>{
             background, bar, glow, leftWindow, leftWindowLabel, ornament, rightWindow, levelLabel,
             nextLevelLabel, levelOutline, gainLabel}) {
        if (node) {
            addChild(node, 0);
        }
    }
    setId("xp_display");
}

cocos2d::Size XPDisplayWidget::computeSize(float, float)
{
    if (!background) {
        return cocos2d::Size::ZERO;
    }
    // From the left window's edge to the right window's: the bar and both windows, whatever
    // the windows' width (the ornament and the gain text hang outside).
    const float right = rightWindow ? rightWindow->getPositionX() + rightWindow->getContentSize().width
                                    : background->getPositionX() + background->getContentSize().width;
    return cocos2d::Size(right, background->getContentSize().height);
}

void XPDisplayWidget::setLevelText(const std::string& text)
{
    levelText = text;
    if (levelLabel) {
        levelLabel->setString(text);
    }
}

void XPDisplayWidget::setBarWidth(float width)
{
    if (bar) {
        bar->setContentSize(cocos2d::Size(width, bar->getContentSize().height));
    }
}

void XPDisplayWidget::onGameInstanceChanged(GameInstance* previous)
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
    // A second registration would play the sound and start the animation twice for one gain.
    if (std::find(all.begin(), all.end(), static_cast<GameListener*>(this)) == all.end()) {
        list.addListener(this);
    }
    setLevelText(std::to_string(game->getTownLevel()));
    if (background) {
        // Jumps without animation: a progress of 0.4 gives a width of 60 out of 150.
        setBarWidth(background->getContentSize().width * game->getTownLevelProgress());
    }
}

void XPDisplayWidget::onExperienceAdded(std::uint64_t total, std::uint64_t amount, float, int, const void*,
                                        const std::string& text)
{
    GameInstance* game = getGameInstance();
    audio::AudioController::getInstance().playSound(GainSound);
    shownGainText = gainText(amount, text);
    if (gainLabel) {
        // Otherwise the fade-out of an earlier gain would go on and hide the new text.
        gainLabel->stopAllActions();
        gainLabel->setVisible(true);
        gainLabel->setOpacity(0);
        gainLabel->setString(shownGainText);
        gainLabel->runAction(cocos2d::Sequence::create(
            cocos2d::EaseSineIn::create(cocos2d::FadeTo::create(0.4f, 255)), wait(3.0f),
            cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(0.4f, 0)), cocos2d::Hide::create(),
            nullptr));
    }
    if (!game || !bar) {
        return;
    }
    // A non-null bar implies a background too, since build() creates the background first.
    animateBar(total, amount);
}

cocos2d::FiniteTimeAction* XPDisplayWidget::resize(float seconds, float from, float to, bool easeIn)
{
    auto* action = cocos2d::ActionFloat::create(duration(seconds), from, to,
                                                [this](float width) { setBarWidth(width); });
    if (easeIn) {
        return cocos2d::EaseSineIn::create(action);
    }
    return cocos2d::EaseSineOut::create(action);
}

void XPDisplayWidget::animateBar(std::uint64_t total, std::uint64_t amount)
{
    GameInstance* game = getGameInstance();
    const float w = background->getContentSize().width;
    const float h = background->getContentSize().height;
    const float width = bar->getContentSize().width;
    // Starts from the width on screen, which may lie between two values if the last animation was
    // cut short: 45 of 150 gives 0.3.
    const float f0 = w > 0.0f ? width / w : 0.0f;
    const float p = game->getTownLevelProgress();
    const int level = game->getTownLevel();
    const TownLevel* record = game->getTownLevelInfo(level);
    const std::uint64_t threshold = record ? record->experience : 0;

    if (barAction) {
        // The retained reference keeps a finished action valid for this query after the engine has
        // dropped it.
        if (!barAction->isDone()) {
            bar->stopAction(barAction);
        }
        releaseNode(barAction);
    }
    bar->setContentSize(cocos2d::Size(width, h));

    cocos2d::Action* action = nullptr;
    // The game instance must already hold the new level and progress. With a threshold of 1000, a
    // gain of 100 to 1150 started at 1050 and stays within the level, while one to 1040 started at
    // 940 and completes it. The second test catches an amount above the total, where the unsigned
    // subtraction wraps. A gain across several levels is celebrated once, with the last number.
    if (total - amount >= threshold || amount > total) {
        // Progress doubles as seconds, so a full bar would take one second. From 0.3 to 0.5 the
        // bar grows for 0.2 seconds, and its colour starts back after 0.1. If the bar is already
        // past its target, the clamped duration makes it snap back.
        action = cocos2d::Spawn::create(
            resize(p - f0, width, p * w, false), tint(0.05f, 25),
            cocos2d::Sequence::createWithTwoActions(wait(p - f0 - 0.1f), tint(0.05f, 24)), nullptr);
    } else {
        // The steps depend on each other: the bar fills up, the celebration plays during the
        // pause, and only then is the width reset and grown to the new progress. The pause of 1.4
        // seconds equals the length of the label animation in celebrate().
        action = cocos2d::Sequence::create(
            cocos2d::Spawn::createWithTwoActions(resize(1.0f - f0, width, w, true), tint(0.05f, 25)),
            cocos2d::CallFunc::create([this, level] { celebrate(level); }), wait(LevelUpPause),
            cocos2d::CallFunc::create([this] { setBarWidth(0.0f); }),
            cocos2d::Spawn::createWithTwoActions(
                resize(p, 0.0f, p * w, false),
                cocos2d::Sequence::createWithTwoActions(wait(p - 0.05f), tint(0.05f, 24))),
            nullptr);
    }
    barAction = action;
    barAction->retain();
    bar->runAction(barAction);
}

void XPDisplayWidget::celebrate(int level)
{
    // Kept in a member because swapLevelLabels() reads it only when the animation ends.
    nextLevelText = std::to_string(level);
    if (nextLevelLabel) {
        nextLevelLabel->setString(nextLevelText);
    }
    invalidateLayout();
    using namespace cocos2d;
    if (levelLabel) {
        // The old number grows for 0.7 seconds, fading out in the last 0.28 of them, then shrinks
        // unseen for another 0.7 before the swap.
        levelLabel->runAction(Sequence::create(
            Spawn::createWithTwoActions(
                EaseSineOut::create(ScaleTo::create(0.7f, 1.4f)),
                Sequence::createWithTwoActions(wait(0.42f), FadeTo::create(0.28f, 0))),
            ScaleTo::create(0.7f, 1.0f), CallFunc::create([this] { swapLevelLabels(); }), nullptr));
    } else {
        // Without a font the number still changes when the label's sequence would end.
        runAction(
            Sequence::createWithTwoActions(wait(1.4f), CallFunc::create([this] { swapLevelLabels(); })));
    }
    if (nextLevelLabel) {
        // Mirrors the old number's timing, so at 1.4 seconds the new one is opaque and back at
        // scale 1.
        nextLevelLabel->runAction(Spawn::createWithTwoActions(
            EaseSineOut::create(ScaleTo::create(0.7f, 1.4f)),
            Sequence::create(wait(0.42f), FadeTo::create(0.28f, 255),
                             EaseSineIn::create(ScaleTo::create(0.7f, 1.0f)), nullptr)));
    }
    for (Node* node : std::initializer_list<Node*>{levelOutline, glow}) {
        node->runAction(Sequence::create(wait(0.35f), EaseOut::create(FadeTo::create(0.35f, 255), 3.0f),
                                         EaseIn::create(FadeTo::create(0.35f, 0), 3.0f), nullptr));
    }
    // Runs beside barAction, which is waiting meanwhile, so the two do not compete for the colour.
    // It ends on entry 25, the colour the refill starts with.
    bar->runAction(Sequence::createWithTwoActions(
        Spawn::createWithTwoActions(EaseSineOut::create(TintTo::create(0.7f, colour(26))),
                                    EaseSineOut::create(ScaleTo::create(0.7f, 1.0f, 1.2f))),
        Spawn::createWithTwoActions(EaseSineOut::create(TintTo::create(0.7f, colour(25))),
                                    EaseSineOut::create(ScaleTo::create(0.7f, 1.0f)))));
}

void XPDisplayWidget::swapLevelLabels()
{
    // Moves the new number to the regular label and hides the overlay. Both have the same place
    // and scale by now, so the change is not visible.
    setLevelText(nextLevelText);
    if (levelLabel) {
        levelLabel->setOpacity(255);
    }
    if (nextLevelLabel) {
        nextLevelLabel->setOpacity(0);
    }
}

} // namespace game::scenes::mapscene
