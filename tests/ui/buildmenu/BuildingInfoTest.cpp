// The building-information rows: lock texts, storage rows with their full-stock style, production
// chains and the property rows of the game's own classes.
#include "ui/buildmenu/BuildingInfo.h"
#include "content/buildings/StaticBuildings.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/Research.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TypesList.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace {

using namespace vhui::buildinginfo;
using glimmerix::ui::TableLayoutWidget;
using glimmerix::ui::TextWidget;
using glimmerix::ui::Widget;

class BuildingInfoTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        game.getTypes()->addPackage("global/buildings",
                                    varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        game::setupEconomy(game);
        table = vhui::makeWidget<TableLayoutWidget>();
        table->addColumn(TableLayoutWidget::Column("first"));
        table->addColumn(TableLayoutWidget::Column("second"));
    }
    void TearDown() override
    {
        game.setResearchHandler(nullptr);
        qvutil::Localization::clear();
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
        const auto& cells = table->getRows().at(index).cells;
        for (const char* id : {"first", "second"}) {
            auto it = cells.find(id);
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
    glimmerix::ui::RefPtr<TableLayoutWidget> table;
};

TEST_F(BuildingInfoTest, LockTextsFollowTheKeyTablesThenListBuildingsAndResearchesInOrder)
{
    game::map::BuildingClass* mint = type("building_mint");
    ASSERT_NE(mint, nullptr);
    mint->getRequiredKeys().clear();
    EXPECT_EQ(getLockText(&game, mint), "");

    game::Research first("r_first"), second("r_second");
    first.addUnlockKey("building_goldsmith_constructed");
    second.addUnlockKey("building_goldsmith_constructed");
    game::ResearchCatalogue catalogue{{"a", {&first}}, {"b", {&second}}};
    game.setResearchHandler(std::make_unique<gametest::TestResearchHandler>(&game, &catalogue));
    mint->getRequiredKeys() = {"building_goldsmith_constructed", "no_such_key"};
    qvutil::Localization::addText("T_BUILDMENU_LOCKED_BUILDING", "Build:");
    qvutil::Localization::addText("T_BUILDMENU_LOCKED_RESEARCH", "Research:");
    const std::string text = getLockText(&game, mint);
    EXPECT_EQ(text, "Build: T_GAME_BUILDING_GOLDSMITH\nResearch: " + first.getName() +
                        "\nResearch: " + second.getName() + "\n");

    game.unlockKey("building_goldsmith_constructed");
    EXPECT_EQ(getLockText(&game, mint), "");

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
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
    const auto& full = vhui::TextStyles::getInstance()->getStyle(16);
    const auto& normal = vhui::TextStyles::getInstance()->getStyle(9);
    const std::tuple<float, float, const char*, bool> cases[] = {
        {1000.0f, 1500.0f, "1 000 / 1 500", false},
        {1500.0f, 1500.0f, "1 500 / 1 500", true},
        {10.0f, 10.0f, "10 / 10", true},
        {9.0f, 10.0f, "9 / 10", false},
    };
    auto format = [](float v) { return glimmerix::NumberFormatter::getInstance()->formatDecimal(v, 0); };
    for (const auto& [amount, capacity, shown, isFull] : cases) {
        table = vhui::makeWidget<TableLayoutWidget>();
        table->addColumn(TableLayoutWidget::Column("first"));
        table->addColumn(TableLayoutWidget::Column("second"));
        addStockRow(table.get(), "res_wood.png", "Wood", format(amount), format(capacity));
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(row(0).back(), shown);
        auto* value = dynamic_cast<TextWidget*>(table->getRows()[0].cells.at("second").get());
        EXPECT_TRUE(value->getFontStyle() == (isFull ? full : normal)) << shown;
    }
    table = vhui::makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("first"));
    table->addColumn(TableLayoutWidget::Column("second"));
    addDepositRow(table.get(), "i.png", "Ore", "inf");
    EXPECT_EQ(row(0).back(), "\u221e");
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
            found |= texts == c.firstTexts;
        }
        EXPECT_TRUE(found);
    }
    table = vhui::makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("first"));
    table->addColumn(TableLayoutWidget::Column("second"));
    addPropertyRows(table.get(), type("build_street"), nullptr, &game);
    const auto all = rows();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[1], (std::vector<std::string>{"T_GAME_BUILDING_ROAD_STONE", "110%"}));
    EXPECT_EQ(all[2], (std::vector<std::string>{"T_BUILDING_FEATURE_BRIDGE"}));
    EXPECT_EQ(getSatisfiedNeed(type("building_church"), &game), std::optional<std::string>("religion"));
    EXPECT_EQ(getSatisfiedNeed(game.getTypes()->findBuildingClass("building_fairground_x2"), &game),
              std::optional<std::string>("entertainment"));
    EXPECT_EQ(getSatisfiedNeed(type("building_well"), &game), std::nullopt);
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
        ASSERT_EQ(chain.inputIcons.size(), chain.inputAmounts.size());
        if (std::string(id) == "building_carpenter") {
            const std::vector<std::string> tail(chain.inputIcons.end() - 4, chain.inputIcons.end());
            EXPECT_EQ(tail, (std::vector<std::string>{"res_coins.png", "res_planks.png", "res_tools.png",
                                                      "res_stone.png"}));
            EXPECT_EQ(chain.outputIcons.back(), "info_icon_repair.png");
            EXPECT_EQ(chain.outputAmounts.back(), 0u);
        } else {
            EXPECT_EQ(chain.inputIcons.back(), "info_icon_tree.png");
            EXPECT_EQ(chain.inputAmounts.back(), 0u);
        }
    }
    ProductionChain chain{{"res_wood.png"}, {2}, {"res_planks.png"}, {1}};
    addProductionChainRow(table.get(), chain, 12.0f);
    addProductionChainRow(table.get(), chain, 0.0f);
    addProductionChainComparisonRow(table.get(), chain, 10.0f, 14.0f);
    addProductionChainComparisonRow(table.get(), chain, 10.0f, 8.0f);
    EXPECT_EQ(row(0), (std::vector<std::string>{"2", "1", "12s"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(row(2), (std::vector<std::string>{"2", "1", "10s", "+4s"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"2", "1", "10s"}));
}

} // namespace
