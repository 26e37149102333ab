// The build menu's building pages on the "starter" map, drawn with a GL context at two window
// sizes in every language: the costs of every building the menu offers stand inside the page and
// inside the build button that carries them, three in the lower row and the rest in the row above.
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "tests/ui/buildmenu/SizedStarterMapGlTest.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using vhui::BuildMenuBuildingPage;
using vhui::window::PageContentTabbedWidget;
using vhui::window::WindowBaseWidget;

// Opens the build menu in five languages, one after the other, and measures where the cost widgets
// of each building page end up on screen. The fixture adds a rectangle test to the map and window
// set up by its base class; the test body collects the tab paths first, then opens each path, lets
// a frame lay it out, and compares world bounds of costs, page and build button. Bounds are read
// only after frame(), since a newly opened page has to be laid out first. The suite runs once for
// each window size in the parameter list.
class BuildPageCostsGlTest : public vhtest::SizedStarterMapGlTest {
protected:
    // Allows half a unit on each side, so that rounding in the layout doesn't count as leaving.
    // With an outer range of 0 to 100, an inner range of -0.4 to 100.3 passes and one ending at
    // 100.6 fails.
    static bool inside(const cocos2d::Rect& inner, const cocos2d::Rect& outer)
    {
        return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
               inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
    }
};

TEST_P(BuildPageCostsGlTest, EveryBuildingsCostsStayInsideItsPage)
{
    qvutil::LanguageParserOSXStrings parser;
    // Both counters are checked after the loops: without them the test would also pass if no
    // building page was ever reached.
    int pages = 0;
    std::size_t mostCosts = 0;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        ui->toggleBuildMenu();
        auto* window = dynamic_cast<WindowBaseWidget*>(ui->getBuildMenu());
        ASSERT_NE(window, nullptr) << language;
        frame();
        // Ids are copied into strings here because the second loop switches pages with
        // openTabPath, and must not depend on the tabs or entries of a page it has left.
        std::vector<std::pair<std::string, std::string>> paths;
        for (const vhui::window::Tab& category : window->getTabBar()->getTabs()) {
            ASSERT_TRUE(window->openTabPath({category.getId()}));
            frame();
            auto* list = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
            ASSERT_NE(list, nullptr) << category.getId();
            for (const auto& entry : list->getEntries()) {
                paths.emplace_back(category.getId(), entry.first.getId());
            }
        }
        for (const auto& [category, entry] : paths) {
            SCOPED_TRACE(std::string(language) + " " + category + "/" + entry);
            ASSERT_TRUE(window->openTabPath({category, entry}));
            frame();
            auto* list = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
            ASSERT_NE(list, nullptr);
            auto* page = dynamic_cast<BuildMenuBuildingPage*>(list->getCurrentPage());
            if (!page) {
                continue; // a group of fields or decorations: its page shows no costs
            }
            ++pages;
            auto* lower = dynamic_cast<glimmerix::ui::LinearLayoutWidget*>(
                page->findById(BuildMenuBuildingPage::CostLowerRowId));
            auto* upper = dynamic_cast<glimmerix::ui::LinearLayoutWidget*>(
                page->findById(BuildMenuBuildingPage::CostUpperRowId));
            ASSERT_NE(lower, nullptr);
            ASSERT_NE(upper, nullptr);
            ASSERT_NE(page->getBuildButton(), nullptr);
            const cocos2d::Rect shown = page->getWorldBounds();
            const cocos2d::Rect button = page->getBuildButton()->getWorldBounds();
            const auto& below = lower->getChildrenWidgets();
            const auto& above = upper->getChildrenWidgets();
            // The lower row fills first: two costs stand as 2 and 0, three as 3 and 0, four as 3
            // and 1. A cost above while fewer than three stand below is an error.
            EXPECT_LE(below.size(), 3u);
            EXPECT_TRUE(above.empty() || below.size() == 3u);
            mostCosts = std::max(mostCosts, below.size() + above.size());
            for (const auto* row : {&below, &above}) {
                for (const auto& cost : *row) {
                    const cocos2d::Rect at = cost->getWorldBounds();
                    EXPECT_GT(at.size.width, 0.0f);
                    EXPECT_TRUE(inside(at, shown)) << "a cost leaves the page";
                    EXPECT_TRUE(inside(at, button)) << "a cost leaves the build button";
                }
            }
            // The rows stand one above the other.
            if (!above.empty()) {
                // In cocos2d y grows upwards, so the upper row's bottom edge must be at or over
                // the lower row's top edge.
                EXPECT_GE(above.front()->getWorldBounds().getMinY(),
                          below.front()->getWorldBounds().getMaxY());
            }
        }
        // The menu is closed before the texts are cleared; the next pass loads its language first
        // and then opens the menu again.
        ui->toggleBuildMenu();
        frame();
        qvutil::Localization::clear();
    }
    // A total over the five languages, averaging at least 20 building pages in each.
    EXPECT_GE(pages, 5 * 20);
    // The widest class fills both rows.
    EXPECT_GE(mostCosts, 4u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuildPageCostsGlTest, vhtest::windowSizes(), vhtest::windowSizeName);

} // namespace
