// The HUD root of a running map: the game model's way into the map scene's user interface
// (game::IGameUi) and the place where the HUD, the map scene, the view modes and the menus open
// and close the in-game windows and map modes. Every screen it opens is a UI state pushed on the
// map scene's UI stack.
//
// Seven windows toggle: calling the operation of an open one closes it (an open-at-path call then
// ignores its path); opening one first removes every removable state. The root keeps each of
// them from the moment it built it until the UI manager reports a closed view with the same id,
// so a window closed by its own back action, or removed by another state, is forgotten as well.
// Quest dialogues are queued and appear one after another once the stack is empty.
//
// A tip at a widget stays the step's tip until the model closes the tips or shows another: when
// its anchor goes (its window closed) or is not there yet, the tip shows again as soon as a view
// opens that holds a widget of the tip's target id. The tips and markers at map objects stay in
// view while the player places something, each going only while the placement marker stands where
// it shows.
//
// The map scene creates the root before the overlay and the map widget and writes its own
// address into it. The follow, quick-menu, building, ticket, erase, coverage and street modes are
// the map's own modes; until the erase and street modes exist their operations open nothing.
#pragma once

#include "game/instance/IGameUi.h"
#include "game/instance/LevelendInfo.h"
#include "game/quests/Quest.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiState.h"
#include "ui/window/IHudRoot.h"
#include "ui/window/PageContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glimmerix::ui {
class TooltipControllerWidget;
class UiState;
class UiStack;
class Widget;
} // namespace glimmerix::ui

namespace game {
class GameInstance;
namespace map {
class Building;
class BuildingClass;
class Unit;
} // namespace map
} // namespace game

namespace game::scenes::mapscene {

class MapSceneView;

class VarnholtGameUi : public game::IGameUi, public vhui::window::IHudRoot, public glimmerix::ui::UiListener {
public:
    static constexpr const char* StreetsEntryId = "group_streets";
    static constexpr const char* ModalMode = "modal";

    VarnholtGameUi();
    explicit VarnholtGameUi(MapSceneView* scene);
    ~VarnholtGameUi() override;
    VarnholtGameUi(const VarnholtGameUi&) = delete;
    VarnholtGameUi& operator=(const VarnholtGameUi&) = delete;

    void setMapScene(MapSceneView* scene) { mapScene = scene; }
    MapSceneView* getMapScene() const { return mapScene; }

    // game::IGameUi
    game::GameInstance* getGameInstance() override;
    void showTooltip(const std::string& target, const std::string& title, const std::string& text,
                     const std::string& mode) override;
    void showMapObjectTooltip(game::map::MapObject* object, const std::string& title, const std::string& text,
                              const std::string& mode) override;
    void closeTooltips() override;
    void addMapMarker(game::map::MapObject* object) override;
    void clearMapMarkers() override;
    void centerOn(game::map::MapObject* object, float duration) override;
    void openContextMenu(game::map::MapObject* object) override;
    void openBuildMenuFor(const game::Type* buildingClass, vhui::window::BuildRequest request) override;
    void showTicketObjects(const std::shared_ptr<game::TicketInfo>& ticket) override;
    // The in-game menu's happiness overview (0 and below) or its needs page (a need's index).
    void openHappinessStatistics(int needIndex) override;

    // glimmerix::ui::UiListener
    void onViewOpened(const std::string& id, glimmerix::ui::UiView* view) override;
    void onViewClosed(const std::string& id, glimmerix::ui::UiView* view) override;

    // The window operations. Virtual so that the HUD's tests can watch them.
    virtual void toggleOptionsMenu();
    void openOptionsMenu(vhui::window::PageReference path) override;
    virtual void toggleIngameMenu();
    void openIngameMenu(vhui::window::PageReference path) override;
    virtual void toggleBuildMenu();
    virtual void toggleEventsMenu();
    virtual void toggleEraseMode();
    virtual void toggleCoverageView();
    virtual void toggleStreetBuildMode();
    // The follow view of the building's people, alone on the stack.
    void pushFollowMode(game::map::Building* building) override;
    // The quick menu of the building (none: a bare tile, every entry off), opened at a point in
    // world space, alone on the stack.
    void pushQuickMenuMode(game::map::Building* building, const cocos2d::Vec2& worldPosition);
    // The building view over the buildings, alone on the stack.
    void pushBuildingView(const std::vector<game::map::Building*>& buildings) override;
    // The overlay's notification area; null without a map scene or an overlay.
    vhui::MainNotificationDisplayAreaWidget* getNotificationArea() const override;
    void showLevelEnd(game::LevelendInfo info);
    void showLevelLost();
    void showQuestDialogue(const game::QuestConversation& conversation);

    // Shakes the map view for `duration` seconds, from `amplitude` down to none, after `delay`;
    // nothing without a map scene.
    void shakeMap(float duration, float amplitude, float delay);
    // Lets the model's shakes of the view (an avalanche, a removed building) reach the map of the
    // HUD root they are given. Called once at start-up; calling it again changes nothing.
    static void installMapShake();

    // The class the coverage view shows: the level-1 class of the first of watchtower, barracks
    // and fire watch that the town has a building of; the watchtower's when it has none. Null
    // without a game or without that class.
    static const game::map::BuildingClass* findCoverageClass(game::GameInstance* game);

    // Whether the in-game menu is kept open.
    bool isIngameMenuOpen() const { return ingameMenu != nullptr; }
    glimmerix::ui::UiState* getOptionsMenu() const { return optionsMenu.get(); }
    glimmerix::ui::UiState* getIngameMenu() const { return ingameMenu.get(); }
    glimmerix::ui::UiState* getBuildMenu() const { return buildMenu.get(); }
    glimmerix::ui::UiState* getEventsMenu() const { return eventsMenu.get(); }
    glimmerix::ui::UiState* getEraseMode() const { return eraseMode.get(); }
    glimmerix::ui::UiState* getCoverageView() const { return coverageView.get(); }
    glimmerix::ui::UiState* getStreetBuildMode() const { return streetBuildMode.get(); }

private:
    using Builder = std::function<glimmerix::ui::UiState*()>;

    glimmerix::ui::UiStack* stack() const;
    vhui::window::PageContext pageContext() const;
    // Closes the kept window, or builds, keeps and pushes a new one after removing every
    // removable state.
    void toggle(glimmerix::ui::RefPtr<glimmerix::ui::UiState>& field, const Builder& build);
    // Builds the state and pushes it after removing every removable state.
    void pushState(glimmerix::ui::UiState* state);
    // The tooltip shown (null when none is).
    glimmerix::ui::TooltipWidget* showTooltipIn(glimmerix::ui::Widget* content,
                                                glimmerix::ui::Widget* controller, const std::string& mode,
                                                bool atMapObject);
    // Hides every tip of the map and the overlay; the step's tip is kept.
    void hideTooltips();
    // Makes a tip or marker at a map object give way to the build mode's placement marker.
    void giveWayToPlacement(glimmerix::ui::TooltipControllerWidget* controller);
    // Whether the step's tip shows in the overlay and still has its anchor.
    bool isStepTipAnchored() const;

    // The step's tip at a widget, shown again whenever its anchor is back.
    struct StepTip {
        std::string target, title, text, mode;
        glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> shown;
    };

    MapSceneView* mapScene = nullptr;
    std::unique_ptr<StepTip> stepTip;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> optionsMenu;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> ingameMenu;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> buildMenu;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> eventsMenu;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> eraseMode;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> coverageView;
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> streetBuildMode;
};

} // namespace game::scenes::mapscene
