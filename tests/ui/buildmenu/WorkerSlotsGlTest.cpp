// The workers tab of the context menu on the "starter" map, drawn with a GL context in every
// language and at two window sizes: each job's name stands under its picture inside its cell,
// clear of the cell's frame and of the highlight drawn over the chosen one, for a building of every
// class with jobs (the German and French names are the longest); the highlight spans the chosen
// cell and stops short of the next one under the scaled interface of the larger window.
#include "content/townsfolk/TownieController.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/text/BitmapLabel.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "tests/ui/buildmenu/SizedStarterMapGlTest.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/framework/Layout.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/controls/ToggleSelectionWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using game::map::Building;
using vhui::WorkerSlotWidget;

class WorkerSlotsGlTest : public vhtest::SizedStarterMapGlTest {
protected:
    // A building of the class on the first free place of the map; null for a class that needs
    // ground the map lacks near its town (a mine's cliff).
    Building* place(game::map::BuildingClass* type)
    {
        game::map::TileMap* map = scene->getGameInstance()->getMap();
        Building* building = type->createBuilding(scene->getGameInstance());
        for (int y = 4; y < map->getHeight() - 8; y += 2) {
            for (int x = 4; x < map->getWidth() - 8; x += 2) {
                if (map->placeBuilding(x, y, building)) {
                    return building;
                }
            }
        }
        delete building;
        return nullptr;
    }

    // Every text widget below the widget.
    static void texts(glimmerix::ui::Widget* widget, std::vector<glimmerix::ui::TextWidget*>& out)
    {
        if (auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(widget)) {
            out.push_back(text);
        }
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                texts(child.get(), out);
            }
            return;
        }
        for (const auto& child : widget->getChildWidgets()) {
            texts(child.get(), out);
        }
    }
};

TEST_P(WorkerSlotsGlTest, EveryJobsNameStaysInsideItsCellInEveryLanguage)
{
    game::GameInstance* game = scene->getGameInstance();
    // One building for each set of job names.
    std::vector<Building*> buildings;
    std::set<std::vector<std::string>> jobSets;
    for (game::map::BuildingClass* type : game->getTypes()->getBuildingClasses()) {
        if (!type || type->getMaxWorkers() <= 0 || type->getJobs().empty() || type->getId().empty()) {
            continue;
        }
        std::vector<std::string> names;
        for (const game::map::UnitClass* job : type->getJobs()) {
            names.push_back(WorkerSlotWidget::jobTextKey(job));
        }
        if (!jobSets.insert(names).second) {
            continue;
        }
        if (Building* building = place(type)) {
            buildings.push_back(building);
        }
    }
    ASSERT_GE(buildings.size(), 5u);
    // A jobless townsman, so that every first slot offers the jobs.
    auto* townsman = new game::map::Unit();
    townsman->setController(new varnholt::TownieController());
    townsman->setPosition(float(buildings.front()->getTileX()), float(buildings.front()->getTileY() - 1));
    game->getMap()->addObject(townsman);

    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        for (Building* building : buildings) {
            SCOPED_TRACE(std::string(language) + " " + building->getBuildingClass()->getId());
            ui->openContextMenu(building);
            auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(top());
            ASSERT_NE(window, nullptr);
            frame();
            if (window->getCurrentPage() == nullptr || window->getCurrentPage()->getId() != "workers") {
                ASSERT_TRUE(window->openTabPath({"workers"}));
                frame();
            }
            auto* row = dynamic_cast<WorkerSlotWidget*>(window->findById("worker_0"));
            ASSERT_NE(row, nullptr);
            if (!row->getJobSelector()) {
                // A class whose first slot no townsman may fill (a level that has none yet).
                stack->clear();
                continue;
            }
            for (const auto& entry : row->getJobSelector()->getEntries()) {
                std::vector<glimmerix::ui::TextWidget*> found;
                texts(entry.item.get(), found);
                ASSERT_EQ(found.size(), 1u) << entry.id;
                cocos2d::BitmapLabel* label = found[0]->getLabel();
                ASSERT_NE(label, nullptr) << entry.id;
                const cocos2d::Rect name =
                    cocos2d::RectApplyTransform(cocos2d::Rect(cocos2d::Vec2::ZERO, label->getContentSize()),
                                                label->getNodeToWorldTransform());
                const cocos2d::Rect cell = entry.option->getWorldBounds();
                const std::string said = entry.id + ": " + found[0]->getText();
                EXPECT_GT(name.size.width, 0.0f) << said;
                EXPECT_GE(name.getMinX(), cell.getMinX() + WorkerSlotWidget::EntryPadding) << said;
                EXPECT_LE(name.getMaxX(), cell.getMaxX() - WorkerSlotWidget::EntryPadding) << said;
                EXPECT_GE(name.getMinY(), cell.getMinY()) << said;
                EXPECT_LE(name.getMaxY(), cell.getMaxY()) << said;
            }
            vhui::ToggleSelectionWidget* selector = row->getJobSelector();
            const int chosen = selector->getSelectedIndex();
            ASSERT_GE(chosen, 0);
            cocos2d::Scale9Sprite* highlight = selector->getHighlight();
            ASSERT_TRUE(highlight->isVisible());
            const cocos2d::Rect lit =
                cocos2d::RectApplyTransform(cocos2d::Rect(cocos2d::Vec2::ZERO, highlight->getContentSize()),
                                            highlight->getNodeToWorldTransform());
            const cocos2d::Rect cell = selector->getEntries()[std::size_t(chosen)].option->getWorldBounds();
            EXPECT_NEAR(lit.getMinX(), cell.getMinX(), 0.5f) << "the highlight leaves its cell";
            EXPECT_NEAR(lit.getMaxX(), cell.getMaxX(), 0.5f) << "the highlight spills past its cell";
            stack->clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerSlotsGlTest, vhtest::windowSizes(), vhtest::windowSizeName);

} // namespace
