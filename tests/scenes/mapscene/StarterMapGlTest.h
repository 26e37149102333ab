// The fixture of the GL tests that play on the "starter" map: a 1280 x 720 GL context under a view
// of that size (a fixture may set another view size before SetUp runs), the map scene loaded
// through the game loading scene's steps with its UI laid out by one frame and the welcome
// conversation cleared, and a tear-down that releases the scene while its game lives.
#pragma once

#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/FileDelegate.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/mapscene/MapScene.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/LoadingSteps.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/VarnholtGameUi.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtest {

class StarterMapGlTest : public ::testing::Test {
public:
    static constexpr int Width = 1280;
    static constexpr int Height = 720;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        ::cocos2d::GL::invalidateStateCache();
        auto* view = new ::rendertest::TestView(viewSize.width, viewSize.height);
        ::cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        ::qvutil::initPlatformDirectories();
        resourceRoot = ::qvutil::getLocationRoot(::qvutil::Resources);
        ::qvutil::setLocationRoot(::qvutil::Resources, VH_RESOURCE_DIR);
        ::qvutil::installEngineFileDelegate();
        ::game::drawables::installDrawableHooks();
        ::varnholt::installBuildingDrawables();
        ::varnholt::installTownsfolkPresentation();
        ::game::scenes::mapscene::installTileFrameListLoader();
        ::game::scenes::mapscene::MapScene::setExitHandler([]() {});
        ::vhui::VHControllerManager::getInstance()->setControlMode(::vhui::VHControllerManager::ModeDesktop);
        scene = startMap("starter");
        ASSERT_NE(scene, nullptr);
        scene->onEnter();
        ui = scene->getGameUi();
        stack = scene->getUiStack();
        // A frame lays the UI and the map's view out.
        ::cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
        // The starter's welcome conversation waits in the queue or shows; the tests start clean.
        stack->clear();
        while (!stack->getQueue().empty()) {
            stack->remove(stack->getQueue().front().get());
        }
    }

    void TearDown() override
    {
        if (scene) {
            scene->onExit();
            // What the test's frames left in the main thread's queue and in the pool goes while
            // the game it shows still lives, as the game's main loop runs and drains them every
            // frame (a page shown before its window was on a stack waits in the queue).
            ::qvutil::processMainThreadQueue();
            ::cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            scene->release();
        }
        ::cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ::game::scenes::mapscene::MapScene::setExitHandler(nullptr);
        ::audio::AudioController::destroyInstance();
        ::varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        ::game::scenes::mapscene::clearTileFrameLists();
        ::cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ::util::ResourceManager::destroyInstance();
        ::cocos2d::Director::destroyInstance();
        ::cocos2d::FileDelegate::setInstance(nullptr);
        ::qvutil::setLocationRoot(::qvutil::Resources, resourceRoot);
    }

    static ::game::scenes::mapscene::MapScene* startMap(const std::string& id)
    {
        return ::loadingsteps::startMap(id);
    }

    // Runs the actions of every node for `seconds`, in frames of 1/60 s.
    void advance(float seconds)
    {
        ::cocos2d::ActionManager* actions = ::cocos2d::Director::getInstance()->getActionManager();
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            actions->update(1.0f / 60.0f);
        }
    }

    ::glimmerix::ui::Command::Result send(const std::string& command)
    {
        ::glimmerix::ui::Event event;
        return stack->processCommand(command, event);
    }

    ::glimmerix::ui::UiState* top() const
    {
        return stack->getStates().empty() ? nullptr : stack->getStates().back().get();
    }

    // The window's size in points, which the interface scales to.
    ::cocos2d::Size viewSize{float(Width), float(Height)};
    vhtest::GlTestContext context{Width, Height};
    vhtest::TempSaveRoot saveRoot;
    ::varnholt::StaticBuildingsScope buildings;
    std::string resourceRoot;
    ::game::scenes::mapscene::MapScene* scene = nullptr;
    ::game::scenes::mapscene::VarnholtGameUi* ui = nullptr;
    ::glimmerix::ui::UiStack* stack = nullptr;
};

// The same map with the English texts loaded, so that windows and conversations take their real
// sizes.
class EnglishStarterMapGlTest : public StarterMapGlTest {
protected:
    void SetUp() override
    {
        StarterMapGlTest::SetUp();
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale("en", ""));
    }
    void TearDown() override
    {
        StarterMapGlTest::TearDown();
        qvutil::Localization::clear();
    }
};

} // namespace vhtest
