// The map mode in which the player places what the build menu offered: one building class, or a
// group (the streets, the fields, the decorations) from which the player picks the member to
// place in a strip at the bottom. It owns one placement marker, turns the marker's reports into
// sounds, payments and streets, shows the costs of fields, forests and streets in the costs bar
// and, under it, why the marker is refused, and ends after a placement unless the class places
// many. It stays through a removeAll of the UI stack (a menu opened over it), and leaves with a
// fade of the construction highlight.
//
// An entry or group member without a building class on the map's game, or a group without
// members, makes no mode (create answers null and the caller stays where it is).
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "game/buildmenu/BuildMenuEntry.h"
#include "game/eco/ResourceList.h"
#include "game/world/BuildRequest.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/HudViewUiState.h"

#include <string>

namespace game::map {
class BuildingClass;
}
namespace glimmerix::ui {
class TextWidget;
}
namespace vhui {
class GroupSelectionWidget;
class TopResourceCostsBarWidget;
} // namespace vhui

namespace game::scenes::mapscene {

class MapScene;
class PlacementMarker;
class TileMapLayer;

class MapBuildMode : public HudViewUiState, public vhui::VHControllerListener {
public:
    static constexpr const char* WidgetId = "build_mode";
    static constexpr int SelectorMode = 6;
    // Placement kinds of create: one building class, or a group's members.
    static constexpr int SingleBuilding = 1;
    static constexpr int Group = 2;
    // Marker kinds.
    static constexpr int MarkerNone = 0;
    static constexpr int MarkerBuilding = 1;
    static constexpr int MarkerStreet = 2;
    static constexpr int MarkerField = 3;
    // Class flags the mode reads.
    static constexpr std::uint32_t PerPlacementCosts = 0x40000;
    static constexpr const char* HighlightPrefix = "construction_highlight_";
    static constexpr float HighlightFade = 1.5f;
    static constexpr const char* PlaceSound = "sfx_ui_building_place";
    static constexpr const char* FieldSound = "sfx_ui_building_placing_fields";
    static constexpr const char* StreetSound = "sfx_ui_building_placing_road";
    static constexpr const char* RefusedSound = "sfx_ui_building_placing_not_possible";
    // Said under the top bar while the marker is refused because the coins do not cover it.
    static constexpr const char* NoCoinsText = "T_GAME_CONSTRUCT_NO_COINS";
    // Text styles of the refusal line: the rule that refused the spot, and the missing coins.
    static constexpr int RefusalTextStyle = 9;
    static constexpr int NoCoinsTextStyle = 13;

    // Null when the scene has no map or the entry names nothing placeable.
    static MapBuildMode* create(MapScene* scene, const game::BuildMenuEntry& entry, int kind);
    // The same over a tile map layer without a scene (tests).
    static MapBuildMode* create(MapScene* scene, TileMapLayer* layer, const game::BuildMenuEntry& entry,
                                int kind);

    // The request that travels with the placement (a fixed tile, a name, parameters).
    void setBuildRequest(vhui::window::BuildRequest value);
    const vhui::window::BuildRequest& getBuildRequest() const { return request; }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onEnter() override;
    void onExit() override;
    void onCovered() override;
    void onUncovered() override;
    void onShown() override;
    void onHide() override;
    void onHidden() override;
    int getSelectorMode() override { return SelectorMode; }
    void onControlModeChanged(int mode) override;

    bool hitTest(const cocos2d::Vec2& worldPoint) override { return true; }
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerHover(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    // The two actions.
    void confirmPlacement();
    void cancelPlacement();
    // A group member was chosen (-1: none).
    void onGroupEntrySelected(int index);
    // Moves the marker to a layer point, with snapping or without, and refreshes its verdict.
    void moveMarkerTo(const cocos2d::Vec2& layerPoint, bool snap);

    // What the marker reports.
    void onMarkerPlaced(PlacementMarker* marker);
    void onMarkerCancelled(PlacementMarker* marker);
    void onMarkerRefused(PlacementMarker* marker);
    void onMarkerTileChanged(PlacementMarker* marker);
    bool canAffordPlacement() const;
    // Shows why the marker is refused, under the top bar (below the costs), and hides the line
    // once it may be placed: the missing coins when they disabled it, else the rule the marker
    // names (the class's own, taken tiles, another of its kind too near, the edge of the land),
    // else the placement text of the class. Runs every frame and whenever the mode moves the
    // marker.
    void refreshRefusal();
    // The text key of the refusal line; empty while it is hidden.
    const std::string& getRefusalTextId() const { return refusalTextId; }
    glimmerix::ui::Widget* getRefusalPanel() const { return refusalPanel.get(); }
    glimmerix::ui::TextWidget* getRefusalText() const { return refusalText.get(); }

    PlacementMarker* getMarker() const { return marker.get(); }
    int getMarkerKind() const { return markerKind; }
    int getEntryKind() const { return entryKind; }
    const game::BuildMenuEntry& getEntry() const { return entry; }
    game::map::BuildingClass* getBuildingClass() const { return buildingClass; }
    vhui::GroupSelectionWidget* getGroupSelection() const { return groupSelection.get(); }
    vhui::TopResourceCostsBarWidget* getCostsBar() const { return costsBar.get(); }
    const game::eco::ResourceList& getCurrentCosts() const;
    const std::string& getVariant() const { return variant; }
    // The last sound the mode played (placing or refusal), for the tests.
    const std::string& getLastSound() const { return lastSound; }
    // The stars a decoration value earns: one per started eight.
    static int decorationStars(int decoration);
    // The class id with the variant number drawn for residences and forests.
    static std::string drawVariant(const std::string& classId, bool forests);

protected:
    MapBuildMode();
    ~MapBuildMode() override;
    bool initMode(MapScene* scene, TileMapLayer* layer, const game::BuildMenuEntry& value, int kind);

private:
    void setupBuilding();
    void setupGroup();
    void makeCostsBar();
    void makeRefusalPanel();
    // The coins the current placement costs are more than the town's.
    bool coinsMissing() const;
    void startPlacement(game::map::BuildingClass* value);
    void startBuildingMarker(const std::string& variantName);
    void startStreetMarker();
    void startFieldMarker();
    void bindMarker(PlacementMarker* value);
    void dropMarker();
    void addMarkerToMap();
    // Prices the current placement again and enables the marker only when the stock covers it
    // (always-instant buildings, fields and streets; other buildings are paid on their site).
    void refreshAffordability();
    void payPlacement();
    void closeMode();
    void placeAtStart();
    void playSound(const std::string& name, bool atMarker);
    cocos2d::Vec2 screenCentreInLayer() const;

    MapScene* mapScene = nullptr;
    TileMapLayer* tileMapLayer = nullptr;
    game::BuildMenuEntry entry;
    int entryKind = SingleBuilding;
    int markerKind = MarkerNone;
    game::map::BuildingClass* buildingClass = nullptr;
    vhui::window::BuildRequest request;
    game::eco::ResourceList buildingCosts;
    game::eco::ResourceList fieldCosts;
    game::eco::ResourceList streetCosts;
    glimmerix::ui::RefPtr<vhui::GroupSelectionWidget> groupSelection;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> groupPanel;
    glimmerix::ui::RefPtr<vhui::TopResourceCostsBarWidget> costsBar;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> refusalPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> refusalText;
    std::string refusalTextId;
    glimmerix::ui::RefPtr<PlacementMarker> marker;
    int controlMode = vhui::VHControllerManager::ModeDesktop;
    std::string variant;
    std::string highlightName;
    std::string lastSound;
    glimmerix::ui::Action buildAction;
    glimmerix::ui::Action cancelAction;
};

} // namespace game::scenes::mapscene
