// A GL fixture for the scenes: the director on a hidden window, engine files read from the
// build's resource tree, a scratch save root, and a loading scene whose preload list a test sets.
#pragma once

#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingScene.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TempSaveRoot.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace scenestest {

class ScenesGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
    }
    void TearDown() override
    {
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }

    std::string previousRoot;
    vhtest::TempSaveRoot saveRoot;
};

// A loading scene with the list it is given.
class ListLoadingScene : public LoadingScene {
public:
    static ListLoadingScene* create(util::TexturePreloadList list)
    {
        auto* scene = new ListLoadingScene(std::move(list));
        if (scene->init()) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    void fillPreloadList() override { preloadList = wanted; }
    // Shows the view the test made.
    using LoadingScene::setLoadingView;

    // Calls updatePreload once per frame until it answers true (false after `seconds`); counts the
    // frames and the most textures that one frame added to the cache.
    bool preloadAll(double seconds = 20.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const int before = cachedTextures();
            const bool done = updatePreload();
            mostPerFrame = std::max(mostPerFrame, cachedTextures() - before);
            ++frames;
            if (done) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static int cachedTextures()
    {
        return int(cocos2d::Director::getInstance()->getTextureCache()->getTextureCount());
    }

    int frames = 0;
    int mostPerFrame = 0;
    // Set when the scene is destroyed.
    bool* destroyed = nullptr;

private:
    explicit ListLoadingScene(util::TexturePreloadList list) : wanted(std::move(list)) {}
    ~ListLoadingScene() override
    {
        if (destroyed) {
            *destroyed = true;
        }
    }
    util::TexturePreloadList wanted;
};

} // namespace scenestest
