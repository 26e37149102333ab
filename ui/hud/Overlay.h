// The HUD overlay: the map scene's overlay state, above the map widget and every pushed state. It
// carries the top information bar, the notification area, the countdown badges, two tooltip
// containers (tooltips the game model asks for, tooltips of the top bar), the frame in which the
// achievement and level-up popups appear strictly one after another, the save icon, the
// controller hint bar or the side toolbar (whichever suits the input device) and the large
// fast-forward label in the centre. It listens for unlocked achievements, town level changes,
// game-speed changes and input-mode changes.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "game/instance/GameListeners.h"
#include "game/quests/AchievementListenerManager.h"
#include "ui/framework/Action.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"
#include "ui/hud/topbar/GameSpeedControl.h"

#include <deque>
#include <map>
#include <string>

namespace cocos2d {
class BitmapLabel;
}

namespace glimmerix::ui {
class RelativeLayoutWidget;
class StackLayoutWidget;
class TooltipContainerWidget;
} // namespace glimmerix::ui

namespace vhui {
class ActionInfoBarControllerWidget;
class ActionInfoBarPointerWidget;
class MainNotificationDisplayAreaWidget;
class MainTimerDisplayAreaWidget;
class QueuedPopupWidget;
} // namespace vhui

namespace game::scenes::mapscene {

class MapSceneView;
class SavingAnimationWidget;
class TopInfoBarWidget;
class VarnholtGameUi;

class Overlay : public glimmerix::ui::UiState,
                public varnholt::AchievementListener,
                public game::GameListener,
                public GameControllerListener,
                public vhui::VHControllerListener {
public:
    static constexpr int FastForwardStyle = 21;
    // The action that shows the waiting popup once the map is uncovered.
    static constexpr int ShowWaitingPopupTag = 0x51d;

    // Made by the map scene with its game-UI root (either may be null in tests).
    static Overlay* create(VarnholtGameUi* gameUi, MapSceneView* scene);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    // The overlay takes no pointer input itself; its widgets do.
    bool hitTest(const cocos2d::Vec2& worldPoint) override { return true; }
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override { return NotTaken; }
    Result onClick(glimmerix::ui::PointerEvent& event) override { return NotTaken; }
    Result onSecondaryClick(glimmerix::ui::PointerEvent& event) override { return NotTaken; }
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override { return NotTaken; }
    Result onHoldBegin(glimmerix::ui::PointerEvent& event) override { return NotTaken; }
    Result onScroll(glimmerix::ui::PointerEvent& event, float amount) override { return NotTaken; }

    // Appends the popup; it shows at once when the queue was empty and nothing covers the map.
    void enqueuePopup(vhui::QueuedPopupWidget* popup);
    // The UI stack's top state offers these actions: the hint bar shows them.
    void setActions(const std::map<std::string, glimmerix::ui::Action>& actions);
    // The map widget was covered: notifications collapse and hold, the fast-forward label goes,
    // and a popup on screen goes back to waiting at the queue's front.
    void onMapCovered();
    // The map widget is uncovered: the notifications slide out what waited, and on the next frame,
    // unless the map is covered again by then, the popup at the queue's front shows.
    void onMapUncovered();
    // Whether a state on the UI stack covers the map (a window, a conversation, the level end).
    bool isMapCovered() const;

    // The saving routine's view of the save icon.
    void playSavingAnimation();
    // 2 written, 1 failed.
    void setSavingResult(int result);

    // varnholt::AchievementListener
    void achievementCompleted(const std::string& achievementId) override;
    // game::GameListener
    void onTownLevelChanged(int previousLevel, int newLevel) override;
    // GameControllerListener
    void onGameSpeedChanged(int mode, float speed) override;
    // vhui::VHControllerListener
    void onControlModeChanged(int mode) override;

    glimmerix::ui::TooltipContainerWidget* getTooltipContainer() const { return tooltipContainer.get(); }
    glimmerix::ui::TooltipContainerWidget* getInfoTooltipContainer() const
    {
        return infoTooltipContainer.get();
    }
    SavingAnimationWidget* getSavingAnimation() const { return savingAnimation.get(); }
    TopInfoBarWidget* getTopBar() const { return topBar.get(); }
    vhui::MainNotificationDisplayAreaWidget* getNotificationArea() const { return notificationArea.get(); }
    vhui::MainTimerDisplayAreaWidget* getTimerArea() const { return timerArea.get(); }
    vhui::ActionInfoBarControllerWidget* getHintBar() const { return hintBar.get(); }
    vhui::ActionInfoBarPointerWidget* getSideToolbar() const { return sideToolbar.get(); }
    glimmerix::ui::FrameWidget* getPopupFrame() const { return popupFrame.get(); }
    const std::deque<glimmerix::ui::RefPtr<vhui::QueuedPopupWidget>>& getPopupQueue() const
    {
        return popupQueue;
    }
    cocos2d::BitmapLabel* getFastForwardLabel() const { return fastForwardLabel; }
    bool isFastForwardShown() const;

protected:
    friend class glimmerix::ui::Widget;
    Overlay();
    ~Overlay() override;

private:
    // Tells the map which part of the window the bars leave clear.
    void updateMapOpenArea();
    void showFrontPopup();
    void onPopupFinished(vhui::QueuedPopupWidget* popup);
    void onNotificationAreaAction();

    VarnholtGameUi* gameUi = nullptr;
    MapSceneView* mapScene = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> root;
    glimmerix::ui::RefPtr<glimmerix::ui::RelativeLayoutWidget> topBarLayer;
    glimmerix::ui::RefPtr<glimmerix::ui::RelativeLayoutWidget> notificationLayer;
    glimmerix::ui::RefPtr<glimmerix::ui::RelativeLayoutWidget> timerLayer;
    glimmerix::ui::RefPtr<TopInfoBarWidget> topBar;
    glimmerix::ui::RefPtr<SavingAnimationWidget> savingAnimation;
    glimmerix::ui::RefPtr<vhui::MainNotificationDisplayAreaWidget> notificationArea;
    glimmerix::ui::RefPtr<vhui::MainTimerDisplayAreaWidget> timerArea;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> tooltipContainer;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> infoTooltipContainer;
    glimmerix::ui::RefPtr<vhui::ActionInfoBarControllerWidget> hintBar;
    glimmerix::ui::RefPtr<vhui::ActionInfoBarPointerWidget> sideToolbar;
    std::deque<glimmerix::ui::RefPtr<vhui::QueuedPopupWidget>> popupQueue;
    int lastSpeedMode = 0;
    cocos2d::BitmapLabel* fastForwardLabel = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> popupFrame;
    glimmerix::ui::RefPtr<vhui::QueuedPopupWidget> finishedPopup;
};

} // namespace game::scenes::mapscene
