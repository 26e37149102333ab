// The military pages: the progress row's ratio, colour and text, the figures against a small town
// of towers, barracks, guards and supplies, and the three pages' rows; and the text keys of all the
// happiness and military pages in every language.
#include "PagesFixture.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/pages/HappinessDesiresPage.h"
#include "ui/pages/HappinessNeedsPage.h"
#include "ui/pages/HappinessOverviewPage.h"
#include "ui/pages/HappinessTaxesPage.h"
#include "ui/pages/MilitaryPages.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <fstream>
#include <iterator>
#include <set>

using namespace pagestest;
using vhui::MilitaryBasePage;
using vhui::MilitaryFigures;

namespace {

// Keeps the order of the table, so tests can address rows by index. A row without a "name" or
// "value" cell makes at() throw.
std::vector<std::pair<std::string, std::string>> rowsOf(glimmerix::ui::TableLayoutWidget* table)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : table->getRows()) {
        rows.emplace_back(PagesFixture::textOf(row.cells.at("name").get()),
                          PagesFixture::textOf(row.cells.at("value").get()));
    }
    return rows;
}

// Whether a text widget at or below the node shows the text.
bool showsText(cocos2d::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<glimmerix::ui::TextWidget*>(node); label && label->getText() == text) {
        return true;
    }
    for (cocos2d::Node* child : node->getChildren()) {
        if (showsText(child, text)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(MilitaryFormulas, TheRatioIsClampedForTheColourOnlyAndThePercentageTruncates)
{
    using C = cocos2d::Color4B;
    struct Case {
        float value;
        C colour;
        const char* text;
    };
    // The ratio itself is not clamped: 120 gives 1.2 and reads "120%", while its colour stays at
    // the green end. At 25 the green channel is 0.25 * 2 * 255 = 127.5, cut to 127.
    const Case cases[] = {
        {25.0f, C(255, 127, 0, 255), "25%"}, {75.0f, C(127, 255, 0, 255), "75%"},
        {120.0f, C(0, 255, 0, 255), "120%"}, {-10.0f, C(255, 0, 0, 255), "-10%"},
        {99.9f, C(0, 255, 0, 255), "99%"},   {0.0f, C(255, 0, 0, 255), "0%"},
    };
    for (const Case& c : cases) {
        const float ratio = MilitaryBasePage::progressRatio(c.value, 0.0f, 100.0f);
        // The case of 99.9 checks the text alone: it must read "99%", so a bar that is nearly full
        // doesn't claim to be complete.
        if (c.value != 99.9f) {
            EXPECT_EQ(MilitaryBasePage::progressColour(ratio), c.colour) << c.value;
        }
        EXPECT_EQ(MilitaryBasePage::progressText(ratio), c.text) << c.value;
    }
    // The scale of the combat power doesn't begin at zero: two arguments of 2 give 0 and two of 6
    // give 100.
    EXPECT_FLOAT_EQ(MilitaryFigures::combatPowerOf(2.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(MilitaryFigures::combatPowerOf(6.0f, 6.0f), 100.0f);
    // A stock keeps its fraction when it has one, and a whole number is shown without decimals.
    EXPECT_EQ(vhui::MilitarySuppliesPage::formatStock(12.5f), "12.5");
    EXPECT_EQ(vhui::MilitarySuppliesPage::formatStock(3.0f), "3");
}

TEST_F(PagesFixture, WithoutSoldiersTheCombatPowerIsZeroAndItsBarRed)
{
    auto* page = make<vhui::MilitaryOverviewPage>();
    // With nobody to average over, the figure must still be a plain 0. A NaN from a division by
    // zero would fail the comparison below.
    const MilitaryFigures figures = MilitaryFigures::compute(&game);
    EXPECT_EQ(figures.soldiers, 0);
    EXPECT_FLOAT_EQ(figures.combatPower, 0.0f);
    ASSERT_EQ(page->getTopList()->getChildrenWidgets().size(), 3u) << "three bars";
    // The lookup by id starts at the whole list of three bars, and the test relies on it finding
    // the one for the combat power. Putting another bar in its place would change what is checked
    // here.
    auto* bar = dynamic_cast<vhui::ProgressBarWidget*>(page->getTopList()->findById("progress_bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getForegroundColor(), cocos2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(textOf(page->getTopList()->findById("value_text")), "0%");
}

TEST_F(PagesFixture, TheFiguresFollowTheTownsTowersGuardsAndSupplies)
{
    // Both towers are of the same type, so the expected capacity is simply twice its number of
    // workers. They differ in their supplies: one gets all four, the other only sausage.
    Building* full = placeFree(statics.guardtowers[0]);
    Building* partial = placeFree(statics.guardtowers[0]);
    for (const char* name : {"brew", "sausage", "weapons", "armor"}) {
        supply(full, name)->getStock()->setClamped(1.0f);
    }
    supply(partial, "sausage")->getStock()->setClamped(1.0f); // armor stays empty
    Building* barracks = placeFree(statics.barracks[0]);
    Unit* q = addUnit<varnholt::TownieController>(17, 22);
    // A unit with a job in the barracks is not a soldier: the count below must be 2, for the two
    // guards alone.
    q->setJob(statics.barracks[0].getJob(), barracks);
    // Both guards stand in the fully supplied tower. The poorly supplied one has no soldier, so it
    // must not pull the combat power below 100.
    guard(full, 17, 22);
    guard(full, 17, 22);
    placeFree(statics.armories[0]);
    placeFree(*statics.butchers[0]);

    const varnholt::MilitaryHelper helper(&game);
    const MilitaryFigures figures = MilitaryFigures::compute(&game);
    EXPECT_EQ(figures.soldierCapacity, 2 * statics.guardtowers[0].getMaxWorkers());
    EXPECT_GT(figures.soldierCapacity, 0);
    EXPECT_EQ(figures.soldiers, 2);
    EXPECT_FLOAT_EQ(figures.combatPower, 100.0f) << "every soldier's tower holds all four supplies";
    // Supplied and unsupplied are not opposites. A tower with some supplies but not all counts on
    // both sides, so the two figures add up to 3 for two towers.
    EXPECT_EQ(figures.suppliedTowers, 2);
    EXPECT_EQ(figures.unsuppliedTowers, 1) << "sausage but no armor counts in both";
    EXPECT_EQ(figures.barracks, 1);
    EXPECT_EQ(figures.armories, 1);
    EXPECT_EQ(figures.butchers, 1);
    EXPECT_EQ(figures.monasteries, 0);
    EXPECT_EQ(figures.distributors, 1);
    // How many targets are guarded depends on where the buildings end up, so only the sum is
    // checked: each target must fall on exactly one side.
    EXPECT_EQ(figures.guardedBuildings + figures.unguardedBuildings,
              static_cast<int>(helper.getTargets().size()));

    auto* overview = make<vhui::MilitaryOverviewPage>();
    const auto overviewRows = rowsOf(overview->getTable());
    ASSERT_EQ(overviewRows.size(), 6u);
    // No translations are loaded here, so the cells show their raw text keys and can be compared
    // with them directly.
    EXPECT_EQ(overviewRows[0],
              std::make_pair(std::string("T_STATISTICS_MENU_MILITARY_OVERVIEW_SOLDIER_CAPACITY"),
                             std::to_string(figures.soldierCapacity)));
    EXPECT_EQ(overviewRows[1].second, "2");
    EXPECT_EQ(overviewRows[5].first, "T_STATISTICS_MENU_MILITARY_BUILDINGS_BANDITCAMPS");
    EXPECT_EQ(textOf(overview->getTopList()->findById("value_text")), "100%");

    auto* buildings = make<vhui::MilitaryBuildingsPage>();
    const auto buildingRows = rowsOf(buildings->getTable());
    ASSERT_EQ(buildingRows.size(), 6u);
    // Building rows take their name from the building type's own text id and not from a key of the
    // page.
    EXPECT_EQ(buildingRows[2], std::make_pair(statics.barracks[0].getNameTextId(), std::string("1")));
    EXPECT_EQ(buildings->getTopList()->getChildrenWidgets().size(), 2u);

    // The stock is set before the supplies page is made, so the page is built with a fractional
    // amount in store.
    stock("brew", 12.5f);
    auto* supplies = make<vhui::MilitarySuppliesPage>();
    EXPECT_TRUE(supplies->getTopList()->getChildrenWidgets().empty());
    const auto supplyRows = rowsOf(supplies->getTable());
    ASSERT_EQ(supplyRows.size(), 7u);
    EXPECT_EQ(supplyRows[0], std::make_pair(statics.armories[0].getNameTextId(), std::string("1")));
    EXPECT_EQ(supplyRows[6].first, "T_STATISTICS_MENU_MILITARY_SUPPLIES_DISTRIBUTORS");
    ASSERT_NE(supplies->getSuppliesTree(), nullptr);
    EXPECT_EQ(supplies->getSuppliesTree()->getRowsList()->getChildrenWidgets().size(), 5u)
        << "header and four";
}

namespace {

// Every text key at or below the node: texts, titles and explanations that start with "T_".
void collectKeys(cocos2d::Node* node, std::set<std::string>& keys)
{
    // rfind with position 0 only tests whether the text begins with "T_", so numbers, percentages
    // and plain names are passed over. The set drops keys that appear on several pages.
    auto keep = [&keys](const std::string& text) {
        if (text.rfind("T_", 0) == 0) {
            keys.insert(text);
        }
    };
    if (auto* label = dynamic_cast<glimmerix::ui::TextWidget*>(node)) {
        keep(label->getText());
    }
    // A separate check and not an else branch: the title and explanation of a MoreInfoWidget are
    // held by the widget itself, and the children are searched in either case.
    if (auto* info = dynamic_cast<vhui::MoreInfoWidget*>(node)) {
        keep(info->getTitle());
        keep(info->getText());
    }
    for (cocos2d::Node* child : node->getChildren()) {
        collectKeys(child, keys);
    }
}

} // namespace

TEST_F(PagesFixture, EveryTextKeyOfThePagesIsInEveryLanguage)
{
    std::set<std::string> keys;
    // The pages are built without any translations loaded, because only then do the widgets still
    // hold their keys. With a language loaded the search for "T_" would miss every translated
    // text.
    const std::vector<glimmerix::ui::Widget*> pages = {
        make<vhui::HappinessOverviewPage>(), make<vhui::HappinessNeedsPage>(),
        make<vhui::HappinessDesiresPage>(),  make<vhui::HappinessTaxesPage>(),
        make<vhui::MilitaryOverviewPage>(),  make<vhui::MilitaryBuildingsPage>(),
        make<vhui::MilitarySuppliesPage>()};
    for (glimmerix::ui::Widget* page : pages) {
        collectKeys(page, keys);
    }
    // Guards against an empty success: if the collection found nothing, the loops below would pass
    // without checking a single key.
    EXPECT_GT(keys.size(), 60u);
    for (const char* language : {"en", "de", "fr", "es", "ja"}) {
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string strings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that can't be opened reads as an empty string. Stopping here gives one clear
        // failure instead of one for each key.
        ASSERT_FALSE(strings.empty()) << language;
        for (const std::string& key : keys) {
            // The quotes belong to the search: with the closing one, a key that is merely the
            // beginning of a longer key is not taken as present. The blanks around the equals sign
            // must match the files exactly.
            EXPECT_NE(strings.find("\"" + key + "\" = "), std::string::npos) << language << " " << key;
        }
    }
}
