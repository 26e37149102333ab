// The "upgrade" tab of a building's context menu (made only for a class with a next level): what
// changes with the next level, what the upgrade costs in prestige (the price-list value of the next
// level's construction costs) and, when it may not be taken yet, why; its button asks before it
// upgrades. The header's star of the next level pulses while the tab is shown.
//
// The answer looks at the building as it is then: a building that went or changed its class in the
// meantime is left alone (nothing paid, the window stays); when the upgrade is no longer allowed or
// affordable, or the rules refuse it, a message says so and nothing is paid. The prestige is paid
// only for an upgrade that happened.
#pragma once

#include "game/eco/ResourceList.h"
#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/buildmenu/UpgradeComparisonRows.h"

#include <memory>

namespace game {
class GameInstance;
}
namespace game::map {
class BuildingClass;
}
namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui {

class ContainerButtonWidget;
class MessageBoxBaseWidget;
class QuestionPopupWidget;

class BuildingUpgradePage : public BuildingContextMenuBasePage {
public:
    static constexpr const char* ButtonIcon = "subcat_icon_upgrade_s.png";
    static constexpr const char* ButtonText = "T_CONTEXT_MENU_CATEGORY_UPGRADE";
    static constexpr const char* QuestionText = "T_GAME_QUESTION_UPGRADE_CONFIRM";
    static constexpr const char* FailedText = "T_CONTEXT_MENU_UPGRADE_FAILED";
    static constexpr const char* TemporaryLockText = "T_GAME_REQUIREMENT_TEMPORARY_LOCKED";
    static constexpr const char* TemporaryLockIcon = "info_icon_tutorial.png";
    static constexpr const char* ResearchIcon = "tab_icon_research.png";
    static constexpr int LockTextStyle = 15;

    // The upgrade's price in prestige: the price-list value of the class's construction costs,
    // 1 between 0 and 1, else rounded half away from zero.
    static float getUpgradePrice(game::GameInstance* game, const game::map::BuildingClass* upgradeClass);
    // The price as a cost list of prestige; empty for a price of 0.
    static game::eco::ResourceList getUpgradeCosts(game::GameInstance* game,
                                                   const game::map::BuildingClass* upgradeClass);
    // Why the class cannot be taken: a temporary lock, or the names of the researches that unlock
    // what it still needs.
    static glimmerix::ui::Widget* createLockInfo(const game::map::BuildingClass* upgradeClass,
                                                 game::GameInstance* game);
    // The names of the researches behind the class's missing keys, one after the other.
    static std::string missingResearchText(const game::map::BuildingClass* upgradeClass,
                                           game::GameInstance* game);

    void build() override;
    void onPageShown() override;
    void onPageHidden() override;

    // Once after the build: the current values shown, the new values placed over them and hidden.
    void alignComparisonWidgets();

    // The button's handler: the question, pushed on the window's stack (null without one).
    MessageBoxBaseWidget* askUpgrade();
    // The question's yes: upgrades when the building, its class, the permission and the stock
    // still allow it, paying only then; true when it upgraded. A refusal closes the question (when
    // given) and shows the failure message over the window.
    bool confirmUpgrade(QuestionPopupWidget* question = nullptr);

    game::map::BuildingClass* getUpgradeClass() const { return upgradeClass; }
    const game::eco::ResourceList& getCosts() const { return costs; }
    bool isUpgradeEnabled() const { return enabled; }
    ContainerButtonWidget* getUpgradeButton() const { return button.get(); }
    glimmerix::ui::Widget* getLockColumn() const { return lockColumn.get(); }
    const buildinginfo::ComparisonWidgets& getFirstComparisonWidgets() const { return firstWidgets; }
    const buildinginfo::ComparisonWidgets& getSecondComparisonWidgets() const { return secondWidgets; }

protected:
    friend class glimmerix::ui::Widget;
    BuildingUpgradePage() = default;
    ~BuildingUpgradePage() override;

private:
    game::GameInstance* game() const;

    int alignmentPending = 0;
    buildinginfo::ComparisonWidgets firstWidgets;
    buildinginfo::ComparisonWidgets secondWidgets;
    // The class shown and the upgrade offered, as the page was built.
    game::map::BuildingClass* shownClass = nullptr;
    game::map::BuildingClass* upgradeClass = nullptr;
    game::eco::ResourceList costs;
    bool enabled = false;
    glimmerix::ui::RefPtr<ContainerButtonWidget> button;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> lockColumn;
};

} // namespace vhui
