// The town's experience bar: how far the town has come from its level to the next, the level number
// in a small window at the bar's right end, and a short gain text under the bar whenever the town
// gains experience. A gain grows the bar from its width to the new progress; a gain that completes a
// level fills the bar, celebrates the new number over the old one, empties the bar and fills it again
// to the new progress. Only one bar animation runs at a time: a new gain stops the one before where
// it stands.
#pragma once

#include "game/instance/GameListeners.h"
#include "ui/framework/Widget.h"
#include "ui/hud/values/GameInstanceProperty.h"

#include <cstdint>
#include <string>

namespace cocos2d {
class Action;
class BitmapLabel;
class Scale9Sprite;
class Sprite;
class FiniteTimeAction;
} // namespace cocos2d

namespace game::scenes::mapscene {

class XPDisplayWidget : public glimmerix::ui::Widget,
                        public game::widgets::IGameInstanceProperty,
                        public game::GameListener {
public:
    static constexpr const char* GainSound = "sfx_ui_xp_gain_2";
    static constexpr float LevelUpPause = 1.4f;

    // "+" amount "XP" without a key; else the key's text with "{NUMBER}" replaced by the amount.
    static std::string gainText(std::uint64_t amount, const std::string& key);
    // Every duration handed to the engine: never below its smallest, never negative.
    static float duration(float seconds);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect&) override {}

    void onExperienceAdded(std::uint64_t total, std::uint64_t amount, float factor, int kind,
                           const void* source, const std::string& text) override;

    cocos2d::Scale9Sprite* getBackground() const { return background; }
    cocos2d::Scale9Sprite* getBar() const { return bar; }
    cocos2d::Sprite* getRightWindow() const { return rightWindow; }
    cocos2d::Action* getBarAction() const { return barAction; }
    // The number the level window shows (also without a font to draw it).
    const std::string& getLevelText() const { return levelText; }
    const std::string& getNextLevelText() const { return nextLevelText; }
    const std::string& getShownGainText() const { return shownGainText; }

protected:
    friend class glimmerix::ui::Widget;
    XPDisplayWidget() = default;
    ~XPDisplayWidget() override;
    void onGameInstanceChanged(GameInstance* previous) override;

private:
    void animateBar(std::uint64_t total, std::uint64_t amount);
    void celebrate(int level);
    void swapLevelLabels();
    cocos2d::FiniteTimeAction* resize(float seconds, float from, float to, bool easeIn);
    void setBarWidth(float width);
    void setLevelText(const std::string& text);

    cocos2d::Scale9Sprite* background = nullptr;
    cocos2d::Scale9Sprite* bar = nullptr;
    cocos2d::Scale9Sprite* glow = nullptr;
    cocos2d::Sprite* leftWindow = nullptr;
    cocos2d::Sprite* leftWindowLabel = nullptr;
    cocos2d::Sprite* ornament = nullptr;
    cocos2d::Sprite* rightWindow = nullptr;
    cocos2d::BitmapLabel* levelLabel = nullptr;
    cocos2d::BitmapLabel* nextLevelLabel = nullptr;
    cocos2d::Sprite* levelOutline = nullptr;
    cocos2d::Action* barAction = nullptr;
    cocos2d::BitmapLabel* gainLabel = nullptr;
    std::string levelText = "0";
    std::string nextLevelText = "0";
    std::string shownGainText;
};

} // namespace game::scenes::mapscene
