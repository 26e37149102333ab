// The happiness and finance pages: the colour ramps and image numbers, the rows of the base page,
// the tax slider from its step to both listening pages, the tax estimate, the counts of
// treasuries, tax collectors and wells, and the needs and desires rows.
#include "PagesFixture.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Economy.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/pages/HappinessDesiresPage.h"
#include "ui/pages/HappinessNeedsPage.h"
#include "ui/pages/HappinessOverviewPage.h"
#include "ui/pages/HappinessTaxesPage.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/MoreInfoWidget.h"

using namespace pagestest;
using vhui::HappinessBasePage;
using vhui::HappinessOverviewPage;
using vhui::HappinessTaxesPage;

namespace {

using C = cocos2d::Color4B;

// A missing row, or a row without a value text, yields "<no row>" instead of a null dereference,
// so a wrong id fails one comparison with a readable text and the rest of the run goes on.
std::string valueTextOf(HappinessBasePage* page, const std::string& id)
{
    HappinessBasePage::RowEntrySliderProgressWidget* row = page->findRow(id);
    return row && row->valueText ? row->valueText->getText() : "<no row>";
}

// Gives the image name the icon holds at this moment, with the same "<no row>" fallback as
// valueTextOf for a missing row or icon.
std::string iconOf(HappinessBasePage* page, const std::string& id)
{
    HappinessBasePage::RowEntrySliderProgressWidget* row = page->findRow(id);
    return row && row->icon ? row->icon->getImage() : "<no row>";
}

} // namespace

TEST(HappinessFormulas, RampsClampTheirArgumentAndTruncateTheirChannels)
{
    struct Case {
        float x;
        C ryg;
        C rygcb;
    };
    // The first ramp is halfway from red to yellow at 0.25: 0.25 * 2 * 255 = 127.5, which must
    // come out as 127. The second ramp has its five colours at 0, 0.25, 0.5, 0.75 and 1, so the
    // same inputs hit each of them exactly. The inputs -0.5 and 1.2 must repeat the end colours.
    const Case cases[] = {
        {-0.5f, C(255, 0, 0, 255), C(255, 0, 0, 255)},     {0.0f, C(255, 0, 0, 255), C(255, 0, 0, 255)},
        {0.25f, C(255, 127, 0, 255), C(255, 255, 0, 255)}, {0.5f, C(255, 255, 0, 255), C(0, 255, 0, 255)},
        {0.75f, C(127, 255, 0, 255), C(0, 255, 255, 255)}, {1.0f, C(0, 255, 0, 255), C(0, 0, 255, 255)},
        {1.2f, C(0, 255, 0, 255), C(0, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vhui::rampRedYellowGreen(c.x), c.ryg) << c.x;
        EXPECT_EQ(vhui::rampRedYellowGreenCyanBlue(c.x), c.rygcb) << c.x;
    }
}

TEST(HappinessFormulas, PercentTextsAndImageNumbers)
{
    // The text is neither capped at 100% nor cut off at zero: 2.0 reads "200%" and a negative
    // value keeps its sign.
    const std::pair<float, const char*> percents[] = {
        {0.0f, "0%"}, {1.0f, "100%"}, {2.0f, "200%"}, {-0.5f, "-50%"}};
    for (const auto& [value, text] : percents) {
        EXPECT_EQ(vhui::percentText(value), text);
    }
    // The numbers move in steps of one half over a range of 0 to 2, but not in the same direction.
    // Tax icons count up with the rate, and 0.9 must give 2, although 0.9 * 2 = 1.8 would truncate
    // to 1. Happiness pictures count down, so 2.0 gives 00 and 0.0 gives 04; there 0.3 must give
    // 04, although 4 - 0.6 = 3.4 would round to 3. The rate -1 must stay at picture 0.
    const std::pair<std::string, std::string> images[] = {
        {HappinessOverviewPage::overviewHappinessBarImage(1.0f), "progress_bar_happiness_overview_l_02.png"},
        {HappinessOverviewPage::overviewHappinessBarImage(2.0f), "progress_bar_happiness_overview_l_00.png"},
        {HappinessOverviewPage::overviewHappinessBarImage(0.3f), "progress_bar_happiness_overview_l_04.png"},
        {HappinessOverviewPage::taxRateIcon(0.5f), "icon_happiness_taxes_1.png"},
        {HappinessOverviewPage::taxRateIcon(2.0f), "icon_happiness_taxes_4.png"},
        {HappinessOverviewPage::taxRateIcon(-1.0f), "icon_happiness_taxes_0.png"},
        {HappinessTaxesPage::taxRateBigIcon(0.9f), "icon_happiness_taxes_big_2.png"},
        {HappinessTaxesPage::happinessOverviewIcon(2.0f), "satisfaction_icon_happiness_overview_00.png"},
        {HappinessTaxesPage::happinessOverviewIcon(0.0f), "satisfaction_icon_happiness_overview_04.png"},
    };
    for (const auto& [got, expected] : images) {
        EXPECT_EQ(got, expected);
    }
}

// Red stays at 255 while green falls from 255 to 0. The middle expects a green of 128, not the 127
// of the ramps above, so this colour can't simply be replaced by a ramp call.
TEST(HappinessFormulas, StrikeChanceColourRunsFromYellowToRedAndStaysRedAbove)
{
    EXPECT_EQ(HappinessTaxesPage::strikeChanceColour(0.0f), C(255, 255, 0, 255));
    EXPECT_EQ(HappinessTaxesPage::strikeChanceColour(0.5f), C(255, 128, 0, 255));
    EXPECT_EQ(HappinessTaxesPage::strikeChanceColour(1.0f), C(255, 0, 0, 255));
    // A strike-chance modifier above 1 gives ratios above 1: the green channel must not wrap.
    EXPECT_EQ(HappinessTaxesPage::strikeChanceColour(1.6f), C(255, 0, 0, 255));
}

// Dereferences the economy without a check, so the fixture's game must have one before a test body
// runs. The pages made by the tests read this same economy, which is why a rate set here shows up
// in their rows.
struct HappinessPagesTest : PagesFixture {
    game::eco::Economy& economy() { return *game.getEconomy(); }
};

TEST_F(HappinessPagesTest, RowsRefuseAUsedIdAndHeaderRowsUseTheLargerBoxAndStyle)
{
    auto* page = make<HappinessOverviewPage>();
    HappinessBasePage::RowSpec spec;
    // The spec is complete apart from its id, which the page already uses, so the refusal points
    // to the duplicate. An id no row has makes updateRow return false as well.
    spec.id = "needs";
    spec.icon = HappinessBasePage::makeConstantIcon("x.png");
    spec.value = [] { return 0.5f; };
    spec.colour = vhui::rampRedYellowGreen;
    EXPECT_FALSE(page->addRow(spec)) << "the overview has a needs row";
    EXPECT_FALSE(page->updateRow("nothing"));

    ASSERT_EQ(page->getHeaderTable()->getRows().size(), 1u);
    ASSERT_EQ(page->getBodyTable()->getRows().size(), 4u);
    // The cell map is read with at(), which throws if a row has no "icon" cell. The static_cast
    // relies on that cell being a FrameWidget, so a change of the icon cell's type has to be made
    // here too.
    auto boxOf = [](const glimmerix::ui::TableLayoutWidget::Row& row) {
        return static_cast<glimmerix::ui::FrameWidget*>(row.cells.at("icon").get())->getMinSize();
    };
    EXPECT_EQ(boxOf(page->getHeaderTable()->getRows()[0]), cocos2d::Size(72, 72));
    EXPECT_EQ(boxOf(page->getBodyTable()->getRows()[0]), cocos2d::Size(60, 60));
    // Widget ids are built from the row id: "row_entry_" goes in front of it for the row,
    // "_progress_bar" behind it for the bar.
    EXPECT_EQ(page->getHeaderTable()->getRows()[0].rowWidget->getId(), "row_entry_total_happiness");
    EXPECT_NE(page->findById("total_happiness_progress_bar"), nullptr);
    EXPECT_NE(page->findById("productivity_progress_bar"), nullptr);
}

// The tax rate runs from 0 to 2 but a bar from 0 to 1, so the bar shows rate / 2 while the text
// shows the rate itself: 2.0 fills the bar to 1.0 and reads "200%".
TEST_F(HappinessPagesTest, ValuesAtTheEndsOfTheRangeGiveEmptyAndFullBars)
{
    economy().setTaxRate(0.0f);
    auto* overview = make<HappinessOverviewPage>();
    HappinessBasePage::RowEntrySliderProgressWidget* tax = overview->findRow("tax_rate");
    EXPECT_FLOAT_EQ(tax->bar->getProgress(), 0.0f);
    EXPECT_EQ(tax->valueText->getText(), "0%");
    economy().setTaxRate(2.0f);
    // Setting the rate on the economy doesn't touch a page that is already built, so the refresh
    // has to be called. The row pointer fetched before it is used again afterwards: a refresh must
    // update the row in place, not build a new one.
    overview->refreshTaxDependentRows();
    EXPECT_FLOAT_EQ(tax->bar->getProgress(), 1.0f);
    EXPECT_EQ(tax->valueText->getText(), "200%");
    EXPECT_EQ(iconOf(overview, "tax_rate"), "icon_happiness_taxes_4.png");
}

TEST_F(HappinessPagesTest, ASliderStepWritesTheRateAndBothListeningPagesFollowTheRecomputedEconomy)
{
    economy().setTaxRate(0.5f);
    auto* overview = make<HappinessOverviewPage>();
    auto* taxes = make<HappinessTaxesPage>();
    vhui::SliderWidget* slider = taxes->findRow("tax_rate")->slider;
    ASSERT_NE(slider, nullptr);
    // The id is what ties the slider to its listeners. The overview page has no pointer to this
    // slider and recognises its changes by TaxRateSliderId alone.
    EXPECT_EQ(slider->getId(), vhui::TaxRateSliderId);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);

    // Listeners see the economy's new values: the handler ran before the registry told them.
    std::vector<float> productivitySeen;
    struct Spy : vhui::SliderChangeListener {
        std::function<void()> onChange;
        // Ignores the values passed in and lets onChange read the economy at the moment of the
        // notification. If listeners were told before the economy was recomputed, the last figure
        // recorded would still belong to the step before.
        void onSliderChanged(const std::string&, vhui::SliderWidget*, float, float) override { onChange(); }
    } spy;
    spy.onChange = [&] { productivitySeen.push_back(economy().getProductivity()); };
    spy.listenTo(vhui::TaxRateSliderId);

    // One step is 0.01, so 100 steps lead from 0.5 to 1.5. The small float errors of the steps add
    // up, hence the tolerance on the rate, but the text must still read "150%". Each step must
    // also notify exactly once, which the 100 recorded values show.
    for (int i = 0; i < 100; ++i) {
        slider->increase(0);
    }
    EXPECT_NEAR(economy().getTaxRate(), 1.5f, 1e-4f);
    EXPECT_EQ(valueTextOf(taxes, "tax_rate"), "150%");
    EXPECT_EQ(valueTextOf(overview, "tax_rate"), "150%");
    ASSERT_EQ(productivitySeen.size(), 100u);
    EXPECT_FLOAT_EQ(productivitySeen.back(), economy().getProductivity());
    // The expected texts come from the economy and not from fixed numbers, so a rebalanced
    // productivity or strike formula leaves this test alone, while a row that wasn't refreshed
    // still fails it.
    const std::string productivity = vhui::percentText(economy().getProductivity());
    EXPECT_EQ(valueTextOf(taxes, "productivity"), productivity);
    EXPECT_EQ(valueTextOf(overview, "productivity"), productivity);
    EXPECT_EQ(valueTextOf(taxes, "strike_chance"), vhui::percentText(economy().getStrikeChance()));
    EXPECT_EQ(valueTextOf(overview, "total_happiness"), vhui::percentText(economy().getHappinessClamped()));
    EXPECT_EQ(iconOf(taxes, "tax_rate"), "icon_happiness_taxes_big_3.png");

    // Both ends, clamped.
    slider->setProgress(1.0f);
    // The step goes beyond the end of the slider: it must stay at 2.0 rather than reach 2.01, and
    // the end value must still arrive in the economy and on the pages. The lower end is checked in
    // the same way.
    slider->increase(0);
    EXPECT_FLOAT_EQ(economy().getTaxRate(), 2.0f);
    EXPECT_EQ(valueTextOf(overview, "tax_rate"), "200%");
    slider->setProgress(0.0f);
    slider->decrease(0);
    EXPECT_FLOAT_EQ(economy().getTaxRate(), 0.0f);
    EXPECT_EQ(valueTextOf(taxes, "tax_rate"), "0%");
}

TEST_F(HappinessPagesTest, OtherSliderIdsChangeNothing)
{
    economy().setTaxRate(0.5f);
    auto* overview = make<HappinessOverviewPage>();
    auto* taxes = make<HappinessTaxesPage>();
    // The pages now show a stale 50%. A handler that reacted to a foreign id would refresh its
    // rows to 100% and so give itself away.
    economy().setTaxRate(1.0f); // behind the pages' backs
    for (const char* id : {"tax_rate_slider_2", "tax_rate", "volumeMusic", ""}) {
        // The slider pointer is null, so a handler must decide by the id and can't rely on the
        // widget. The list holds near misses: the row's own id "tax_rate", a longer id and an
        // empty one.
        overview->onSliderChanged(id, nullptr, 0.5f, 1.0f);
        taxes->onSliderChanged(id, nullptr, 0.5f, 1.0f);
    }
    EXPECT_EQ(valueTextOf(overview, "tax_rate"), "50%");
    EXPECT_EQ(valueTextOf(taxes, "tax_rate"), "50%");
    // The counter-check: with the right id the same call does refresh the page, so the 50% above
    // was kept because of the ids and not because the handler does nothing.
    overview->onSliderChanged(vhui::TaxRateSliderId, nullptr, 0.5f, 1.0f);
    EXPECT_EQ(valueTextOf(overview, "tax_rate"), "100%");
}

// The slider's position and the row's value normally agree. Replacing the value function with a
// constant pulls them apart, so the test can tell which of the two each widget follows.
TEST_F(HappinessPagesTest, ASliderBeingMovedKeepsItsPlaceWhileItsIconAndTextFollow)
{
    economy().setTaxRate(0.5f);
    auto* taxes = make<HappinessTaxesPage>();
    HappinessBasePage::RowEntrySliderProgressWidget* row = taxes->findRow("tax_rate");
    // The row reads 1.8 during the slider's own change: the slider must not jump there.
    row->value = [] { return 1.8f; };
    row->slider->increase(0);
    // The slider keeps its own step, 0.5 + 0.01, while text and icon already follow the row's
    // value: 1.8 reads "180%", and 1.8 * 2 = 3.6 gives picture 4.
    EXPECT_NEAR(row->slider->getValue(), 0.51f, 1e-5f);
    EXPECT_EQ(row->valueText->getText(), "180%");
    EXPECT_EQ(row->icon->getImage(), "icon_happiness_taxes_big_4.png");
    // Outside a change the slider follows.
    taxes->updateRow("tax_rate");
    EXPECT_NEAR(row->slider->getValue(), 1.8f, 1e-5f);
}

TEST_F(HappinessPagesTest, TheEstimateAddsExactValuesPerResidenceTypeAndLevelTimesTheTaxFactor)
{
    // Without residences every cell is 0.
    economy().setTaxRate(1.0f);
    auto* empty = make<HappinessTaxesPage>();
    // The table has two residence types as rows and three levels as columns, both counted from 0,
    // so getCellText(1, 2) is the level 3 country home.
    for (int t = 0; t < 2; ++t) {
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(empty->getCellText(t, l)->getText(), "0");
        }
        EXPECT_EQ(empty->getRowSumText(t)->getText(), "0");
    }
    EXPECT_EQ(empty->getTotalText()->getText(), "0");

    // Town houses yielding 1/3 coin a second: 20 a minute each at tax factor 1. Country homes of
    // level 1, 2 and 3 yielding 0.4 a minute each: shown 0, 0 and 0 but summed to 1.
    auto& statics = this->statics;
    auto& town = *statics.residences[0];
    auto& homes = statics.countryHomes;
    // Tax factors belong to the building types, not to the houses placed from them, so the old
    // values are kept here and put back at the end.
    const float oldTown = town.getTaxFactor();
    std::vector<float> oldHomes;
    for (auto& home : homes) {
        oldHomes.push_back(home->getTaxFactor());
        home->setTaxFactor(0.4f / 60.0f);
    }
    town.setTaxFactor(1.0f / 3.0f);
    placeFree(town);
    placeFree(*homes[0]);
    placeFree(*homes[1]);
    placeFree(*homes[2]);
    // The page has to be made after the houses stand, because the refreshes further down only
    // scale the base already counted.
    auto* page = make<HappinessTaxesPage>();
    EXPECT_EQ(page->getCellText(0, 0)->getText(), "20");
    EXPECT_EQ(page->getCellText(1, 0)->getText(), "0");
    EXPECT_EQ(page->getCellText(1, 2)->getText(), "0");
    // The sum is 3 * 0.4 = 1.2 and shows 1, where adding up the displayed cells would give 0. The
    // total is 20 + 1.2 = 21.2 and shows 21.
    EXPECT_EQ(page->getRowSumText(1)->getText(), "1");
    EXPECT_EQ(page->getTotalText()->getText(), "21");

    // Doubling the rate doubles every estimate; the base is not recounted.
    economy().setTaxRate(2.0f);
    page->refreshTaxDependentRows();
    EXPECT_EQ(page->getCellText(0, 0)->getText(), "40");
    EXPECT_EQ(page->getRowSumText(1)->getText(), "2");
    economy().setTaxRate(0.0f);
    // Refreshing the estimate alone is enough to bring the table up to date, without going through
    // the other rows that depend on the tax.
    page->refreshTaxEstimation();
    EXPECT_EQ(page->getTotalText()->getText(), "0");

    // The checks above are EXPECTs, which don't leave the function when they fail, so these lines
    // are reached. An ASSERT added in between would return early and skip them.
    town.setTaxFactor(oldTown);
    for (size_t i = 0; i < homes.size(); ++i) {
        homes[i]->setTaxFactor(oldHomes[i]);
    }
}

TEST_F(HappinessPagesTest, TreasuriesAndTaxCollectorsAreCountedByTheCollectorClass)
{
    // Two different collector types are placed, and both must count as treasuries. Of the three
    // units only the one with a collector's job is a taxman; the jobless one and the tower guard
    // must be left out.
    Building* office = placeFree(statics.collectors[0]);
    placeFree(statics.collectors[1]);
    Unit* taxman = addUnit<varnholt::TownieController>(8, 8);
    taxman->setJob(statics.collectors[0].getJob(), office);
    addUnit<varnholt::TownieController>(9, 9); // no job
    Unit* guardUnit = guard(placeFree(statics.guardtowers[0]), 9, 9);
    // Without a job the guard would be just another jobless unit, and the case of a worker in a
    // different kind of building would go untested.
    ASSERT_NE(guardUnit->getJob(), nullptr);
    EXPECT_EQ(HappinessTaxesPage::countTreasuries(&game), 2);
    EXPECT_EQ(HappinessTaxesPage::countTaxmen(&game), 1);
    auto* page = make<HappinessTaxesPage>();
    auto* treasuries = page->findById("row_entry_treasuries");
    ASSERT_NE(treasuries, nullptr);
    EXPECT_NE(page->findById("row_entry_taxmen"), nullptr);
    EXPECT_NE(page->findById("row_entry_tax_estimation"), nullptr);
}

TEST_F(HappinessPagesTest, TheNeedsPageTakesWaterItsIconFromTheResourceAndCountsStocksAndWells)
{
    stock("fish", 2.9f);
    auto* page = make<vhui::HappinessNeedsPage>();
    // Three sources of pictures meet here: water uses the picture of its resource, food a
    // "satisfaction_icon_" name built with its id, and the header row "needs" a bar picture of its
    // own.
    EXPECT_EQ(iconOf(page, "water"), "res_water.png");
    EXPECT_EQ(iconOf(page, "food"), "satisfaction_icon_food.png");
    EXPECT_EQ(iconOf(page, "needs"), "progress_bar_happiness_needs_l.png");
    const auto& rows = page->getResourceRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->getRowId(), "row_entry_fish");
    EXPECT_EQ(rows[3]->getRowId(), "row_entry_" + statics.well.getNameTextId());
    const auto& tableRows = page->getResourceTable()->getRows();
    // A stock of 2.9 shows as 2: the count is truncated, so the page doesn't promise a unit that
    // isn't complete.
    EXPECT_EQ(textOf(tableRows[0].cells.at("res_count").get()), "2");
    EXPECT_EQ(textOf(tableRows[3].cells.at("res_count").get()), "0") << "no wells";

    placeFree(statics.well);
    // The page was built before the well was placed, so the static count is asked directly and not
    // the table.
    EXPECT_EQ(vhui::HappinessNeedsPage::countWells(&game), 1);
}

TEST_F(HappinessPagesTest, TheDesiresPageShowsEightDesiresInOrderAndCapsTheHeader)
{
    auto* page = make<vhui::HappinessDesiresPage>();
    const auto& rows = page->getRows();
    // The first row is the header, which makes nine rows for eight desires and is why the loop
    // starts at 1. Comparing whole vectors makes a changed order fail as well as a missing row.
    ASSERT_EQ(rows.size(), 9u);
    std::vector<std::string> ids;
    for (size_t i = 1; i < rows.size(); ++i) {
        ids.push_back(rows[i]->getRowId());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"row_entry_decay", "row_entry_deco", "row_entry_market",
                                             "row_entry_tavern_complete", "row_entry_entertainment",
                                             "row_entry_religion", "row_entry_cloths", "row_entry_jewelry"}));
    EXPECT_EQ(iconOf(page, "religion"), "satisfaction_icon_religion.png");
}

TEST_F(HappinessPagesTest, ASatisfactionRowNamesItsTextKeySoItsTooltipTitleIsTranslatedToo)
{
    // The row's tooltip wraps its title in a placeholder; a title already translated would show
    // there as "{Religion}".
    qvutil::Localization::addText("T_GAME_NEED_NAME_RELIGION", "Religion");
    auto* page = make<vhui::HappinessDesiresPage>();
    for (const auto& tableRow : page->getBodyTable()->getRows()) {
        // Table rows are matched by widget identity, since the title sits in a cell of the table
        // row and not in the widget that findRow returns. Finding the row ends the test, so FAIL
        // is reached only when no table row matched.
        if (tableRow.rowWidget.get() != page->findRow("religion")) {
            continue;
        }
        auto* info = dynamic_cast<vhui::MoreInfoWidget*>(tableRow.cells.at("name_progress").get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getTitle(), "T_GAME_NEED_NAME_RELIGION");
        return;
    }
    FAIL() << "no religion row in the desires table";
}

TEST_F(HappinessPagesTest, ASatisfactionTheEconomyLacksShowsItsNameAndZero)
{
    auto* page = make<vhui::HappinessDesiresPage>();
    page->addSatisfactionRow("no_such_desire");
    HappinessBasePage::RowEntrySliderProgressWidget* row = page->findRow("no_such_desire");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueText->getText(), "0%");
    // The new row must be the last one in the body table. With no satisfaction to take a name
    // from, the title is the bare id, and the tooltip key is built from the id in capitals.
    const auto& last = page->getBodyTable()->getRows().back();
    EXPECT_EQ(last.rowWidget.get(), row);
    auto* info = dynamic_cast<vhui::MoreInfoWidget*>(last.cells.at("name_progress").get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTitle(), "no_such_desire");
    EXPECT_EQ(info->getText(), "T_STATISTIC_MENU_NO_SUCH_DESIRE_TOOLTIP");
}
