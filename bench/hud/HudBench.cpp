// Frames of the HUD's notification area and timer column on the headless test town, in a hidden GL
// window with the HUD's sheet and the text font loaded: posting 200 tickets and withdrawing them
// within one frame, and a frame (scheduler, layout, visit and render) of 30 resting notifications
// beside 10 running countdown badges, with the draw calls a badge adds.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/timers/MainTimerDisplayAreaWidget.h"
#include "ui/toolkit/ToolkitImages.h"

#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A ticket with fixed texts and no subject, whose remaining time the benchmark sets by hand. The
// timed flag drives both the Timer type bit and hasTimer(), so the two agree.
class BenchTicket : public game::TicketInfo {
public:
    BenchTicket(int kind, bool timed)
        : TicketInfo(kind, game::TicketTypes::Notification | (timed ? game::TicketTypes::Timer : 0)),
          timed(timed)
    {
    }
    const void* getSubject() const override { return nullptr; }
    bool hasTimer() const override { return timed; }
    float getTimerDuration() const override { return 600.0f; }
    float getTimerRemaining() const override { return remaining; }
    std::string getKey() const override { return "burning"; }
    std::string getTitle() const override { return "T_NOTIFICATION_BUILDING_FIRE"; }

    bool timed;
    // Starts at the full duration that getTimerDuration() reports; nothing in this class counts it
    // down.
    float remaining = 600.0f;
};

// The setting both benchmarks share: a generated town with its tickets cleared, a running scene
// and the HUD sheets. Each benchmark call builds its own before its timed loop, so the set-up is
// not in the measured time.
struct BenchTown {
    BenchTown()
    {
        // The resource root and the file delegate are set before the game, the toolkit images and
        // the sheets are made, since those load from the resources.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 48;
        options.buildings = 20;
        options.units = 0;
        vhtown::generateTown(*game, options);
        centre = game->getTicketCenter();
        // Generating the town may leave tickets behind. They are removed so that the counters
        // cover only the tickets a benchmark posts. The front is read afresh each time because the
        // list shrinks with every removal.
        while (!centre->getEntries().empty()) {
            centre->removeEntry(centre->getEntries().front());
        }
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // A step of zero time lets the director take up the new scene without advancing any
        // animation.
        director->mainLoop(0.0f);
        vhui::loadToolkitImages();
        for (const char* sheet : {"images/hud/notifications", "images/hud/research"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
    }

    // One render of the scene; its draw calls.
    long render()
    {
        cocos2d::Renderer* renderer = director->getRenderer();
        // Reset first, so that the batches returned below belong to this render alone.
        renderer->clearDrawStats();
        renderer->clear();
        scene->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        // Waits until the GL has carried out the frame's commands.
        glFinish();
        return static_cast<long>(renderer->getDrawnBatches());
    }
    ~BenchTown()
    {
        // The widgets go first, while the director and the game they were created with still
        // exist. The pool is drained before the director is destroyed and again after it, to free
        // what the destruction itself autoreleased. The game's subsystems come down last.
        scene->removeAllChildren();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game->destroySubsystems();
    }

    // Declared first, so the GL context is made before the constructor's body loads textures and
    // is destroyed after the other members.
    vhtest::GlTestContext context{64, 64};
    std::unique_ptr<vhtown::HeadlessGame> game;
    game::TicketCenter* centre = nullptr;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

void BM_Post200TicketsAndWithdrawInOneFrame(benchmark::State& state)
{
    BenchTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    // Created before the posting, so the area is already there when the tickets come and go. Being
    // declared after the town, this reference is dropped before the town is torn down.
    glimmerix::ui::RefPtr<vhui::MainNotificationDisplayAreaWidget> area =
        vhui::MainNotificationDisplayAreaWidget::create(town.game.get());
    town.scene->addChild(area.get());
    std::vector<std::shared_ptr<game::TicketInfo>> tickets;
    for (int i = 0; i < 200; ++i) {
        // Kinds run from 0 to 4, which makes 40 tickets of each. The same 200 objects are posted
        // again in every round.
        tickets.push_back(std::make_shared<BenchTicket>(i % 5, false));
    }
    game::ITicketSender sender;
    for (auto _ : state) {
        for (const auto& ticket : tickets) {
            town.centre->postTicket(&sender, ticket);
        }
        for (const auto& ticket : tickets) {
            town.centre->removeTicket(&sender, ticket);
        }
        // The one scheduler step inside the timed part: the area sees the posts and withdrawals of
        // a whole round as a single frame.
        town.director->getScheduler()->update(1.0f / 60.0f);
        state.PauseTiming();
        // The withdrawn notifications wait for slides that never came: clear them for the next round,
        // and let the list's removal animations end as they would in the next second of play.
        area->getArea()->stopAllActions();
        area->getArea()->collapseAll();
        area->getArea()->closePending();
        // 60 steps of 1/60 s make the second of play. It runs with the timer paused, so it adds
        // nothing to the result.
        for (int i = 0; i < 60; ++i) {
            town.director->getScheduler()->update(1.0f / 60.0f);
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    // Read after the last round's clean-up, so it shows whether notifications pile up from round
    // to round.
    state.counters["left"] = double(area->getArea()->getEntries().size());
    state.counters["spareRows"] = double(area->getArea()->getSpareRowCount());
}
BENCHMARK(BM_Post200TicketsAndWithdrawInOneFrame)->Unit(benchmark::kMillisecond);

void BM_RestingNotificationsAndRunningBadgesFrame(benchmark::State& state)
{
    BenchTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    game::ITicketSender sender;
    // Held by their concrete type, because the frames below write to remaining.
    std::vector<std::shared_ptr<BenchTicket>> tickets;
    for (int i = 0; i < 30; ++i) {
        tickets.push_back(std::make_shared<BenchTicket>(i % 5, false));
        town.centre->postTicket(&sender, tickets.back());
    }
    for (int i = 0; i < 10; ++i) {
        tickets.push_back(std::make_shared<BenchTicket>(0, true));
        town.centre->postTicket(&sender, tickets.back());
    }
    // Built after the posting: the notifications rest at once.
    glimmerix::ui::RefPtr<vhui::MainNotificationDisplayAreaWidget> area =
        vhui::MainNotificationDisplayAreaWidget::create(town.game.get());
    glimmerix::ui::RefPtr<vhui::MainTimerDisplayAreaWidget> timers =
        vhui::MainTimerDisplayAreaWidget::create(town.game.get());
    town.scene->addChild(area.get());
    town.scene->addChild(timers.get());
    cocos2d::Renderer* renderer = town.director->getRenderer();
    // Advances one frame without drawing. The widgets hang directly in the scene, so they are
    // measured and laid out here by hand, each measured before its layout.
    const auto frame = [&] {
        for (auto& ticket : tickets) {
            ticket->remaining -= 1.0f / 60.0f;
        }
        town.director->getScheduler()->update(1.0f / 60.0f);
        area->measure(400.0f, 720.0f);
        area->layout(cocos2d::Rect(10.0f, 100.0f, 400.0f, 532.0f));
        timers->measure(60.0f, 720.0f);
        timers->layout(cocos2d::Rect(1200.0f, 100.0f, 60.0f, 600.0f));
    };
    const auto render = [&] {
        frame();
        return town.render();
    };
    // The draw calls of the badges: the frame with the column shown and hidden.
    const long withBadges = render();
    // Hiding the column and rendering again leaves the two counts apart by what the column draws.
    // With 25 calls shown and 5 hidden, the ten badges cost 2 each.
    timers->setVisible(false);
    const long withoutBadges = render();
    timers->setVisible(true);
    (void)renderer;
    for (auto _ : state) {
        // The timed part is the scheduler step, the layout and the visit. The visit queues render
        // commands and clean() discards them undrawn, so GL drawing is not in the time; the draw
        // call counters come from the two renders above.
        frame();
        town.scene->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->clean();
        for (auto& ticket : tickets) {
            // Keeps the countdowns from running out in a long run: from 600 s down to 10 s takes
            // about 35,400 frames, then the time starts over.
            if (ticket->remaining < 10.0f) {
                ticket->remaining = 600.0f;
            }
        }
    }
    state.counters["notifications"] = double(area->getArea()->getEntries().size());
    state.counters["badges"] = double(timers->getArea()->getTimers().size());
    // The divisor is the number of timed tickets posted above and must change with that loop.
    state.counters["drawCallsPerBadge"] = double(withBadges - withoutBadges) / 10.0;
    state.counters["drawCalls"] = double(withBadges);
}
BENCHMARK(BM_RestingNotificationsAndRunningBadgesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
