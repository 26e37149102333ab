// The fixture of the menu pages' tests: the resource tree as the game's resource location, the
// toolkit's images loaded, and a UI stack in a running scene at 1280 x 720.
#pragma once

#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/ToolkitImages.h"

namespace menutest {

// Prepares a rendering scene with a UI stack for menu tests and takes it down again. The resource
// root has to be set before the images load, and the scene has to run before the stack joins it.
// TearDown undoes the process-wide parts while the base fixture still stands.
class MenuPagesTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhui::loadToolkitImages();
        director()->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        // A loop of zero seconds lets the director take up the scene without advancing time.
        director()->mainLoop(0.0f);
        stack = glimmerix::ui::UiStack::create();
        scene->addChild(stack);
    }
    void TearDown() override
    {
        qvutil::processMainThreadQueue();
        // The manager is shared between tests, so it must not keep a widget of this one focused.
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }
    void layoutStack()
    {
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    // Advances the scheduler alone; nothing is laid out or drawn.
    void step(float dt) { director()->getScheduler()->update(dt); }

    std::string previousRoot;
    cocos2d::Scene* scene = nullptr;
    glimmerix::ui::UiStack* stack = nullptr;
};

} // namespace menutest
