// Per-frame cost of the engine's hot paths: a scene of 2000 sprites sharing one texture visited
// and rendered in a hidden GL window, and the scheduler stepping 5000 nodes that run actions.
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/view/GLView.h"
#include "tests/support/GlTestContext.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <vector>

using namespace cocos2d;

namespace {

constexpr int kWindowSize = 512;

// The hidden window as the director's view: nothing to poll, and no swap (the frame is read by
// nobody), so a frame costs the visit, the batching and the GL draw.
class BenchView : public GLView {
public:
    explicit BenchView(float size)
    {
        setFrameSize(size, size);
        setDesignResolutionSize(size, size, ResolutionPolicy::EXACT_FIT);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
};

void drainPool()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A 32 x 32 two-colour texture, cached under one key so every sprite shares it.
Texture2D* sharedTexture()
{
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const bool dark = ((i / 4) % 32 < 16) != ((i / 4) / 32 < 16);
        pixels[i] = dark ? 40 : 220;
        pixels[i + 1] = 160;
        pixels[i + 2] = dark ? 220 : 40;
        pixels[i + 3] = 255;
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 32, 8, false)) {
        texture = Director::getInstance()->getTextureCache()->addImage(image, "bench/shared.png");
    }
    image->release();
    return texture;
}

// Sprites spread over the window, some rotated and scaled so the transforms are not trivial.
Scene* spriteScene(Texture2D* texture, int count, std::vector<Sprite*>* sprites)
{
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float((i * 37) % kWindowSize), float((i * 91) % kWindowSize));
        sprite->setRotation(float(i % 360));
        sprite->setScale(0.5f + float(i % 4) * 0.25f);
        scene->addChild(sprite, i % 3);
        sprites->push_back(sprite);
    }
    return scene;
}

// Visits and renders the scene each iteration; with `moving`, every sprite moves first, so every
// model-view transform is recomputed as in a scene full of animation.
void runSpriteFrames(benchmark::State& state, bool moving)
{
    vhtest::GlTestContext context(kWindowSize, kWindowSize);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    GL::invalidateStateCache();
    Director* director = Director::getInstance();
    auto* view = new BenchView(float(kWindowSize));
    director->setOpenGLView(view);
    view->release();
    {
        Texture2D* texture = sharedTexture();
        if (!texture) {
            state.SkipWithError("texture upload failed");
        } else {
            const int count = int(state.range(0));
            std::vector<Sprite*> sprites;
            Scene* scene = spriteScene(texture, count, &sprites);
            scene->retain();
            drainPool();
            Renderer* renderer = director->getRenderer();
            int frame = 0;
            for (auto _ : state) {
                if (moving) {
                    const float shift = float(frame++ % 2);
                    for (Sprite* sprite : sprites) {
                        sprite->setPositionX(sprite->getPositionX() + (shift > 0.0f ? 1.0f : -1.0f));
                    }
                }
                renderer->clearDrawStats();
                renderer->clear();
                scene->visit(renderer, Mat4::IDENTITY, 0);
                renderer->render();
                glFinish();
            }
            // Draw calls of the last frame: one when every sprite batches into the same material.
            state.counters["draw_calls"] = double(renderer->getDrawnBatches());
            state.SetItemsProcessed(state.iterations() * count);
            scene->release();
        }
    }
    drainPool();
    Director::destroyInstance();
    drainPool();
}

void BM_VisitAndRenderStaticSprites(benchmark::State& state)
{
    runSpriteFrames(state, false);
}
BENCHMARK(BM_VisitAndRenderStaticSprites)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_VisitAndRenderMovingSprites(benchmark::State& state)
{
    runSpriteFrames(state, true);
}
BENCHMARK(BM_VisitAndRenderMovingSprites)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One scheduler tick over nodes in a running scene (no view, no drawing): the action manager
// steps a repeating sequence of interval actions on every node, and every fourth node also has a
// per-frame update and a keyed timer, as game objects do.
class UpdatingNode : public Node {
public:
    static UpdatingNode* create()
    {
        auto* node = new UpdatingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override { _accumulated += dt; }

private:
    float _accumulated = 0.0f;
};

void BM_SchedulerAndActionStep(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->updateWinSize(Size(1280, 720));
    {
        const int count = int(state.range(0));
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
        for (int i = 0; i < count; ++i) {
            UpdatingNode* node = UpdatingNode::create();
            scene->addChild(node);
            auto* there = MoveBy::create(0.5f + float(i % 5) * 0.1f, Vec2(10, 4));
            auto* back = there->reverse();
            node->runAction(RepeatForever::create(Sequence::create(there, FadeTo::create(0.2f, 128), back,
                                                                   FadeTo::create(0.2f, 255), nullptr)));
            if (i % 4 == 0) {
                node->scheduleUpdate();
                node->schedule([](float) {}, 0.1f, "tick");
            }
        }
        drainPool();
        Scheduler* scheduler = director->getScheduler();
        for (auto _ : state) {
            scheduler->update(1.0f / 60.0f);
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    drainPool();
    Director::destroyInstance();
    drainPool();
}
BENCHMARK(BM_SchedulerAndActionStep)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
