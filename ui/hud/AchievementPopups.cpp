/*
 * Builds and plays the two skeleton popups on a shared base. Each create fills in the popup's
 * fields before init, because build reads them. Each build then loads the skeleton, hangs its
 * labels or sprite on slots and ends with finishBuild, which connects the completion listener and
 * adds the node. After that show calls play, which either starts the animation or arranges for the
 * popup to finish without one. A build that stops early for lack of a skeleton leaves the node
 * null, and the layout, slot and play methods check for that.
 */
#include "ui/hud/AchievementPopups.h"

#include "audio/AudioController.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/quests/Achievement.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace {

cocos2d::BitmapLabel* popupLabel(int style, const std::string& text)
{
    return cocos2d::BitmapLabel::create(vhui::TextStyles::getInstance()->getStyle(style), text, 0, 3);
}

// A text longer than the room (a long name, a long language) is drawn smaller, never larger.
void fitToWidth(cocos2d::Node* label, float room)
{
    // A null label counts as width 0, which fails the test below, so setScale is not reached with
    // a null pointer.
    const float width = label ? label->getContentSize().width : 0.0f;
    // A room of 0 means no banner width is known and the label keeps its size. Otherwise a label
    // 400 wide in a room of 300 gets the scale 0.75.
    if (room > 0.0f && width > room) {
        label->setScale(room / width);
    }
}

} // namespace

// Balances the retain in loadSkeleton, also when loading stopped after the data was found but no
// node could be made.
SkeletonPopupWidget::~SkeletonPopupWidget()
{
    if (skeletonData) {
        skeletonData->release();
    }
}

// The width comes from the skeleton and the height is all that is offered, so onLayout can place
// the skeleton relative to the bottom of that space.
cocos2d::Size SkeletonPopupWidget::computeSize(float, float maxHeight)
{
    if (!skeletonNode) {
        return cocos2d::Size::ZERO;
    }
    return cocos2d::Size(skeletonNode->getContentSize().width, maxHeight);
}

void SkeletonPopupWidget::onLayout(const cocos2d::Rect& rect)
{
    if (skeletonNode) {
        skeletonNode->setPosition(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + 50.0f);
    }
}

// Reads the attachment named by the slot's setup data, not the one an animation may have put
// there, so the result does not depend on what is playing. Only a region attachment has a width
// here; any other kind fails the cast and gives 0. A region 200 wide with a scaleX of 1.5 gives
// 300; the scale of the bone is not included.
float SkeletonPopupWidget::getSlotPictureWidth(const std::string& slotName) const
{
    spine::Slot* slot = skeletonNode ? skeletonNode->findSlot(slotName) : nullptr;
    if (!slot || !slot->data || slot->data->attachmentName.empty() || !skeletonNode->getSkeleton()) {
        return 0.0f;
    }
    const auto* region = dynamic_cast<const spine::RegionAttachment*>(
        skeletonNode->getSkeleton()->getAttachment(slot->data->index, slot->data->attachmentName));
    return region ? region->width * region->scaleX : 0.0f;
}

bool SkeletonPopupWidget::loadSkeleton(const std::string& file)
{
    setFocusable(false);
    skeletonData = util::ResourceManager::getInstance()->getSkeletonData(file);
    if (!skeletonData) {
        return false;
    }
    // The popup holds its own reference for as long as it lives; the destructor gives it back.
    skeletonData->retain();
    skeletonNode = skeletonData->createNode();
    if (!skeletonNode) {
        return false;
    }
    // The skeleton draws its banner around its origin's x: no horizontal anchor, or the popup would
    // stand half the skeleton's width left of the widget's middle.
    skeletonNode->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    return true;
}

// A false result tells the caller to clear its pointer: the node has no parent then, and an
// autoreleased node without another owner is soon freed.
bool SkeletonPopupWidget::attachToSlot(const std::string& slotName, cocos2d::Node* node)
{
    spine::Slot* slot = skeletonNode && node ? skeletonNode->findSlot(slotName) : nullptr;
    if (!slot) {
        return false;
    }
    skeletonNode->attachNodeToSlot(slotName, slot->bone, slot, node, 0);
    return true;
}

void SkeletonPopupWidget::finishBuild()
{
    if (!skeletonNode) {
        return;
    }
    // This is the normal way for the popup to end, so the listener has to be in place before play
    // starts an animation.
    skeletonNode->setCompleteListener([this](spine::TrackEntry*) { finish(); });
    addChild(skeletonNode);
    skeletonNode->setVisible(false);
}

void SkeletonPopupWidget::play(const std::string& animation, const std::string& sound)
{
    // Recorded before the check, so getPlayedAnimation also returns the name of an animation that
    // could not be played.
    played = animation;
    const bool playable = skeletonNode && skeletonNode->getSkeletonData() &&
                          skeletonNode->getSkeletonData()->findAnimation(animation) != nullptr;
    // Without the animation no completion event would come, and the popup would hold up the queue,
    // so it has to finish by itself.
    if (!playable) {
        finishNextFrame();
        return;
    }
    skeletonNode->setVisible(true);
    skeletonNode->playAnimation(animation, false);
    audio::AudioController::getInstance().playSound(sound);
}

AchievementUnlockedPopupWidget*
AchievementUnlockedPopupWidget::create(const varnholt::Achievement* achievement)
{
    if (!achievement) {
        return nullptr;
    }
    auto* popup = new AchievementUnlockedPopupWidget();
    // The popup does not own the achievement; build needs it for the icon and the name.
    popup->achievement = achievement;
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void AchievementUnlockedPopupWidget::build()
{
    SkeletonPopupWidget::build();
    if (!loadSkeleton(SkeletonFile) || !achievement) {
        return;
    }
    // An icon name without a frame in the cache only costs the icon; the name label is still
    // built.
    if (cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            getAchievementIconName(achievement->id))) {
        iconSprite = cocos2d::Sprite::createWithSpriteFrame(frame);
        if (!attachToSlot(IconSlot, iconSprite)) {
            iconSprite = nullptr;
        }
    }
    nameLabel =
        popupLabel(NameStyle, qvutil::Localization::getTextRef(getAchievementNameTextId(achievement->id)));
    if (!attachToSlot(TextSlot, nameLabel)) {
        nameLabel = nullptr;
    }
    finishBuild();
}

void AchievementUnlockedPopupWidget::show()
{
    play(Animation, Sound);
}

// Unlike the achievement popup this accepts a null game: the popup then shows the new level
// without any research lines.
LevelUpPopupWidget* LevelUpPopupWidget::create(game::GameInstance* game, std::uint16_t previousLevel,
                                               std::uint16_t newLevel)
{
    auto* popup = new LevelUpPopupWidget();
    popup->game = game;
    popup->previousLevel = previousLevel;
    popup->newLevel = newLevel;
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

std::string LevelUpPopupWidget::animationFor(int lineCount)
{
    if (lineCount == 1) {
        return "levelup_1";
    }
    return lineCount == 2 ? "levelup_2" : "levelup_3";
}

void LevelUpPopupWidget::build()
{
    SkeletonPopupWidget::build();
    // The researches the new level makes available, in catalogue order.
    std::vector<const game::Research*> unlocked;
    const game::ResearchHandler* research = game ? game->getResearchHandler() : nullptr;
    if (const game::ResearchCatalogue* catalogue = research ? research->getCatalogue() : nullptr) {
        for (const auto& category : *catalogue) {
            for (const game::Research* item : category.second) {
                // The lower bound is excluded and the upper one included, so a jump over several
                // levels misses nothing. From level 4 to level 6, researches that require 5 or 6
                // are listed, and those that require 4 are not.
                if (item && item->requiredTownLevel > previousLevel && item->requiredTownLevel <= newLevel) {
                    unlocked.push_back(item);
                }
            }
        }
    }
    // Counts all unlocked researches, not just the lines drawn, so it can exceed 3. It is set
    // before the skeleton is loaded and is therefore valid even when loading fails.
    lineCount = static_cast<int>(unlocked.size());
    if (!loadSkeleton(SkeletonFile)) {
        return;
    }
    levelLabel =
        popupLabel(LevelStyle, qvutil::Localization::getTextRef(LevelText) + std::to_string(newLevel));
    if (!attachToSlot(LevelSlot, levelLabel)) {
        levelLabel = nullptr;
    }
    auto unlockedLine = [](const game::Research* item) {
        return qvutil::Localization::getTextWithParameters({{"RESEARCH", item->getName()}}, UnlockedText);
    };
    std::string texts[3];
    if (lineCount >= 1) {
        texts[0] = unlockedLine(unlocked[0]);
    }
    if (lineCount >= 2) {
        texts[1] = unlockedLine(unlocked[1]);
    }
    // Three researches get a line each. From four on, the third line gives the number of those not
    // named: with 5 unlocked, two are named and the third line says 3.
    if (lineCount == 3) {
        texts[2] = unlockedLine(unlocked[2]);
    } else if (lineCount >= 4) {
        texts[2] = qvutil::Localization::getTextWithParameters({{"NUMBER", std::to_string(lineCount - 2)}},
                                                               MoreText);
    }
    // Needs the loaded skeleton, since the room is measured from its banner. The level label may
    // already be null here, which fitToWidth accepts.
    const float room = getTextRoom();
    fitToWidth(levelLabel, room);
    for (int i = 0; i < 3 && i < lineCount; ++i) {
        lines[i] = popupLabel(LineStyle, texts[i]);
        fitToWidth(lines[i], room);
        if (!attachToSlot(TextSlots[i], lines[i])) {
            lines[i] = nullptr;
        }
    }
    finishBuild();
}

// A banner 500 wide leaves 420 for the text. One of 80 or less is returned whole, as taking off
// both margins would leave nothing or a negative width; a missing banner gives 0, which fitToWidth
// treats as no limit.
float LevelUpPopupWidget::getTextRoom() const
{
    const float banner = getSlotPictureWidth(BannerSlot);
    return banner > 2.0f * BannerEndMargin ? banner - 2.0f * BannerEndMargin : banner;
}

// Relies on the count made in build. Five researches play "levelup_3", whose third line then holds
// the summary.
void LevelUpPopupWidget::show()
{
    play(animationFor(lineCount), Sound);
}

} // namespace vhui
