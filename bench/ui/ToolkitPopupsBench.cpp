// The toolkit's popups in a hidden GL window (run under Xvfb): a drop-down box of 200 text
// entries opened (built, measured, laid out and its first frame drawn; target 16 ms at most), one
// frame of it scrolling (target: 60 frames a second under llvmpipe), and a research tab of 40
// cards built and laid out (target 16 ms at most).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "game/instance/TownLevel.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/game/TestResearchTree.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"
#include "ui/toolkit/research/ResearchItemWidget.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;

// A view without a window of its own. Ending, swapping and polling do nothing, because the GL
// context belongs to the test context; Stage::draw() finishes a frame with glFinish() instead.
class BenchView : public GLView {
public:
    BenchView(float width, float height)
    {
        setFrameSize(width, height);
        setDesignResolutionSize(width, height, ResolutionPolicy::EXACT_FIT);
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

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A window, the director with a view of it, the toolkit's images and a UI stack in a scene.
struct Stage {
    // Without a GL context the constructor returns early and leaves `ready` false and the pointers
    // null. Each benchmark therefore has to check `ready` before it touches the stage.
    explicit Stage(benchmark::State& state) : context(1280, 720)
    {
        if (!context.ok()) {
            state.SkipWithError("no GL context (run under Xvfb)");
            return;
        }
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        // The cache of GL state is global and outlives a context. An earlier benchmark's context
        // may have left values in it that are not true of the new one, and calls that are needed
        // would then be skipped.
        GL::invalidateStateCache();
        director = Director::getInstance();
        auto* view = new BenchView(1280.0f, 720.0f);
        director->setOpenGLView(view);
        // The director keeps its own reference to the view, so the one from `new` is given up
        // here.
        view->release();
        vhui::loadToolkitImages();
        scene = Scene::create();
        // The scene is never run by the director, so this reference is what keeps it alive when
        // the pool is drained between iterations.
        scene->retain();
        stack = glimmerix::ui::UiStack::create();
        scene->addChild(stack);
        ready = true;
    }
    // Runs after an early return too, hence the null check. The scene goes before the director,
    // and the pool is drained a second time for objects that were autoreleased while the director
    // was being destroyed.
    ~Stage()
    {
        if (scene) {
            scene->release();
        }
        drainPool();
        Director::destroyInstance();
        drainPool();
    }
    void layOut()
    {
        stack->measure(1280, 720);
        stack->layout(Rect(0, 0, 1280, 720));
    }
    void draw()
    {
        Renderer* renderer = director->getRenderer();
        renderer->clear();
        scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        // Waits until GL has carried out all commands. Without it the timings would cover little
        // more than handing them over.
        glFinish();
    }

    // Declared first, so it is created before the other members and destroyed after them. The GL
    // context still exists while the destructor's body frees textures and nodes.
    vhtest::GlTestContext context;
    Director* director = nullptr;
    Scene* scene = nullptr;
    glimmerix::ui::UiStack* stack = nullptr;
    bool ready = false;
};

// Returns a box that no one owns yet: push it on the stack before the pool is drained. Each entry
// gets its own id, and its callback does nothing.
vhui::DropDownBoxWidget* makeDropDown(int entries)
{
    vhui::DropDownBoxWidget* box = vhui::DropDownBoxWidget::create();
    for (int i = 0; i < entries; ++i) {
        box->addTextEntry("entry_" + std::to_string(i), "Entry " + std::to_string(i), [] {});
    }
    return box;
}

// The time covers everything from creating the entries to the finished first frame. Closing the
// box and freeing it happen with the timer paused, so each opening starts from an empty stack.
void BM_DropDownOf200EntriesOpens(benchmark::State& state)
{
    Stage stage(state);
    if (!stage.ready) {
        return;
    }
    double total = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        vhui::DropDownBoxWidget* box = makeDropDown(200);
        stage.stack->push(box);
        stage.layOut();
        stage.draw();
        const double ms = msSince(start);
        total += ms;
        worst = std::max(worst, ms);
        state.PauseTiming();
        stage.stack->removeAll();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = total / double(state.iterations());
    state.counters["worst_open_ms"] = worst;
}
BENCHMARK(BM_DropDownOf200EntriesOpens)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DropDownScrollFrame(benchmark::State& state)
{
    Stage stage(state);
    if (!stage.ready) {
        return;
    }
    vhui::DropDownBoxWidget* box = makeDropDown(200);
    stage.stack->push(box);
    stage.layOut();
    stage.draw();
    int frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Down and back up the list, one step a frame.
        const int phase = frame++ % 240;
        box->getScrollLayer()->scrollTo(float(phase < 120 ? phase : 240 - phase) * 60.0f);
        // The scheduler gets a fixed step, so the scrolling advances equally per frame however
        // long the drawing takes.
        stage.director->getScheduler()->update(1.0f / 60.0f);
        stage.layOut();
        stage.draw();
    }
    state.counters["frames_per_s"] = double(state.iterations()) / (msSince(start) / 1000.0);
}
BENCHMARK(BM_DropDownScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_ResearchTabOf40CardsBuilds(benchmark::State& state)
{
    Stage stage(state);
    if (!stage.ready) {
        return;
    }
    gametest::TestResearchTree tree;
    auto game = std::make_unique<gametest::TestGameInstance>();
    // The raw pointer is kept because the game takes ownership in the next line; it is valid as
    // long as the game lives. The tree is declared before the game and so outlives the handler
    // that refers to its catalogue.
    auto* handler = new gametest::TestResearchHandler(game.get(), &tree.catalogue);
    game->setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    game->setTownLevel(4, game::findTownLevel(4)->experience);
    handler->researched.insert(&tree.taxes[0]);
    // The 40 cards cycle through these four, ten of each. Only taxes[0] was marked as researched
    // above, so the cards do not all show the same state.
    game::Research* kinds[] = {&tree.taxes[1], &tree.taxes[2], &tree.taxes[0], &tree.mine};
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto* column =
            glimmerix::ui::declarative::WidgetBuilder<glimmerix::ui::LinearLayoutWidget>().widgetPtr();
        for (int i = 0; i < 40; ++i) {
            column->addChild(vhui::ResearchItemWidget::create(game.get(), stage.stack, kinds[i % 4]));
        }
        // The height is practically unlimited, so all cards are measured in full, and the column
        // is then laid out at the height they need.
        column->measure(600.0f, 100000.0f);
        column->layout(Rect(0, 0, 600.0f, column->getContentMeasuredSize().height));
        total += msSince(start);
        state.PauseTiming();
        // The column was never put on the stack, so draining the pool frees it with its cards.
        // That happens each time while the game they point to still exists.
        drainPool();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_ResearchTabOf40CardsBuilds)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
