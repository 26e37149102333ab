// The two popups of the HUD's queue (see QueuedPopupWidget): an unlocked achievement with its icon
// and name, and a new town level with the researches it makes available. Each is a skeleton
// animation with a label or sprite attached to named slots; it hands control back to the queue
// when its animation completes. A popup that cannot play (no skeleton, no animation of the name)
// finishes on the next frame, so the popups queued behind it still show.
#pragma once

#include "ui/hud/QueuedPopupWidget.h"

#include <cstdint>
#include <string>

namespace cocos2d {
class BitmapLabel;
class Sprite;
} // namespace cocos2d
namespace spine {
class CCSpineSkeletonData;
class CCSpineSkeletonNode;
} // namespace spine
namespace game {
class GameInstance;
}
namespace varnholt {
class Achievement;
}

namespace vhui {

// What both popups share: the skeleton and its slots.
class SkeletonPopupWidget : public QueuedPopupWidget {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    spine::CCSpineSkeletonNode* getSkeletonNode() const { return skeletonNode; }
    // The animation the last show played; empty before.
    const std::string& getPlayedAnimation() const { return played; }
    // The width of the picture the skeleton shows in the slot in its setup pose; 0 without one.
    float getSlotPictureWidth(const std::string& slot) const;

protected:
    SkeletonPopupWidget() = default;
    ~SkeletonPopupWidget() override;

    // Loads the skeleton; false without one.
    bool loadSkeleton(const std::string& file);
    // Attaches the node when the skeleton has the slot; false (and the node is dropped) else.
    bool attachToSlot(const std::string& slot, cocos2d::Node* node);
    // Lets the skeleton's completion finish the popup and hides it until shown.
    void finishBuild();
    // Plays the animation with the sound, or finishes on the next frame when it cannot.
    void play(const std::string& animation, const std::string& sound);

private:
    spine::CCSpineSkeletonData* skeletonData = nullptr;
    spine::CCSpineSkeletonNode* skeletonNode = nullptr;
    std::string played;
};

class AchievementUnlockedPopupWidget : public SkeletonPopupWidget {
public:
    static constexpr const char* SkeletonFile = "hud/achievement_animation.json";
    static constexpr const char* IconSlot = "ACHIEVEMENT_ICON";
    static constexpr const char* TextSlot = "ACHIEVEMENT_TEXT";
    static constexpr const char* Animation = "animation2";
    static constexpr const char* Sound = "sfx_ui_achievement_unlocked";
    static constexpr int NameStyle = 1;

    static AchievementUnlockedPopupWidget* create(const varnholt::Achievement* achievement);

    void build() override;
    void show() override;

    cocos2d::BitmapLabel* getNameLabel() const { return nameLabel; }
    cocos2d::Sprite* getIconSprite() const { return iconSprite; }

protected:
    friend class glimmerix::ui::Widget;
    AchievementUnlockedPopupWidget() = default;

private:
    const varnholt::Achievement* achievement = nullptr;
    cocos2d::BitmapLabel* nameLabel = nullptr;
    cocos2d::Sprite* iconSprite = nullptr;
};

class LevelUpPopupWidget : public SkeletonPopupWidget {
public:
    static constexpr const char* SkeletonFile = "hud/levelup.json";
    static constexpr const char* LevelSlot = "LEVELUP_LEVEL";
    static constexpr const char* TextSlots[3] = {"LEVELUP_TEXT_01", "LEVELUP_TEXT_02", "LEVELUP_TEXT_03"};
    static constexpr const char* Sound = "sfx_ui_lvl_up";
    static constexpr const char* LevelText = "T_STATISTICS_MENU_RESEARCH_LEVEL";
    static constexpr const char* UnlockedText = "T_STATISTICS_MENU_RESEARCH_UNLOCK_UNLOCKED";
    static constexpr const char* MoreText = "T_STATISTICS_MENU_RESEARCH_UNLOCK_MORE";
    static constexpr int LevelStyle = 22;
    static constexpr int LineStyle = 10;
    // The ribbon the title stands on; the title and the lines below keep clear of its tails.
    static constexpr const char* BannerSlot = "banner";
    static constexpr float BannerEndMargin = 40.0f;

    static LevelUpPopupWidget* create(game::GameInstance* game, std::uint16_t previousLevel,
                                      std::uint16_t newLevel);
    // "levelup_1" for one line, "levelup_2" for two, "levelup_3" for any other count.
    static std::string animationFor(int lineCount);

    void build() override;
    void show() override;

    int getLineCount() const { return lineCount; }
    cocos2d::BitmapLabel* getLevelLabel() const { return levelLabel; }
    // Lines 0 to 2; null when not used.
    cocos2d::BitmapLabel* getLine(int index) const { return lines[index]; }
    // The width the title and each line may take: the banner's between its tails.
    float getTextRoom() const;

protected:
    friend class glimmerix::ui::Widget;
    LevelUpPopupWidget() = default;

private:
    game::GameInstance* game = nullptr;
    std::uint16_t previousLevel = 0;
    std::uint16_t newLevel = 0;
    int lineCount = 0;
    cocos2d::BitmapLabel* levelLabel = nullptr;
    cocos2d::BitmapLabel* lines[3] = {nullptr, nullptr, nullptr};
};

} // namespace vhui
