// The build menu's entry pages: the page of one building (name, description, preview, properties,
// costs and a build button) and the page of a group of buildings (the group's title and the first
// member's properties). Their build button checks the lock again, clears the window's UI stack
// and pushes the map's build mode with the entry, the placement kind and a copy of the request.
#pragma once

#include "game/buildmenu/BuildMenuEntry.h"
#include "game/world/BuildRequest.h"
#include "ui/window/PageContentWidget.h"

#include <functional>
#include <string>

namespace game {
class GameInstance;
namespace map {
class BuildingClass;
}
namespace scenes::mapscene {
class MapSceneView;
}
} // namespace game

namespace glimmerix::ui {
class UiState;
class Widget;
} // namespace glimmerix::ui

namespace vhui {

class LineButtonWidget;
class UiScrollLayerWidget;

// The placement kinds handed to the build mode.
constexpr int PlaceBuilding = 1;
constexpr int PlaceGroup = 2;

// Makes the map's build mode for an entry; null when it cannot be made.
using BuildModeFactory =
    std::function<glimmerix::ui::UiState*(game::scenes::mapscene::MapSceneView*, const game::BuildMenuEntry&,
                                          int kind, vhui::window::BuildRequest)>;
// Replaces the maker (tests record the call); an empty function restores the map's own.
void setBuildModeFactory(BuildModeFactory factory);
glimmerix::ui::UiState* createBuildMode(game::scenes::mapscene::MapSceneView* scene,
                                        const game::BuildMenuEntry& entry, int kind,
                                        vhui::window::BuildRequest request);

// The preview's name: the name cut before its last ".png", then "_preview.png".
std::string previewImageName(const std::string& name);

// The page title above a small divider.
glimmerix::ui::Widget* createBuildMenuTitleArea(const std::string& title);
// Description beside the preview, then the class's property rows, in a scroll layer handed back.
glimmerix::ui::Widget*
createBuildMenuDescriptionArea(const std::string& description, const game::map::BuildingClass* buildingClass,
                               game::scenes::mapscene::MapSceneView* scene, const std::string& preview,
                               UiScrollLayerWidget** scroll, game::GameInstance* game = nullptr);

// Shared by the two pages: entry, request and the build button.
class BuildMenuEntryPage : public window::PageContentWidget {
public:
    static constexpr const char* BuildButtonId = "buildmenu_build_button";
    static constexpr const char* LockNoticeId = "buildmenu_lock_notice";

    void setEntry(game::BuildMenuEntry value) { entry = std::move(value); }
    void setRequest(window::BuildRequest value) { request = std::move(value); }
    const game::BuildMenuEntry& getEntry() const { return entry; }
    const window::BuildRequest& getRequest() const { return request; }
    LineButtonWidget* getBuildButton() const { return buildButton; }
    // Null when the game's catalogue lacks it.
    const game::map::BuildingClass* findClass(const std::string& id) const;
    // Checks the lock again, clears the window's stack and pushes the build mode.
    void startBuilding();

protected:
    BuildMenuEntryPage() = default;
    // The class whose lock and properties the page shows.
    virtual const game::map::BuildingClass* getShownClass() const = 0;
    virtual int getPlacementKind() const = 0;
    // Lock notice above the button; disables the button when locked or without a class.
    glimmerix::ui::Widget* createButtonArea(LineButtonWidget* button, const game::map::BuildingClass* shown);

    game::BuildMenuEntry entry;
    window::BuildRequest request;
    LineButtonWidget* buildButton = nullptr;
};

class BuildMenuBuildingGroupPage : public BuildMenuEntryPage {
public:
    void build() override;

protected:
    friend class glimmerix::ui::Widget;
    BuildMenuBuildingGroupPage() = default;
    const game::map::BuildingClass* getShownClass() const override;
    int getPlacementKind() const override { return PlaceGroup; }
};

class BuildMenuBuildingPage : public BuildMenuEntryPage {
public:
    static constexpr const char* CostLowerRowId = "buildmenu_costs_lower";
    static constexpr const char* CostUpperRowId = "buildmenu_costs_upper";

    void build() override;
    // The text with "{FAMILIES}" filled for residences.
    static std::string describe(const game::map::BuildingClass* buildingClass, game::GameInstance* game);

protected:
    friend class glimmerix::ui::Widget;
    BuildMenuBuildingPage() = default;
    const game::map::BuildingClass* getShownClass() const override;
    int getPlacementKind() const override { return PlaceBuilding; }
    glimmerix::ui::Widget* createCostBlock(const game::map::BuildingClass* buildingClass);
};

// A page of the entry with the request, given its tab and context before it builds.
template <typename Page>
Page* createEntryPage(const window::Tab& tab, const window::PageContext& context, game::BuildMenuEntry entry,
                      window::BuildRequest request)
{
    class Made : public Page {};
    Made* page = new (std::nothrow) Made();
    if (!page) {
        return nullptr;
    }
    page->setPageContext(tab, context);
    page->setEntry(std::move(entry));
    page->setRequest(std::move(request));
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

} // namespace vhui
