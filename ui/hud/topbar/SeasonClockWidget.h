// The HUD strip that shows where the game stands in the cycle of seasons: the icons of the previous,
// current, next and following season slide left along a band as the current season runs out, so that
// the next season reaches the fixed arrow at the centre when the season ends; a row of ticks slides
// with them, and icons are squeezed the further they are from the centre, like a turning drum. A game
// without a running season (a map with a fixed theme) shows the theme's icon alone.
#pragma once

#include "game/instance/GameListeners.h"
#include "ui/framework/Widget.h"
#include "ui/hud/values/GameInstanceProperty.h"

#include <array>

namespace cocos2d {
class Sprite;
}
namespace glimmerix {
class ScissorNode;
}
namespace game {
class Season;
}

namespace game::scenes::mapscene {

class SeasonClockWidget : public glimmerix::ui::Widget,
                          public game::widgets::IGameInstanceProperty,
                          public game::GameListener {
public:
    static constexpr float Width = 128.0f;
    static constexpr float Height = 30.0f;
    static constexpr float TickSpacing = 12.0f;
    static constexpr float FadeDuration = 0.3f;
    static constexpr int FadeInTag = 0x5ea50;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;

    void onSeasonChanged(const Season* previous, const Season* current) override;
    void onThemeChanged(const Theme* previous, const Theme* current) override;

    // Places the ticks and the season icons for the elapsed share of the season.
    void reposition();
    // The horizontal squeeze of an icon at x points from the centre.
    static float squeeze(float x, float halfWidth);
    // The sprite frame of a season's or theme's clock icon.
    static std::string clockIcon(const std::string& imageName) { return imageName + "_s.png"; }

    cocos2d::Sprite* getSeasonIcon(int slot) const { return seasonIcons[size_t(slot)]; }
    cocos2d::Sprite* getThemeIcon() const { return themeIcon; }
    cocos2d::Sprite* getArrow() const { return arrow; }
    cocos2d::Node* getTickHolder() const { return tickHolder; }
    const Season* getDisplayedSeason() const { return displayedSeason; }
    int getRepositions() const { return repositions; }

protected:
    friend class glimmerix::ui::Widget;
    SeasonClockWidget() = default;
    ~SeasonClockWidget() override;
    void onGameInstanceChanged(GameInstance* previous) override;

private:
    void refreshIcons();
    void showNode(cocos2d::Node* node);
    void hideNode(cocos2d::Node* node);
    void fadeOutAndRemove(cocos2d::Sprite* sprite);
    void setSlot(cocos2d::Sprite*& slot, const std::string& frame);

    glimmerix::ScissorNode* clip = nullptr;
    cocos2d::Sprite* arrow = nullptr;
    cocos2d::Node* iconHolder = nullptr;
    cocos2d::Node* tickHolder = nullptr;
    const Season* displayedSeason = nullptr;
    std::array<cocos2d::Sprite*, 4> seasonIcons{};
    cocos2d::Sprite* themeIcon = nullptr;
    float halfWidth = 0.0f;
    float secondCounter = 0.0f;
    int repositions = 0;
};

} // namespace game::scenes::mapscene
