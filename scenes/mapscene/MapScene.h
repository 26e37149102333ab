// The scene of a running game. The game loading scene makes it once the game instance and its
// ground layout are ready; from then on the scene owns the game instance. It puts together the
// tile map layer, the game controller that steps the game, the HUD (its root, the map widget as
// the UI stack's base state and the overlay as its overlay state) and the game audio's link to
// the game. It is the save host of every save of the game: it stores the camera before the
// properties are written and the thumbnail after. A new map gets its first save two seconds after
// the scene is entered; losing the window's focus saves, and its return brings the in-game menu
// unless a modal page is open. Leaving goes back to a new main menu. Main thread only.
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/SaveGameHost.h"
#include "scenes/core/IActiveStateChanged.h"
#include "scenes/core/SceneBase.h"
#include "ui/window/MapSceneView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class Renderer;
class RenderTexture;
} // namespace cocos2d

namespace game {
class GameInstance;
class SaveGame;
} // namespace game

namespace game::scenes::mapscene {

class BgmController;
class ControllerHandlerMap;
class GameController;
class MapBuildMode;
class MapEraseMode;
class Overlay;
class TileMapLayer;
class TileMapWidget;
class VarnholtGameUi;

class MapScene : public game::scenes::SceneBase,
                 public varnholt::IActiveStateChanged,
                 public varnholt::SaveGameHost,
                 public MapSceneView {
public:
    static constexpr float FirstSaveDelay = 2.0f;
    static constexpr float ThumbnailScale = 0.12f;
    static constexpr float ExitFadeDuration = 1.0f;
    // The town name a save stores when the player gave none.
    static constexpr const char* DefaultTownNameKey = "T_DEFAULT_TOWN_NAME";
    // The colour the map is multiplied by behind a window, blurred: the dimming layer's darkness.
    static inline const cocos2d::Color3B BackgroundTint{155, 155, 155};

    // Takes over the game instance (also when the scene cannot be made: it is then deleted).
    static MapScene* create(game::GameInstance* game, const std::vector<TileLayoutEntry>& layout);
    ~MapScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using cocos2d::Node::visit;
    void onActionsChanged(const ActionSet& actions) override;

    // Saves into the autosave slots and leaves; a failed save asks whether to leave anyway.
    void saveGame() override;
    // Leaves for the main menu without saving.
    void exitToMainMenu() override;
    void storeCameraProperties();
    void onGameSaved(game::SaveGame& save);
    // The map as the window shows it, at the scale; autoreleased, null when it cannot be made.
    cocos2d::RenderTexture*
    renderToTexture(float scale,
                    const std::function<void(cocos2d::Renderer*, const cocos2d::Mat4&)>& extra = nullptr);
    bool saveThumbnail(float scale, const std::string& path);
    // The first-save check: an autosave when the map has no save yet.
    void checkFirstSave();

    // IActiveStateChanged: going inactive (the window closes or is iconified) saves the whole game
    // at once into the autosave slots; coming back opens the in-game menu on the next frame.
    void onActiveStateChanged(bool active) override;

    // SaveGameHost
    game::GameInstance* getSavedGame() override { return gameInstance; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override;
    void storeCameraState() override { storeCameraProperties(); }
    void finishSave(game::SaveGame& save) override { onGameSaved(save); }
    void playSavingIndicator() override;
    void setSaveResult(int result) override;
    void showWarning(const std::string& textId, const varnholt::SaveFailure& failure) override;
    void dispatchGameSaved() override;

    game::GameInstance* getGameInstance() const override { return gameInstance; }
    GameController* getGameController() const { return gameController; }
    ControllerHandlerMap* getGamepadHandler() const { return gamepadHandler; }
    VarnholtGameUi* getGameUi() const override { return gameUi; }
    TileMapLayer* getTileMapLayer() const { return tileMapLayer; }
    TileMapWidget* getMapWidget() const override { return mapWidget; }
    Overlay* getOverlay() const override { return overlay; }
    BgmController* getBgmController() const { return bgmController; }
    bool isLeaving() const override { return leaving; }

    // MapSceneView
    glimmerix::ui::UiStack* getUiStack() const override { return SceneBase::getUiStack(); }
    glimmerix::ui::RootLayer* getRootLayer() const override { return SceneBase::getRootLayer(); }
    varnholt::SaveGameHost* getSaveHost() override { return this; }
    MapLayerView* getMapLayer() const override;
    GameSpeedControl* getSpeedControl() const override;
    cocos2d::Node* getBuildMarker() const override;
    void setMapGamepadActive(bool active) override;
    bool setGameMusicEnabled(bool audible,
                             std::shared_ptr<glimmerix::BackgroundAudioController>& player) override;
    glimmerix::ui::UiState* createBuildMode(const game::BuildMenuEntry& entry, int kind,
                                            vhui::window::BuildRequest request) override;
    glimmerix::ui::UiState* createEraseMode() override;
    void eraseSelected(glimmerix::ui::UiState* eraseMode) override;
    glimmerix::ui::UiState* createCoverageView(const game::map::BuildingClass* buildingClass,
                                               game::map::Building* building) override;
    glimmerix::ui::UiState* createFollowMode(game::map::Building* building) override;
    glimmerix::ui::UiState* createQuickMenuMode(game::map::Building* building,
                                                const cocos2d::Vec2& worldPosition) override;
    glimmerix::ui::UiState* createBuildingView(const std::vector<game::map::Building*>& buildings) override;
    std::vector<game::map::Building*> buildingsOfKind(game::map::Building* building) const override;
    glimmerix::ui::UiState* createTicketView(const std::vector<game::TicketEntry>& entries,
                                             std::shared_ptr<game::TicketInfo> ticket) override;
    std::vector<game::TicketEntry>
    ticketEntriesOf(const std::shared_ptr<game::TicketInfo>& ticket) const override;

    // The map modes that place and erase: each is kept here while it is up (null otherwise).
    MapBuildMode* getActiveBuildMode() const { return activeBuildMode; }
    void setActiveBuildMode(MapBuildMode* mode);
    MapEraseMode* getActiveEraseMode() const { return activeEraseMode; }
    void setActiveEraseMode(MapEraseMode* mode);
    // Takes an active erase mode and an active build mode off the UI stack.
    void closeMapModes();

    // Replaces what leaving the game does (tests); by default a new main menu through a fade.
    static void setExitHandler(std::function<void()> handler);
    // Hears the save of the running game as the window closes or goes to sleep (also when one
    // made a moment before stands for it): the save written, or null and why it was not.
    using LeavingSaveHandler = std::function<void(const game::SaveGame* saved, const std::string& why)>;
    static void setLeavingSaveHandler(LeavingSaveHandler handler);

protected:
    MapScene() = default;
    bool init(game::GameInstance* game, const std::vector<TileLayoutEntry>& layout);

private:
    void applyClearColour();
    void returnToGame();
    void saveBeforeLeavingTheWindow();
    // The UI stack's painter of its windows' background: the map as the scene draws it.
    void drawMapBehindUi(cocos2d::Renderer* renderer);

    game::GameInstance* gameInstance = nullptr;
    GameController* gameController = nullptr;
    ControllerHandlerMap* gamepadHandler = nullptr;
    VarnholtGameUi* gameUi = nullptr;
    TileMapLayer* tileMapLayer = nullptr;
    TileMapWidget* mapWidget = nullptr;
    Overlay* overlay = nullptr;
    BgmController* bgmController = nullptr;
    bool leaving = false;
    // Saved on going inactive, not active since.
    bool savedWhileAway = false;
    // What the last save on leaving the window wrote, or why it wrote nothing.
    std::shared_ptr<game::SaveGame> leavingSave;
    std::string leavingSaveFailure;
    // The start-up trace notes the first frame after entering.
    bool traceFirstFrame = false;
    // Clears the windows' background to the theme's colour before the map is drawn into it.
    cocos2d::CustomCommand backdropCommand;
    MapBuildMode* activeBuildMode = nullptr;
    MapEraseMode* activeEraseMode = nullptr;
};

} // namespace game::scenes::mapscene
