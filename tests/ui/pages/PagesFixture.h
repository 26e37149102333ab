// The pages' tests: the guard tests' town (the product game over a 40 x 40 map, the catalogue's
// static building classes, helpers that place buildings, guards and goods) under a director without
// a view, and pages made through their tab's factory for that game.
#pragma once

#include "tests/content/townsfolk/GuardFixtures.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/l10n/Localization.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/Tab.h"

namespace pagestest {

using namespace guardtest;

struct PagesFixture : GuardFixture {
    PagesFixture()
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
    }
    ~PagesFixture() override
    {
        tabs.clear();
        drain();
        cocos2d::Director::destroyInstance();
        drain();
        qvutil::Localization::clear();
    }
    static void drain() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Places a building of the class at the first free place from the play area's top left.
    Building* placeFree(BuildingClass& type)
    {
        Building* building = type.createBuilding(&game);
        for (int y = 8; y < 34; ++y) {
            for (int x = 8; x < 34; ++x) {
                if (map.placeBuilding(x, y, building)) {
                    return building;
                }
            }
        }
        ADD_FAILURE() << "no place for " << type.getId();
        return building;
    }

    // A page of class T for this game, kept by its tab until the test ends.
    template <typename T> T* make()
    {
        tabs.emplace_back("page" + std::to_string(tabs.size()), "", "Page",
                          vhui::window::makePageFactory<T>());
        auto* page =
            dynamic_cast<T*>(tabs.back().getPage(vhui::window::PageContext{nullptr, nullptr, 1, &game}));
        EXPECT_NE(page, nullptr);
        return page;
    }
    static std::string textOf(glimmerix::ui::Widget* widget)
    {
        auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(widget);
        return text ? text->getText() : "<no text>";
    }

    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    std::vector<vhui::window::Tab> tabs;
};

} // namespace pagestest
