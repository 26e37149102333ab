// The header above the pages of a building's context menu, also shown by the map's building view:
// the building's picture with up to three level stars, its name, a durability bar (a construction
// progress bar for a construction site) and an actions button that opens the action drop-down.
// It holds the building's action set, which the context-menu pages fill.
//
// Made with live updating, the durability bar follows the building every frame; the header does
// not listen to the building, so whoever makes it live must end it before the building goes (the
// context menu makes it without).
#pragma once

#include "engine/base/Types.h"
#include "ui/buildmenu/BuildingActionSet.h"
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"

#include <string>
#include <vector>

namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map
namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui {

class ContainerButtonWidget;
class ProgressBarSmallWidget;

class BuildingContextInfoWidget : public glimmerix::ui::ContentWidget {
public:
    static constexpr const char* WidgetId = "building_context_header";
    static constexpr const char* ActionsButtonText = "T_CONTEXTMENU_ACTIONS_BUTTON";
    static constexpr const char* ActionsButtonIcon = "context_actions.png";
    static constexpr const char* FadeImage = "context_menu_background_fade.png";
    static constexpr const char* StarImage = "research_star_s.png";
    static constexpr const char* EmptyStarImage = "research_star_empty_s.png";
    static constexpr const char* DecayIcon = "info_icon_decay.png";
    static constexpr const char* ConstructionIcon = "info_icon_constructionsite.png";
    static constexpr const char* CircleImage = "production_property_circle_bg.png";
    static constexpr int TitleTextStyle = 2;
    static constexpr float StarPulseTime = 0.8f;
    static constexpr int StarPulseLow = 111;

    // Built at once. Autoreleased; null when it cannot be built.
    static BuildingContextInfoWidget* create(game::scenes::mapscene::MapSceneView* scene,
                                             game::map::Building* building, bool liveUpdate);

    // The colour of both bars: red at 0, yellow at 0.5, green from 1; values outside 0..1 clamp.
    static cocos2d::Color4B durabilityColor(float value);
    // The preview image of the last build-menu entry of the class's base id; empty when none.
    static std::string findPicture(const game::map::BuildingClass* displayClass);

    void build() override;
    void update(float dt) override;
    // A click on the actions button presses it. The button never takes the focus (the page keeps
    // it, with the key that opens the same list), and no click reaches a widget that cannot take
    // the focus, so the header hands the button its click.
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    // Ends the per-frame updates of a live header and lets go of its building: whoever made it
    // live calls this before the building may go.
    void endLiveUpdate();

    // The actions the pages install; each with whether it may run.
    void setRepairAction(std::function<void()> action, bool enabled);
    void setDemolishAction(std::function<void()> action, bool enabled);
    void setCoverageAction(std::function<void()> action, bool enabled);
    void setWorkersAction(std::function<void()> action, bool enabled);
    void setBuildingsAction(std::function<void()> action, bool enabled);
    const BuildingActionSet& getActions() const { return actions; }
    // The map's building view fills the set itself.
    BuildingActionSet& getActions() { return actions; }

    // The drop-down with a copy of the actions, next to the actions button, pushed on the scene's
    // UI stack (made all the same without a scene, and not pushed).
    BuildingContextActionDropdownWidget* openActionDropdown();

    // The filled stars by the display class's level: 1 shows one, 2 two, 3 all three.
    void showLevelStars();
    // Pulses the star of that index (0 to 2) endlessly; false for any other index.
    bool pulseStar(int index);
    // Stops every star's pulse and shows the level again.
    void stopStarPulses();

    game::map::Building* getBuilding() const { return building; }
    game::scenes::mapscene::MapSceneView* getMapScene() const { return scene; }
    game::map::BuildingClass* getDisplayClass() const { return displayClass; }
    bool isLiveUpdate() const { return liveUpdate; }
    const std::string& getPicture() const { return picture; }
    glimmerix::ui::ImageWidget* getIconImage() const { return iconImage.get(); }
    glimmerix::ui::AnimatedFrameWidget* getStarsRow() const { return starsRow.get(); }
    const std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>>& getStars() const
    {
        return stars;
    }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }
    glimmerix::ui::Widget* getDurabilityRow() const { return durabilityRow.get(); }
    glimmerix::ui::Widget* getConstructionRow() const { return constructionRow.get(); }
    ProgressBarSmallWidget* getDurabilityBar() const { return durabilityBar.get(); }
    ProgressBarSmallWidget* getConstructionBar() const { return constructionBar.get(); }
    glimmerix::ui::FrameWidget* getActionsButtonFrame() const { return actionsButtonFrame.get(); }
    ContainerButtonWidget* getActionsButton() const { return actionsButton.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingContextInfoWidget() = default;
    ~BuildingContextInfoWidget() override;

private:
    glimmerix::ui::Widget* makeBarRow(const std::string& icon,
                                      glimmerix::ui::RefPtr<ProgressBarSmallWidget>& bar, float progress);

    game::scenes::mapscene::MapSceneView* scene = nullptr;
    game::map::Building* building = nullptr;
    game::map::BuildingClass* displayClass = nullptr;
    bool liveUpdate = false;
    std::string picture;
    BuildingActionSet actions;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> pictureBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> textBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> actionsBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> iconImage;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> starsRow;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>> stars;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> constructionRow;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> durabilityRow;
    glimmerix::ui::RefPtr<ProgressBarSmallWidget> durabilityBar;
    glimmerix::ui::RefPtr<ProgressBarSmallWidget> constructionBar;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> actionsButtonFrame;
    glimmerix::ui::RefPtr<ContainerButtonWidget> actionsButton;
};

} // namespace vhui
