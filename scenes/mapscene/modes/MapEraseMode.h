// The map mode in which the player marks what to remove and then removes it at once: street
// tiles (a bridge as a whole straight run), ambient objects such as ruins, and buildings that may
// be demolished (each after a question). A faint white pattern lies over everything that could
// be marked and a red one over what is marked; marked street tiles carry a red point. A stroke
// (press and drag, or the gamepad brush) does one kind of thing in one direction: the first
// thing it changes decides. The erase action removes the marks under the map mutex, together
// with any street piece left connected to nothing, and ends the mode; cancelling leaves the map
// untouched. Its id keeps the spelling the HUD's toolbar looks for.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "scenes/mapscene/modes/EraseMode.h"
#include "ui/window/HudViewUiState.h"

#include <vector>

namespace game::map {
class Building;
class MapObject;
class Tile;
} // namespace game::map

namespace vhui {
class QuestionPopupWidget;
}

namespace game::scenes::mapscene {

class MapScene;
class MapTextureLayer;
class TileMapLayer;

class MapEraseMode : public HudViewUiState, public vhui::VHControllerListener, public EraseMode {
public:
    static constexpr const char* WidgetId = "earse_mode";
    static constexpr int SelectorMode = 7;
    // Stroke kinds beside those of the brush.
    static constexpr int KindStreets = 1;
    static constexpr int KindAmbient = 2;
    static constexpr int KindUnselectBuildings = 3;
    static constexpr std::uint32_t AmbientFlag = 0x400;
    static constexpr const char* ErasableGroup = "erasable_objects";
    static constexpr const char* SelectedGroup = "selected_objects";
    static constexpr const char* Shader = "erase_mode";
    static constexpr const char* SignFrame = "built_street_point_red.png";
    static constexpr const char* EraseSound = "sfx_ui_erase_mode";
    static constexpr const char* DeleteQuestion = "T_GAME_QUESTION_DELETE_BUILDING_02";
    static constexpr const char* StorageFullText = "T_GAME_QUESTION_STORAGE_FULL";

    // Null without a tile map layer.
    static MapEraseMode* create(MapScene* scene);
    static MapEraseMode* create(MapScene* scene, TileMapLayer* layer);

    void build() override;
    void onCovered() override;
    void onUncovered() override;
    void onShow() override;
    void onShown() override;
    void onHide() override;
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override;
    int getSelectorMode() override { return SelectorMode; }

    bool hitTest(const cocos2d::Vec2& worldPoint) override { return true; }
    Result onTouchDown(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    void onControllerButtonDown(int button) override;
    void onControllerButtonUp(int button) override;

    // A press at a view point starts a stroke.
    void beginStroke(const cocos2d::Vec2& viewPoint);
    // The current stroke at a view point; a zero size takes the one thing under the point.
    void applyBrush(const cocos2d::Vec2& viewPoint, float rx, float ry);
    void receiveBrush(const cocos2d::Vec2& point, float rx, float ry) override;
    // Removes what is marked and every street piece connected to nothing; answers whether
    // anything was removed.
    bool eraseSelected();
    // Asks whether to mark the building, or says that its storage is needed; answers the popup
    // (pushed when the mode has a stack), null for a building that cannot be removed.
    vhui::QuestionPopupWidget* askDelete(game::map::Building* building);
    void selectAfterQuestion(game::map::Building* building);

    bool isSelected(const game::map::MapObject* object) const;
    bool isErasable(const game::map::MapObject* object) const;
    static bool isAmbient(const game::map::Building* building);
    bool isTileSelected(int x, int y) const;
    bool isBridgeTile(int x, int y) const;
    // Whether removing the building would leave the town's store without room for its goods.
    bool storageNeeded(const game::map::Building* building) const;
    std::size_t countSelected() const;
    // Marks one tile as a stroke would (tests and benchmarks).
    void markTile(int x, int y);
    TileMapLayer* getTileMapLayer() const { return tileMapLayer; }
    MapTextureLayer* getErasableOverlay() const { return overlays[0]; }
    MapTextureLayer* getSelectedOverlay() const { return overlays[1]; }

protected:
    MapEraseMode();
    ~MapEraseMode() override;
    bool initMode(MapScene* scene, TileMapLayer* layer);

private:
    bool toggleTile(int x, int y);
    void toggleStreetTile(int x, int y);
    void toggleStreetRun(int x, int y);
    void toggleAmbientObject(game::map::Building* object);
    void unselectBuilding(game::map::Building* building);
    void invalidateMasks();
    void restoreTints();
    bool buttonBoundTo(int button, const std::string& action) const;
    static TileCoord anchorTile(const game::map::MapObject* object);
    glimmerix::ui::UiStack* popupStack() const;

    MapScene* mapScene = nullptr;
    TileMapLayer* tileMapLayer = nullptr;
    std::vector<bool> tileSelection;
    int mapWidth = 0;
    int mapHeight = 0;
    game::map::MapObject* buttonDownObject = nullptr;
    MapTextureLayer* overlays[2] = {nullptr, nullptr};
    bool pressClaimed = false;
    glimmerix::ui::Action selectAction;
    glimmerix::ui::Action deselectAction;
    glimmerix::ui::Action increaseAction;
    glimmerix::ui::Action decreaseAction;
    glimmerix::ui::Action eraseAction;
    glimmerix::ui::Action abortAction;
};

} // namespace game::scenes::mapscene
