// The small radial menu over a building, opened by a long press, a secondary click or the
// gamepad's held action button: follow the building's workers (top), assign a free worker
// (right), release the last worker (left), repair (bottom). An entry whose condition fails stays
// off and ignores every way of choosing it. A click runs the entry under the pointer and always
// closes the menu; the gamepad's stick picks an entry by its quadrant once tilted past 0.75 and
// runs it when it springs back under 0.5; releasing the action button closes the menu; so does
// the building's removal.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "game/world/Building.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/HudViewUiState.h"

#include <functional>

namespace game::scenes::mapscene {

class MapScene;
class QuickMenuWidget;

class QuickMenuMode : public HudViewUiState,
                      public game::map::BuildingListener,
                      public vhui::VHControllerListener {
public:
    static constexpr int SelectorQuickMenu = 2;
    static constexpr const char* WidgetId = "quick_menu_mode";
    static constexpr const char* BubbleIcon = "info_icon_workerslots.png";
    static constexpr float BubbleDuration = 2.0f;
    // Squared stick radii: back near rest, and tilted far enough to pick an entry.
    static constexpr float RestRadius2 = 0.25f;
    static constexpr float PickRadius2 = 0.5625f;
    enum Entry : int { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

    // `worldPosition` is where the menu opens (world space of the scene). Without a building (a
    // bare tile) every entry stays off. Null when it cannot be made.
    static QuickMenuMode* create(MapScene* scene, game::map::Building* building,
                                 const cocos2d::Vec2& worldPosition);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShown() override;
    void onHide() override;
    int getSelectorMode() override { return SelectorQuickMenu; }
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    // game::map::BuildingListener
    void onRemovedFromMap() override;
    void onDemolished() override;
    // vhui::VHControllerListener
    void onControllerButtonUp(int button) override;
    void onControllerAxis(int axis, float value, float previous) override;

    // Fills the entries from the building's state (run when the menu has shown).
    void setupEntries();
    // The entry a stick deflection picks: by quadrant after turning it by -45 degrees; None on an
    // axis between two quadrants.
    static int entryForStick(float x, float y);
    // Runs the entry's action and closes; nothing for an entry without one.
    bool runEntry(int entry);
    bool hasAction(int entry) const;
    bool hasPendingAction() const { return static_cast<bool>(pendingAction); }

    game::map::Building* getBuilding() const { return building; }
    QuickMenuWidget* getMenuWidget() const { return menuWidget.get(); }
    const cocos2d::Vec2& getMenuPosition() const { return menuPosition; }

    void assignWorker();
    void unassignWorker();
    void askRepair();

protected:
    friend class glimmerix::ui::Widget;
    QuickMenuMode();
    ~QuickMenuMode() override;

private:
    void setupFollowEntry();
    void setupAssignEntry();
    void setupUnassignEntry();
    void setupRepairEntry();
    void setEntry(int entry, const char* icon, std::function<void()> action);
    void leaveBuilding();
    bool isActionButton(int button) const;

    MapScene* mapScene = nullptr;
    game::map::Building* building = nullptr;
    cocos2d::Vec2 menuPosition;
    glimmerix::ui::RefPtr<QuickMenuWidget> menuWidget;
    std::function<void()> entryActions[5];
    std::function<void()> pendingAction;
    cocos2d::Vec2 stick;
};

} // namespace game::scenes::mapscene
