// The map view that shows which part of the town the guard towers, the barracks or the fire
// stations cover: one entry per kind, shown as its research icon; the chosen kind's influence
// area is tinted on the ground and the map objects within reach of one of its buildings are
// brightened. A text says when no building of the kind exists. "ingame.coverage" closes it.
#pragma once

#include "scenes/mapscene/modes/BaseMapViewMode.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game::map {
class Building;
class BuildingClass;
class MapObject;
} // namespace game::map

namespace glimmerix::ui {
class TextWidget;
}

namespace cocos2d {
class LayerColor;
struct Color4B;
} // namespace cocos2d

namespace game::scenes::mapscene {

class BuildingCoverageViewMode : public BaseMapViewMode {
public:
    static constexpr const char* WidgetId = "coverage_view_mode";
    static constexpr const char* CoverageCommand = "ingame.coverage";
    static constexpr const char* EmptyText = "T_VIEWMODE_COVERAGE_NO_BUILDING_PRESENT";
    static constexpr const char* HighlightName = "coverage";
    static constexpr float HighlightFade = 0.2f;
    // The program of the objects' highlight, which brightens what the objects show by its colour.
    static constexpr const char* HighlightShader = "brighten";
    static const char* const ClassIds[3];

    // The buildings that provide coverage, shared with the highlight's filter. It follows the
    // tile map on its own, so that a fading highlight never reads a building that has left the map.
    class CoverageSet : public game::map::TileMapListener {
    public:
        explicit CoverageSet(game::map::TileMap* map);
        ~CoverageSet() override;
        CoverageSet(const CoverageSet&) = delete;
        CoverageSet& operator=(const CoverageSet&) = delete;
        void onObjectRemoved(game::map::MapObject* object) override;
        std::set<game::map::Building*> buildings;
        int range = 0;
        // Called after a building of the set left the map.
        std::function<void()> onErased;

    private:
        game::map::TileMap* map;
    };

    // Null when the map scene has no tile map layer.
    static BuildingCoverageViewMode* create(MapScene* scene, TileMapLayer* layer,
                                            const game::map::BuildingClass* buildingClass,
                                            game::map::Building* building);
    // The class to open the view with from the HUD: the class of the first building found for the
    // guard towers, then the barracks, then the fire stations; the guard towers when there is none.
    static const game::map::BuildingClass* defaultClass(game::map::TileMap* map);
    static std::string coverageIcon(const game::map::BuildingClass* buildingClass);
    // The highlight over the objects within reach: a colour layer in the coverage colour that
    // brightens the pixels below it in proportion to their own colour (it multiplies into the
    // frame and adds), so that the objects keep their hues and shapes.
    static cocos2d::LayerColor* makeObjectHighlight(const cocos2d::Color4B& colour);

    void build() override;
    void fillSelection() override;
    void selectInitialEntry() override;
    void onEntrySelected(int index) override;
    int getSelectorMode() override { return SelectorDefault; }
    void onHidden() override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    void onObjectRemoved(game::map::MapObject* object) override;

    // Whether one of the coverage set's buildings reaches the object's footprint.
    static bool isCovered(const CoverageSet& set, const game::map::MapObject* object);

    const std::vector<game::map::BuildingClass*>& getCoverageClasses() const { return coverageClasses; }
    const game::map::BuildingClass* getSelectedClass() const { return selectedClass; }
    int getSelectedIndex() const { return selectedIndex; }
    int getRange() const { return coverage ? coverage->range : 0; }
    const std::set<game::map::Building*>& getCoverageSet() const;
    glimmerix::ui::TextWidget* getEmptyText() const { return emptyText.get(); }
    game::map::Building* getGivenBuilding() const { return givenBuilding; }

protected:
    friend class glimmerix::ui::Widget;
    BuildingCoverageViewMode() = default;
    ~BuildingCoverageViewMode() override;
    bool initMode(MapScene* scene, TileMapLayer* layer, const game::map::BuildingClass* buildingClass,
                  game::map::Building* building);

private:
    void fadeOutHighlight();

    std::vector<game::map::BuildingClass*> coverageClasses;
    const game::map::BuildingClass* selectedClass = nullptr;
    std::shared_ptr<CoverageSet> coverage;
    int selectedIndex = 0;
    game::map::Building* givenBuilding = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> emptyText;
};

} // namespace game::scenes::mapscene
