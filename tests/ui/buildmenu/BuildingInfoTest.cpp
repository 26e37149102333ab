// The building-information rows: lock texts, storage rows with their full-stock style, production
// chains, the property rows of the game's own classes and their headings in every language, and the
// rows comparing a class with its next level; the job icons of the catalogue.
#include "ui/buildmenu/BuildingInfo.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/ProductionUnit.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"
#include "game/instance/Research.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/buildmenu/UpgradeComparisonRows.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/toolkit/TextStyles.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace vhui::buildinginfo;
using glimmerix::ui::TableLayoutWidget;
using glimmerix::ui::TextWidget;
using glimmerix::ui::Widget;

// Builds the table rows of the building information from real and made-up building classes and
// compares their texts, font styles and icons with expected values. The fixture loads the global
// buildings and the economy into a test game and provides an empty two-column table; a test has
// rows added to it and reads them back as plain strings through row() and rows(), which flatten
// the widgets in each cell. UpgradeRowsTest builds on this with two levels of one class. Texts and
// number separators are shared by the whole process, so TearDown resets them after each test.
class BuildingInfoTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        game.getTypes()->addPackage("global/buildings",
                                    varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        game::setupEconomy(game);
        table = vhui::makeWidget<TableLayoutWidget>();
        // The helpers find cells by these two column names, so a table that replaces this one in a
        // test needs the same pair.
        table->addColumn(TableLayoutWidget::Column("first"));
        table->addColumn(TableLayoutWidget::Column("second"));
    }
    void TearDown() override
    {
        // A test may have installed a handler that was given a pointer to its own local catalogue.
        // That catalogue is gone once the test body ends, so the handler is dropped before the
        // rest of the teardown.
        game.setResearchHandler(nullptr);
        qvutil::Localization::clear();
        // Comes after the texts are cleared: the formatter reads its separators from them, and
        // loading again removes those a test had added.
        glimmerix::NumberFormatter::getInstance()->loadSeparators();
        WindowTest::TearDown();
    }
    game::map::BuildingClass* type(const std::string& id) { return game.getTypes()->findBuildingClass(id); }

    // Every text below the widget, depth first.
    static void texts(Widget* widget, std::vector<std::string>& out)
    {
        if (!widget) {
            return;
        }
        if (auto* text = dynamic_cast<TextWidget*>(widget)) {
            out.push_back(text->getText());
        }
        // A layout hands out its children through its own list, and the return keeps them from
        // being walked a second time by the loop for other widgets.
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                texts(child.get(), out);
            }
            return;
        }
        // Frames and other one-child widgets.
        for (const auto& child : widget->getChildWidgets()) {
            texts(child.get(), out);
        }
    }
    // The row's texts, first cell then second.
    std::vector<std::string> row(size_t index)
    {
        std::vector<std::string> out;
        // at() throws for an index past the last row, so a missing row shows up as a failed test
        // instead of a stray read.
        const auto& cells = table->getRows().at(index).cells;
        for (const char* id : {"first", "second"}) {
            auto it = cells.find(id);
            // A row may fill only one column. The missing cell adds nothing, which is why a
            // heading row reads back as a single text.
            if (it != cells.end()) {
                texts(it->second.get(), out);
            }
        }
        return out;
    }
    std::vector<std::vector<std::string>> rows()
    {
        std::vector<std::vector<std::string>> out;
        for (size_t i = 0; i < table->getRows().size(); ++i) {
            out.push_back(row(i));
        }
        return out;
    }

    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    gametest::TestGameInstance game;
    // Declared after the game and therefore destroyed before it, so the widgets are released while
    // the game still exists.
    glimmerix::ui::RefPtr<TableLayoutWidget> table;
};

TEST_F(BuildingInfoTest, LockTextsFollowTheKeyTablesThenListBuildingsAndResearchesInOrder)
{
    game::map::BuildingClass* mint = type("building_mint");
    ASSERT_NE(mint, nullptr);
    // Without required keys there is nothing to wait for, and the lock text is empty.
    mint->getRequiredKeys().clear();
    EXPECT_EQ(getLockText(&game, mint), "");

    game::Research first("r_first"), second("r_second");
    first.addUnlockKey("building_goldsmith_constructed");
    second.addUnlockKey("building_goldsmith_constructed");
    // The two researches sit under separate catalogue entries, "a" and "b", and their lines are
    // expected in that order, after the building's line.
    game::ResearchCatalogue catalogue{{"a", {&first}}, {"b", {&second}}};
    game.setResearchHandler(std::make_unique<gametest::TestResearchHandler>(&game, &catalogue));
    // Nothing in the test unlocks "no_such_key" or names it as something it gives, so it must add
    // no line to the text.
    mint->getRequiredKeys() = {"building_goldsmith_constructed", "no_such_key"};
    qvutil::Localization::addText("T_BUILDMENU_LOCKED_BUILDING", "Build:");
    qvutil::Localization::addText("T_BUILDMENU_LOCKED_RESEARCH", "Research:");
    const std::string text = getLockText(&game, mint);
    // No translation is loaded for the building's name, so its text key appears in the line as it
    // stands. Each line, the last included, ends with a line break.
    EXPECT_EQ(text, "Build: T_GAME_BUILDING_GOLDSMITH\nResearch: " + first.getName() +
                        "\nResearch: " + second.getName() + "\n");

    // One unlocked key empties the text, although "no_such_key" is still locked: only a key that
    // some building or research gives can produce a line.
    game.unlockKey("building_goldsmith_constructed");
    EXPECT_EQ(getLockText(&game, mint), "");

    // Disallowing the general key "buildings" locks the mint too, but a setting for the mint's own
    // key wins over it. Allowing "building_mint" lifts the lock while "buildings" stays
    // disallowed, and disallowing it brings the lock back.
    game.setKeyAllowed("buildings", false);
    EXPECT_EQ(getLockText(&game, mint), "T_GAME_REQUIREMENT_TEMPORARY_LOCKED");
    game.setKeyAllowed("building_mint", true);
    EXPECT_EQ(getLockText(&game, mint), "");
    game.setKeyAllowed("building_mint", false);
    EXPECT_EQ(getLockText(&game, mint), "T_GAME_REQUIREMENT_TEMPORARY_LOCKED");
    mint->getRequiredKeys().clear();
}

TEST_F(BuildingInfoTest, StockRowsShowTheWholeNumbersAndTheFullStyleOnlyWhenFull)
{
    qvutil::Localization::addText("T_GAME_TEXT_NRSEPERATOR", " ");
    qvutil::Localization::addText("T_GAME_TEXT_DECIMALSEPARATOR", ",");
    // The formatter keeps the separators it has loaded, so this call must follow the two addText
    // calls or the expected "1 000" would not come out.
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
    const auto& full = vhui::TextStyles::getInstance()->getStyle(16);
    const auto& normal = vhui::TextStyles::getInstance()->getStyle(9);
    const std::tuple<float, float, const char*, bool> cases[] = {
        {1000.0f, 1500.0f, "1 000 / 1 500", false},
        {1500.0f, 1500.0f, "1 500 / 1 500", true},
        {10.0f, 10.0f, "10 / 10", true},
        {9.0f, 10.0f, "9 / 10", false},
    };
    // Zero decimals, as the rows show whole numbers. addStockRow receives the amounts as finished
    // texts, not as numbers.
    auto format = [](float v) { return glimmerix::NumberFormatter::getInstance()->formatDecimal(v, 0); };
    for (const auto& [amount, capacity, shown, isFull] : cases) {
        // A new table for each case keeps the row under test at index 0.
        table = vhui::makeWidget<TableLayoutWidget>();
        table->addColumn(TableLayoutWidget::Column("first"));
        table->addColumn(TableLayoutWidget::Column("second"));
        addStockRow(table.get(), "res_wood.png", "Wood", format(amount), format(capacity));
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(row(0).back(), shown);
        auto* value = dynamic_cast<TextWidget*>(table->getRows()[0].cells.at("second").get());
        // Style 16 marks a full stock and style 9 any other: 1500 of 1500 gets the first, 9 of 10
        // the second.
        EXPECT_TRUE(value->getFontStyle() == (isFull ? full : normal)) << shown;
    }
    table = vhui::makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("first"));
    table->addColumn(TableLayoutWidget::Column("second"));
    // The text "inf" stands for a deposit without end and is shown as the infinity sign.
    addDepositRow(table.get(), "i.png", "Ore", "inf");
    EXPECT_EQ(row(0).back(), "\u221e");
}

TEST_F(BuildingInfoTest, AClassListsItsStockSlotsAsEmptyAndOnlyMinesTheirDeposits)
{
    game::map::BuildingClass* bakery = type("building_bakery");
    ASSERT_TRUE(hasListedSlots(bakery));
    addStorageRows(table.get(), bakery, &game);
    ASSERT_FALSE(table->getRows().empty());
    for (const auto& texts : rows()) {
        // rfind with position 0 can match only at the very start, so "0 / 50" passes while "10 /
        // 50" does not, even though it contains "0 / ".
        EXPECT_EQ(texts.back().rfind("0 / ", 0), 0u) << texts.back();
    }
    // Harvest slots of a class that is not a mine give no deposit rows, and are not listed.
    table = vhui::makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("first"));
    table->addColumn(TableLayoutWidget::Column("second"));
    addStorageRows(table.get(), type("cornfield_1x1"), &game);
    EXPECT_TRUE(table->getRows().empty());
    EXPECT_FALSE(hasListedSlots(type("cornfield_1x1")));
}

TEST_F(BuildingInfoTest, KindsGiveTheirFeatureRowsInTableOrder)
{
    struct Case {
        const char* id;
        std::vector<std::string> firstTexts;
    };
    const Case cases[] = {
        {"build_street", {"T_GAME_BUILDING_ROAD_DIRT", "105%"}},
        {"building_well", {"T_BUILDING_FEATURE_WELL"}},
        {"building_market", {"T_BUILDING_FEATURE_MARKET"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        table = vhui::makeWidget<TableLayoutWidget>();
        table->addColumn(TableLayoutWidget::Column("first"));
        table->addColumn(TableLayoutWidget::Column("second"));
        ASSERT_NE(type(c.id), nullptr);
        addPropertyRows(table.get(), type(c.id), nullptr, &game);
        bool found = false;
        for (const auto& texts : rows()) {
            // The row may stand anywhere in the list, but its texts must match completely, number
            // and order included. Only the street's rows are checked by position, further down.
            found |= texts == c.firstTexts;
        }
        EXPECT_TRUE(found);
    }
    table = vhui::makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("first"));
    table->addColumn(TableLayoutWidget::Column("second"));
    addPropertyRows(table.get(), type("build_street"), nullptr, &game);
    const auto all = rows();
    // An assertion, not an expectation, because the next lines index rows 1 and 2.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[1], (std::vector<std::string>{"T_GAME_BUILDING_ROAD_STONE", "110%"}));
    EXPECT_EQ(all[2], (std::vector<std::string>{"T_BUILDING_FEATURE_BRIDGE"}));
    EXPECT_EQ(getSatisfiedNeed(type("building_church"), &game), std::optional<std::string>("religion"));
    EXPECT_EQ(getSatisfiedNeed(game.getTypes()->findBuildingClass("building_fairground_x2"), &game),
              std::optional<std::string>("entertainment"));
    // The well has a feature row of its own but satisfies no need, so the result is an empty
    // optional, not an empty string.
    EXPECT_EQ(getSatisfiedNeed(type("building_well"), &game), std::nullopt);
}

// A building's page lists its properties one heading a row: "Comfort of decoration" stood among
// "Comfort of Religion" and the others. In every language with capitals, every heading of every
// class's list begins with one, and so does the name a comfort row gives.
TEST_F(BuildingInfoTest, EveryPropertyRowsHeadingAndTheNameOfAComfortBeginWithACapital)
{
    // ASCII, or a two-byte Latin-1 letter (capitals stand below U+00DF).
    auto capital = [](const std::string& text) {
        // The cast to unsigned char matters: bytes from 0x80 up could be negative as plain char,
        // which the comparisons and isupper can't take. An empty text becomes 0 and counts as no
        // capital.
        const auto first = text.empty() ? 0u : static_cast<unsigned char>(text[0]);
        // In UTF-8 "Ä" is C3 84 and passes, since 0x84 is below 0x9F; "ä" is C3 A4 and fails. The
        // limit itself, C3 9F, is the small letter "ß".
        return first < 0x80 ? std::isupper(first) != 0
                            : first == 0xC3 && text.size() > 1 && static_cast<unsigned char>(text[1]) < 0x9F;
    };
    // The resource root is a global setting; the old one is kept here and put back after the
    // loops.
    const std::string previousRoot = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // The classes of the data files too: the decorations among them.
    game.getTypes()->load("buildings/default.list");
    int headings = 0;
    int comforts = 0;
    for (const char* language : {"en", "de", "es", "fr"}) {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, "l10n", qvutil::Locale(language, ""));
        // The comfort rows' words round the name they give.
        const std::string comfort =
            qvutil::Localization::getTextRef("T_MOD_MAP_MODIFIER_BUILDING_SATISFACTION");
        // Splits the comfort text at its placeholder. A text such as "Comfort of {BUILDINGNAME}"
        // leaves "Comfort of " before it and nothing after it, and these two parts are how a
        // comfort row is recognised below.
        const std::size_t slot = comfort.find("{BUILDINGNAME}");
        ASSERT_NE(slot, std::string::npos) << language;
        const std::string before = comfort.substr(0, slot);
        const std::string after = comfort.substr(slot + std::string("{BUILDINGNAME}").size());
        for (game::map::BuildingClass* kind : game.getTypes()->getBuildingClasses()) {
            table = vhui::makeWidget<TableLayoutWidget>();
            table->addColumn(TableLayoutWidget::Column("first"));
            table->addColumn(TableLayoutWidget::Column("second"));
            addPropertyRows(table.get(), kind, nullptr, &game);
            for (const std::vector<std::string>& texts : rows()) {
                // The first text of a row is its heading, a text key or the text itself; a chain's
                // row begins with an amount.
                const std::string heading =
                    texts.empty() ? "" : qvutil::Localization::getTextRef(texts.front());
                // Amounts and signed changes have no capital to check, so a chain's row that
                // begins with "2" is passed over, as is a row without any text.
                if (heading.empty() || std::isdigit(static_cast<unsigned char>(heading[0])) ||
                    heading[0] == '+' || heading[0] == '-') {
                    continue;
                }
                ++headings;
                EXPECT_TRUE(capital(heading))
                    << language << ", " << kind->getId() << ": \"" << heading << "\"";
                // The heading must be longer than both parts together, so that they can't overlap
                // and the name has at least one character. For "Comfort of Religion" the check
                // then falls on the "R".
                if (heading.size() > before.size() + after.size() &&
                    heading.compare(0, before.size(), before) == 0 &&
                    heading.compare(heading.size() - after.size(), after.size(), after) == 0) {
                    ++comforts;
                    EXPECT_TRUE(capital(heading.substr(before.size())))
                        << language << ", " << kind->getId() << ": \"" << heading << "\"";
                }
            }
        }
    }
    qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    // Totals over the four languages: more than 200 headings and more than 20 comfort rows, so
    // that the loops can't pass by finding nothing.
    EXPECT_GT(headings, 4 * 50);
    EXPECT_GT(comforts, 4 * 5);
}

TEST_F(BuildingInfoTest, ChainsAddTheKindsSymbolsWithoutAmounts)
{
    for (const char* id : {"building_carpenter", "building_lumberjack"}) {
        SCOPED_TRACE(id);
        game::map::BuildingClass* kind = type(id);
        ASSERT_NE(kind, nullptr);
        ASSERT_FALSE(kind->getJobs().empty());
        ProductionChain chain;
        collectProductionChain(kind->getJobs().front(), kind, nullptr, &game, chain);
        // Icons and amounts are parallel lists, matched by index, and a symbol without an amount
        // still needs its entry.
        ASSERT_EQ(chain.inputIcons.size(), chain.inputAmounts.size());
        if (std::string(id) == "building_carpenter") {
            // Only the last four inputs are compared, because the chain may hold the job's own
            // inputs in front of the ones added for the carpenter.
            const std::vector<std::string> tail(chain.inputIcons.end() - 4, chain.inputIcons.end());
            EXPECT_EQ(tail, (std::vector<std::string>{"res_coins.png", "res_planks.png", "res_tools.png",
                                                      "res_stone.png"}));
            EXPECT_EQ(chain.outputIcons.back(), "info_icon_repair.png");
            // An amount of 0 keeps the lists in step for a symbol that carries no number.
            EXPECT_EQ(chain.outputAmounts.back(), 0u);
        } else {
            EXPECT_EQ(chain.inputIcons.back(), "info_icon_tree.png");
            EXPECT_EQ(chain.inputAmounts.back(), 0u);
        }
    }
    // Two wood give one plank. The same chain goes into four rows that differ only in their times.
    ProductionChain chain{{"res_wood.png"}, {2}, {"res_planks.png"}, {1}};
    addProductionChainRow(table.get(), chain, 12.0f);
    addProductionChainRow(table.get(), chain, 0.0f);
    addProductionChainComparisonRow(table.get(), chain, 10.0f, 14.0f);
    addProductionChainComparisonRow(table.get(), chain, 10.0f, 8.0f);
    EXPECT_EQ(row(0), (std::vector<std::string>{"2", "1", "12s"}));
    // A time of 0 leaves the time text out altogether, it does not show "0s".
    EXPECT_EQ(row(1), (std::vector<std::string>{"2", "1"}));
    // From 10 to 14 seconds the row adds "+4s"; from 10 to 8 it shows the current time alone.
    EXPECT_EQ(row(2), (std::vector<std::string>{"2", "1", "10s", "+4s"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"2", "1", "10s"}));
}

// ---- Upgrade comparison rows ----

TEST(UpgradeComparison, DurationsAndChangeStyles)
{
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours don't turn into days: 360000 seconds
    // read as 100 hours, with a third digit.
    const std::pair<std::uint64_t, const char*> durations[] = {{0, "00:00:00"},     {59, "00:00:59"},
                                                               {3725, "01:02:05"},  {7200, "02:00:00"},
                                                               {36000, "10:00:00"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(formatDuration(seconds), text) << seconds;
    }
    // Style 9 means no change, 12 a change for the better and 15 one for the worse. The sign alone
    // doesn't decide: -3 is style 15 where higher is better and style 12 where lower is better.
    const struct {
        std::int64_t change;
        bool higherIsBetter;
        int style;
    } styles[] = {{0, true, 9},   {0, false, 9},  {3, true, 12},
                  {-3, true, 15}, {3, false, 15}, {-3, false, 12}};
    for (const auto& c : styles) {
        EXPECT_EQ(changeStyle(c.change, c.higherIsBetter), c.style) << c.change << " " << c.higherIsBetter;
    }
}

TEST(UpgradeComparison, RepairCostsPairTheLevelsResourceByResource)
{
    using game::eco::Resources;
    // Turns the comparisons into tuples, which EXPECT_EQ can compare as a list. Resources are
    // compared by address, so both sides must name the same Resources object.
    const auto pairs = [](const game::eco::ResourceList& a, const game::eco::ResourceList& b) {
        std::vector<std::tuple<const game::eco::Resource*, float, float>> out;
        for (const CostComparison& c : pairCosts(a, b)) {
            out.emplace_back(c.resource, c.current, c.next);
        }
        return out;
    };
    using Rows = std::vector<std::tuple<const game::eco::Resource*, float, float>>;
    // A resource that only one level charges gets 0 on the other side: stone is absent at first
    // and costs 5 later, giving the pair 0 and 5.
    EXPECT_EQ(pairs({{&Resources::wood, 10}}, {{&Resources::wood, 10}, {&Resources::stone, 5}}),
              (Rows{{&Resources::wood, 10, 10}, {&Resources::stone, 0, 5}}));
    // What only the current level charges comes first, then the next level's own order.
    EXPECT_EQ(pairs({{&Resources::coins, 3}, {&Resources::wood, 10}},
                    {{&Resources::stone, 5}, {&Resources::wood, 12}}),
              (Rows{{&Resources::coins, 3, 0}, {&Resources::stone, 0, 5}, {&Resources::wood, 10, 12}}));
    // An empty list for the next level still yields the current costs, each paired with 0.
    EXPECT_EQ(pairs({{&Resources::coins, 3}}, {}), (Rows{{&Resources::coins, 3, 0}}));
}

// Adds two levels of one made-up class to the fixture, along with the widget lists that the
// comparison rows fill. The tests set values on both levels first and add the rows afterwards.
class UpgradeRowsTest : public BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The comparison finds the next level through the current one's member classes; with this
        // list empty there is nothing to compare with.
        current.getMemberClasses().push_back(&next);
    }
    // The change text of a comparison row: the second text of its current frame.
    TextWidget* changeText(std::size_t index)
    {
        // Each cast and the count of children are checked, so a row built differently gives null
        // for the test to report. Only an index past the end of the list throws.
        auto* frame = dynamic_cast<glimmerix::ui::AnimatedFrameWidget*>(first.at(index).get());
        auto* row = frame ? dynamic_cast<glimmerix::ui::LinearLayoutWidget*>(frame->getContent()) : nullptr;
        return row && row->getChildrenWidgets().size() == 2
                   ? dynamic_cast<TextWidget*>(row->getChildrenWidgets()[1].get())
                   : nullptr;
    }
    const vhui::TextStyles* styles() const { return vhui::TextStyles::getInstance(); }

    game::map::BuildingClass current{"test_upgrade_mill", 1, 2, 2, 0};
    game::map::BuildingClass next{"test_upgrade_mill", 2, 2, 2, 0};
    // The two lists grow together, one entry in each for every compared value. Section headings
    // and production chains are not among them, so an index here is not a row number of the table.
    ComparisonWidgets first;
    ComparisonWidgets second;
};

TEST_F(UpgradeRowsTest, SectionsCompareWorkersDecayRepairCostsAndStorage)
{
    using game::eco::Resources;
    using game::map::ResourceSlotInfo;
    current.setMaxWorkers(2);
    next.setMaxWorkers(3);
    // The rate is the share lost per second, so its inverse is the time shown: 1/7200 gives
    // 02:00:00 and 1/10800 gives 03:00:00, a change of +01:00:00.
    current.setDecayRate(1.0f / 7200.0f);
    next.setDecayRate(1.0f / 10800.0f);
    current.addRepairCost(&Resources::wood, 10);
    next.addRepairCost(&Resources::wood, 10);
    next.addRepairCost(&Resources::stone, 5);
    // Counted but not compared (flags 3); the wood after it is compared with the next level's
    // definition one index further on.
    current.addResourceSlot(ResourceSlotInfo(5, &Resources::corn, 3));
    // A slot with capacity 0 gives no row and isn't counted. The wood after it is third in this
    // level but has index 1 in the count, which is where the next level has its wood.
    current.addResourceSlot(ResourceSlotInfo(0, &Resources::flour, 1));
    current.addResourceSlot(ResourceSlotInfo(10, &Resources::wood, 1));
    next.addResourceSlot(ResourceSlotInfo(8, &Resources::corn, 3));
    next.addResourceSlot(ResourceSlotInfo(20, &Resources::wood, 1));
    addUpgradeComparisonRows(table.get(), &current, nullptr, &game, first, second);

    const std::string wood = Resources::wood.getName();
    const std::string stone = Resources::stone.getName();
    EXPECT_EQ(rows(),
              (std::vector<std::vector<std::string>>{{"T_CONTEXT_LIST_PROPERTIES"},
                                                     {"T_MOD_BUILDING_WORKERS", "2", "+1", "3"},
                                                     {"T_CONTEXT_LIST_DECAY"},
                                                     {"T_MOD_DECAY", "02:00:00", "+01:00:00", "03:00:00"},
                                                     {"T_CONTEXT_LIST_REPAIRCOSTS"},
                                                     {wood, "10", "+0", "10"},
                                                     {stone, "0", "+5", "5"},
                                                     {"T_CONTEXT_LIST_STORAGE"},
                                                     {wood, "10", "+10", "20"}}));
    // Five compared values: workers, decay, wood and stone for repair, and wood in storage. The
    // four headings are left out.
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), first.size()) << "the two lists grow in step";
    // One more worker and a slower decay are better (12), equal wood is neutral (9), dearer stone
    // is worse (15) and more storage is better (12).
    const int expected[] = {12, 12, 9, 15, 12};
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_NE(changeText(i), nullptr) << i;
        EXPECT_TRUE(changeText(i)->getFontStyle() == styles()->getStyle(expected[i])) << i;
        auto* frame = dynamic_cast<glimmerix::ui::AnimatedFrameWidget*>(first[i].get());
        EXPECT_EQ(int(frame->getInnerNode()->getOpacity()), 0) << "the current frame starts transparent";
    }
}

TEST_F(UpgradeRowsTest, WhatTheNextLevelLacksComparesAsZeroAndNothingThrows)
{
    using game::eco::Resources;
    using game::map::ResourceSlotInfo;
    auto job = [](float seconds) {
        auto* made = new varnholt::ProductionUnit(game::eco::ResourceList{{&Resources::wood, 2.0f}},
                                                  game::eco::ResourceAmount{&Resources::planks, 1.0f});
        made->setProductionTime(seconds);
        return made;
    };
    // Two jobs now but only one at the next level, so the second has no counterpart there.
    current.addJob(job(10.0f));
    current.addJob(job(20.0f));
    next.addJob(job(8.0f));
    // Only the current level is given a decay rate. The next one never decays, and both its time
    // and the change are shown as infinity.
    current.setDecayRate(1.0f / 7200.0f);
    current.addRepairCost(&Resources::coins, 10);
    current.addResourceSlot(ResourceSlotInfo(10, &Resources::wood, 1));
    // The next level has no slot at this index, so planks fall from 20 to 0 instead of the lookup
    // running past the end.
    current.addResourceSlot(ResourceSlotInfo(20, &Resources::planks, 2));
    next.addResourceSlot(ResourceSlotInfo(15, &Resources::wood, 1));

    ASSERT_NO_THROW(addUpgradeComparisonRows(table.get(), &current, nullptr, &game, first, second));
    const std::string coins = Resources::coins.getName();
    const auto all = rows();
    // Only the last six rows are compared as a whole; those before them, with the workers and the
    // jobs, are checked one by one where needed.
    const std::vector<std::vector<std::string>> tail(all.end() - 6, all.end());
    EXPECT_EQ(tail, (std::vector<std::vector<std::string>>{{"T_CONTEXT_LIST_DECAY"},
                                                           {"T_MOD_DECAY", "02:00:00", "\u221e", "\u221e"},
                                                           {coins, "10", "-10", "0"},
                                                           {"T_CONTEXT_LIST_STORAGE"},
                                                           {Resources::wood.getName(), "10", "+5", "15"},
                                                           {Resources::planks.getName(), "20", "-20", "0"}}))
        << "no repair header without costs at the next level";
    // The second job has no partner: its time shows without a change.
    EXPECT_EQ(all[0], (std::vector<std::string>{"T_CONTEXT_LIST_PROPERTIES"}));
    // Row 0 is the heading and the jobs follow it, so row 2 is the second job. Its last text is
    // the time itself, with no change behind it.
    EXPECT_EQ(all[2].back(), "20s");
    // Workers, decay, coins, wood, planks.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_TRUE(changeText(1)->getFontStyle() == styles()->getStyle(12))
        << "no decay at all is the best change";
    // Coins drop by 10, and for costs a negative change is the good one. The planks below also
    // drop, but less storage is worse and takes style 15.
    EXPECT_TRUE(changeText(2)->getFontStyle() == styles()->getStyle(12)) << "lower repair costs are better";
    EXPECT_TRUE(changeText(4)->getFontStyle() == styles()->getStyle(15));
}

TEST_F(UpgradeRowsTest, AClassWithoutANextLevelAddsNothing)
{
    // Undoes what SetUp added. The worker limit set next would give a row if there were a level to
    // compare with.
    current.getMemberClasses().clear();
    current.setMaxWorkers(2);
    addUpgradeComparisonRows(table.get(), &current, nullptr, &game, first, second);
    EXPECT_TRUE(table->getRows().empty());
    EXPECT_TRUE(first.empty());
}

// Every job of the catalogue has both its icons in the workers' sheet, the jobs of one building
// show different icons, and a job the workers tab names differently (the guard tower's soldier
// beside a plain worker) shows an icon of its own.
TEST_F(BuildingInfoTest, EveryJobHasItsIconsAndTheJobsOfABuildingDiffer)
{
    // The sheet is read as plain text and searched, not parsed. A file that can't be opened gives
    // an empty string, which the assertion catches before the searches.
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/images/hud/workers.xml");
    const std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sheet.empty());
    int jobs = 0;
    // Spans all buildings, unlike the set of names below, which starts empty for each building: an
    // icon may serve several buildings as long as the job is named the same.
    std::map<std::string, std::string> nameOfIcon;
    for (game::map::BuildingClass* type : game.getTypes()->getBuildingClasses()) {
        std::set<std::string> names;
        for (game::map::UnitClass* job : type->getJobs()) {
            ++jobs;
            const std::string large = vhui::getUnitClassIconName(job);
            const std::string small = vhui::getUnitClassSmallIconName(job);
            // The search includes the attribute name and both quotes, so an icon whose name is
            // merely the beginning of another's isn't taken as found.
            EXPECT_NE(sheet.find("n=\"" + large + "\""), std::string::npos) << type->getId() << " " << large;
            EXPECT_NE(sheet.find("n=\"" + small + "\""), std::string::npos) << type->getId() << " " << small;
            // insert reports false in its second member if the icon is already in the set, which
            // means that two jobs of this building share it.
            EXPECT_TRUE(names.insert(large).second) << type->getId() << " shows " << large << " twice";
            const std::string name = vhui::WorkerSlotWidget::jobTextKey(job);
            // emplace leaves an existing entry alone, so the first job seen with an icon sets the
            // name that later jobs with that icon must match.
            const std::string& first = nameOfIcon.emplace(large, name).first->second;
            EXPECT_EQ(first, name) << type->getId() << ": " << name << " shows the icon of " << first << ", "
                                   << large;
        }
    }
    // Shows that the catalogue was filled and the loops above had jobs to check.
    EXPECT_GT(jobs, 20);
}

} // namespace
