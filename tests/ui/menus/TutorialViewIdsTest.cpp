// The tutorial missions wait for the player to open windows and pages: every view id their quest
// databases wait for is the id of a window or a page of the in-game menu that the game opens, so
// that no step waits for a view that never comes.
#include "ui/buildmenu/BuildMenu.h"
#include "ui/menus/EventsMenu.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/OptionsMenu.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The windows' ids and every category and sub-tab of the in-game menu.
std::set<std::string> viewIds()
{
    using namespace vhui::window;
    std::set<std::string> ids{IngameMenuId, OptionsMenuId, EventsMenuId, BuildMenuId, ContextMenuId};
    const std::vector<std::function<Tab()>> tabs = {createQuestsCategoryTab,
                                                    createStockCategoryTab,
                                                    createHappinessFinancesCategoryTab,
                                                    createResearchCategoryTab,
                                                    createStatisticsCategoryTab,
                                                    createMilitaryCategoryTab,
                                                    createWarehousesTab,
                                                    createMerchantTab,
                                                    createTradeGuildTab,
                                                    createTradeLogTab,
                                                    createHappinessOverviewTab,
                                                    createHappinessNeedsTab,
                                                    createHappinessDesiresTab,
                                                    createTaxesTab,
                                                    createResearchOverviewTab,
                                                    createResearchBuildingsTab,
                                                    createResearchFinancesTab,
                                                    createResearchPopulationTab,
                                                    createResearchMilitaryTab,
                                                    createInfluencesTab,
                                                    createTownInfoTab,
                                                    createBuildingsTab,
                                                    createMilitaryOverviewTab,
                                                    createMilitaryBuildingsTab,
                                                    createMilitarySuppliesTab};
    for (const auto& make : tabs) {
        ids.insert(make().getId());
    }
    return ids;
}

void collectViewIds(const tinyxml2::XMLElement* element, std::vector<std::string>& out)
{
    for (; element; element = element->NextSiblingElement()) {
        const std::string name = element->Name();
        if (name == "ui-view-opened" || name == "ui-view-closed" || name == "ui-button-pressed") {
            const char* id = element->Attribute("id");
            out.push_back(id ? id : "");
        }
        collectViewIds(element->FirstChildElement(), out);
    }
}

} // namespace

TEST(TutorialViewIds, EveryViewATutorialWaitsForIsOneTheGameOpens)
{
    const std::set<std::string> known = viewIds();
    int waits = 0;
    for (int mission = 1; mission <= 6; ++mission) {
        const std::string path = std::string(VH_RESOURCE_DIR) + "/data/quests/tutorial_campaign_mission0" +
                                 std::to_string(mission) + ".xml";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
        std::vector<std::string> ids;
        collectViewIds(document.RootElement(), ids);
        for (const std::string& id : ids) {
            EXPECT_EQ(known.count(id), 1u) << "mission " << mission << " waits for \"" << id << "\"";
        }
        waits += int(ids.size());
    }
    // The missions teach the interface: most of them wait for a view.
    EXPECT_GE(waits, 5);
}
