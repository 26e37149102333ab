// The tax slider of the taxes page over the generated test town (128 x 128 tiles, 1,000 units), in
// a running scene without a window, frames driven by hand:
// - BM_TaxSliderStep: one step of the slider (the economy recomputed, the rows of the taxes page and
//   of the overview page and the tax estimate refreshed); the target is 1 ms of processor time.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/eco/Economy.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/pages/HappinessOverviewPage.h"
#include "ui/pages/HappinessTaxesPage.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/Tab.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TaxWorld {
    TaxWorld()
    {
        vhtown::useBuiltResources();
        vhtown::seedTownRandom(7);
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::generateTown(*game);
        game->setSeasonById("summer");
        game->start(true);
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1920, 1080));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
        const vhui::window::PageContext context{nullptr, nullptr, 1, game.get()};
        overviewTab = vhui::window::Tab("happiness_overview", "", "Overview",
                                        vhui::window::makePageFactory<vhui::HappinessOverviewPage>());
        taxesTab = vhui::window::Tab("taxes", "", "Taxes",
                                     vhui::window::makePageFactory<vhui::HappinessTaxesPage>());
        overview = dynamic_cast<vhui::HappinessOverviewPage*>(overviewTab.getPage(context));
        taxes = dynamic_cast<vhui::HappinessTaxesPage*>(taxesTab.getPage(context));
        slider = taxes->findRow("tax_rate")->slider;
        scene->addChild(overview);
        scene->addChild(taxes);
        for (auto* page :
             {static_cast<glimmerix::ui::Widget*>(overview), static_cast<glimmerix::ui::Widget*>(taxes)}) {
            page->measure(1280.0f, 720.0f);
            page->layout(cocos2d::Rect(0.0f, 0.0f, 1280.0f, 720.0f));
        }
    }
    ~TaxWorld()
    {
        overview->removeFromParent();
        taxes->removeFromParent();
        overviewTab = vhui::window::Tab();
        taxesTab = vhui::window::Tab();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    std::unique_ptr<vhtown::HeadlessGame> game;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    vhui::window::Tab overviewTab;
    vhui::window::Tab taxesTab;
    vhui::HappinessOverviewPage* overview = nullptr;
    vhui::HappinessTaxesPage* taxes = nullptr;
    vhui::SliderWidget* slider = nullptr;
};

void BM_TaxSliderStep(benchmark::State& state)
{
    TaxWorld world;
    int direction = 1;
    for (auto _ : state) {
        // Up and down between 0 and 2 in steps of 0.01.
        if (direction > 0) {
            world.slider->increase(0);
        } else {
            world.slider->decrease(0);
        }
        const float rate = world.game->getEconomy()->getTaxRate();
        if (rate >= 1.99f) {
            direction = -1;
        } else if (rate <= 0.01f) {
            direction = 1;
        }
    }
    state.counters["tax_rate"] = world.game->getEconomy()->getTaxRate();
}
BENCHMARK(BM_TaxSliderStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
