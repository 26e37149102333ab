// The "instant_build" tab of a construction site's context menu: what the site holds and still
// lacks, and a button that finishes the site at once for prestige worth the materials it still
// lacks (those neither delivered nor on their way). The button is enabled only when something is
// missing and the town holds the prestige; it asks first.
//
// The answer finishes the site the page knows at that moment. A site that was finished or
// demolished in between, or a town that lost its prestige in between, gets a message in place of
// the finished site: the window stays while its site does. A finished site closes the window.
#pragma once

#include "game/eco/ResourceList.h"
#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/toolkit/ButtonWidgets.h"

namespace game {
class GameInstance;
}

namespace vhui {

class MessageBoxBaseWidget;

class InstantBuildPage : public BuildingContextMenuBasePage {
public:
    static constexpr const char* StorageTitle = "T_CONTEXT_LIST_CONSTRUCTION_STORAGE";
    static constexpr const char* ButtonText = "T_CONTEXT_MENU_CATEGORY_INSTANT_BUILD";
    static constexpr const char* ButtonIcon = "subcat_icon_instantbuild_s.png";
    static constexpr const char* QuestionText = "T_GAME_QUESTION_INSTANTBUILD_02";
    static constexpr const char* FailedText = "T_CONTEXT_MENU_INSTANT_BUILD_FAILED";
    static constexpr const char* ButtonId = "instant_build_button";
    static constexpr const char* StorageId = "instant_build_storage";
    static constexpr const char* CostRowId = "instant_build_costs";
    static constexpr int TitleTextStyle = 9;
    static constexpr int CostTextStyle = 9;
    static constexpr int CostFailedTextStyle = 13;

    // What finishing the site costs now: one entry of prestige, none when nothing is missing.
    static game::eco::ResourceList priceOf(game::GameInstance* game, const game::map::Building* site);

    void build() override;
    // The first layout after the build gives the enabled button the focus again: only now does the
    // page hang in its window, so that commands find their way to the button.
    void onLayout(const cocos2d::Rect& rect) override;

    // The button's handler: the question with the costs of the build.
    void askInstantBuild();
    // The question's yes: finishes the site and closes the window, or shows why it could not.
    void confirmInstantBuild();

    ContainerButtonWidget* getButton() const { return button.get(); }
    const game::eco::ResourceList& getCosts() const { return costs; }

protected:
    friend class glimmerix::ui::Widget;
    InstantBuildPage() = default;
    ~InstantBuildPage() override;

private:
    glimmerix::ui::Widget* buildStorage();
    glimmerix::ui::Widget* buildButtonArea();
    // The message that the site was not finished, above the window or, with `closeWindow`, in
    // its place.
    MessageBoxBaseWidget* showFailure(bool closeWindow);
    void focusButton();

    game::eco::ResourceList costs;
    glimmerix::ui::RefPtr<ContainerButtonWidget> button;
    bool focusPending = false;
};

} // namespace vhui
