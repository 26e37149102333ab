// The scenario's end over the map: a 500 x 300 panel with the won or lost emblem above it (a
// skeleton playing "start", then "idle"), the title, the description (the level end's message
// when it has one) and up to three buttons: next scenario (when the next id names a scenario),
// play on, and save and return to the main menu. Showing it stops the map's music and plays the
// won or lost track once. The back command plays on, whether that button shows or not; other
// commands nothing in the panel handles are not handled here, as in the map's other HUD views.
#pragma once

#include "game/instance/LevelendInfo.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/HudViewUiState.h"

#include <string>

namespace cocos2d {
class Scene;
}

namespace spine {
class CCSpineSkeletonNode;
}

namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui {

class LevelendMenu : public game::scenes::mapscene::HudViewUiState {
public:
    static constexpr const char* Id = "levelend_menu";
    static constexpr int Won = 0;
    static constexpr int Lost = 1;
    static constexpr float PanelWidth = 500.0f;
    static constexpr float PanelHeight = 300.0f;
    static constexpr float EmblemLift = 25.0f;
    static constexpr float NextFadeSeconds = 1.0f;
    static constexpr const char* WonSkeleton = "hud/level_end_win.json";
    static constexpr const char* LostSkeleton = "hud/level_end_lose.json";
    static constexpr const char* WonMusic = "bgm/bgm_mainquest_completed";
    static constexpr const char* LostMusic = "bgm/bgm_mainquest_lost";
    static constexpr const char* NextId = "next";
    static constexpr const char* PlayOnId = "play_on";
    static constexpr const char* MenuId = "menu";

    // The menu of the result for the map scene; the description is used for a win only.
    // Autoreleased; null without a scene.
    static LevelendMenu* create(game::scenes::mapscene::MapSceneView* scene, const game::LevelendInfo& info,
                                bool won);

    // Fixes the face (0 won, 1 lost) before the build.
    void show(game::scenes::mapscene::MapSceneView* scene, int result);
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShown() override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    // The map's cursor hides while the level end is up.
    int getSelectorMode() override { return SelectorHidden; }

    // Starts the next scenario's loading scene on the next pass of the main-thread queue. Once it
    // is starting, the buttons are off and further presses (also of play on and the menu button,
    // and the back command) do nothing, so that quick presses make one game only.
    void onNext();
    void onPlayOn();
    void onMenu();
    // The loading scene the next button started; null before.
    cocos2d::Scene* getNextGame() const { return nextGame.get(); }

    int getResult() const { return result; }
    const std::string& getTitleKey() const { return titleKey; }
    const std::string& getDescriptionText() const { return description; }
    glimmerix::ui::LinearLayoutWidget* getButtonColumn() const { return buttonColumn.get(); }
    glimmerix::ui::ButtonWidget* findButton(const std::string& id) const;
    spine::CCSpineSkeletonNode* getEmblem() const { return emblem; }
    // How far the emblem reaches above the panel: its lift and its skeleton's height (0 without).
    float getEmblemReach() const;
    glimmerix::ui::FrameWidget* getPanel() const { return panel.get(); }

protected:
    friend class glimmerix::ui::Widget;
    LevelendMenu() = default;
    ~LevelendMenu() override;

private:
    void prepareWon();
    void prepareLost();
    void prepare(const char* skeleton, const char* skin, const char* music);
    void addButton(const std::string& id, const std::string& label, void (LevelendMenu::*action)());

    game::scenes::mapscene::MapSceneView* scene = nullptr;
    game::LevelendInfo info;
    int result = Won;
    std::string titleKey;
    std::string description;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> panel;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> buttonColumn;
    spine::CCSpineSkeletonNode* emblem = nullptr;
    glimmerix::ui::RefPtr<cocos2d::Scene> nextGame;
};

} // namespace vhui
