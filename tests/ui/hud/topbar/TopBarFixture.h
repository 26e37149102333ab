// The top bar's tests: the townsfolk tests' town with a director and a running scene (frames and
// actions driven by hand) and its interface sounds recorded, and empty sprite frames of given sizes for the
// HUD's images.
#pragma once

#include "audio/AudioController.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "tests/content/townsfolk/TownsfolkFixtures.h"

namespace topbartest {

class TopBarTest : public townsfolktest::TownFixture {
protected:
    TopBarTest()
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
        // Interface sounds are recorded instead of played.
        audio::AudioController::getInstance().setSink(&game.sounds);
    }
    ~TopBarTest() override
    {
        audio::AudioController::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static void addFrame(const std::string& name, float width, float height)
    {
        cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, width, height));
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
    static void drainPool() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // One engine update of the actions and the scheduler.
    void step(float dt) { director->getScheduler()->update(dt); }
    void run(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            step(dt);
        }
    }

    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

} // namespace topbartest
