// The load window over 30 save groups of 8 slots each, written below a scratch save root, in a
// hidden 1280 x 720 GL window (run it under Xvfb without a display): the window's list page built
// (every group's last header read, the group tabs made) and laid out, with the first group's page
// shown (target: 50 ms at most); and one group's page of 8 rows built and laid out (target: 16 ms).
#include "bench/ui/HiddenBenchView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/view/GLView.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameSlot.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/chunks/DataChunk.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/menus/LoadGameMenu.h"
#include "ui/menus/saves/SaveGameGroupListPage.h"
#include "ui/menus/saves/SaveGameGroupLoadPage.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace vhui;

constexpr int GroupCount = 30;

// Builds a 36-character id in the 8-4-4-4-12 shape of a UUID, which fits the 40-byte buffer with
// its terminating zero. The index goes into the first and the last block, so different indexes
// give different ids: index 1 gives 00001001-0000-4000-8000-000000000001.
std::string groupId(int index)
{
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", 0x1000 + index, index);
    return id;
}

// 30 groups of the eight slots each, with their headers, data and "last" files.
void writeGroups()
{
    for (int g = 0; g < GroupCount; ++g) {
        const std::string id = groupId(g);
        const qvutil::Directory group = varnholt::getSaveGamesFolder().getSubDirectory(id);
        int n = 0;
        for (const std::string& slot : varnholt::SaveGameSlot::getAllNames()) {
            glimmerix::Properties properties;
            properties.set<std::string>("scenario_id", "starter");
            // Rises by 600 from slot to slot, so the eight headers of a group differ: 0 for the
            // first slot, 4200 for the eighth.
            properties.set<int>("map.realtime", 600 * n);
            const qvutil::Directory folder = group.getSubDirectory(slot);
            // The time stamp orders the saves: group 2, slot 3 gets 1700000203. With eight slots
            // to a group the steps of 100 keep the groups from overlapping, so each save of a
            // later group is newer than those of the groups before it.
            game::SaveGame::createHeaderChunk("Town " + std::to_string(g), 1700000000 + g * 100 + n, id,
                                              properties)
                ->writeFile(folder.getFile(game::SaveGame::SaveFileName));
            // The map and data files hold a chunk with nothing written into it, so their size adds
            // next to nothing to the times.
            game::DataChunk(game::DataChunk::KindData, 0, 1, 0)
                .writeFile(folder.getFile(game::SaveGame::MapFileName));
            game::DataChunk(game::DataChunk::KindData, 0, 100, 0)
                .writeFile(folder.getFile(game::SaveGame::DataFileName));
            ++n;
        }
        varnholt::SaveGameGroup::writeLast(group, "save03");
    }
}

// Prepares one benchmark run and cleans up after it. The root member outlives the destructor's
// body, so the save folder still exists while waiting calls run and pages are freed.
struct SaveBenchSetup {
    vhtest::TempSaveRoot root;
    bool ready = false;

    explicit SaveBenchSetup(vhtest::GlTestContext& context, benchmark::State& state)
    {
        // Returning here still leaves a fully constructed object, so the destructor runs in this
        // case too. Callers must test ready before they use anything else.
        if (!context.ok()) {
            state.SkipWithError("no GL context (run under Xvfb)");
            return;
        }
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        // Both roots have to be set before writeGroups, which resolves its folders below the save
        // root.
        qvutil::setLocationRoot(qvutil::SaveData, root.path());
        qvutil::installEngineFileDelegate();
        auto* view = new vhbench::HiddenView();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        // The director keeps a reference of its own, so the one that came with new is given up
        // here.
        view->release();
        vhui::loadToolkitImages();
        writeGroups();
        ready = true;
    }
    ~SaveBenchSetup()
    {
        // The pages' view reports wait on the main-thread queue, holding their pages.
        qvutil::processMainThreadQueue();
        varnholt::runPendingMainThreadCalls();
        // Cleared after the two queues, so that objects autoreleased by the calls just run are
        // freed as well.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    }
};

void BM_LoadWindowOverThirtyGroups(benchmark::State& state)
{
    // Declared before the setup and so destroyed after it: the pages are freed while the GL
    // context still exists.
    vhtest::GlTestContext context;
    SaveBenchSetup setup(context, state);
    if (!setup.ready) {
        return;
    }
    size_t tabs = 0;
    for (auto _ : state) {
        window::WindowBaseWidget* window = window::createLoadGameMenu(nullptr);
        window->measure(1280.0f, 720.0f);
        window->layout(cocos2d::Rect(0.0f, 0.0f, 1280.0f, 720.0f));
        window->onShow();
        // The second pass measures and lays out the window as onShow left it; both passes count
        // towards the time.
        window->measure(1280.0f, 720.0f);
        window->layout(cocos2d::Rect(0.0f, 0.0f, 1280.0f, 720.0f));
        auto* list = dynamic_cast<SaveGameGroupListPage*>(window->getCurrentPage());
        // If the current page is of another type the count is 0, which shows up in the groups
        // counter.
        tabs = list ? list->getEntries().size() : 0;
        benchmark::DoNotOptimize(tabs);
        state.PauseTiming();
        // Frees what the pass autoreleased, outside the timing, so that windows do not pile up
        // over the 20 passes.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["groups"] = double(tabs);
}
BENCHMARK(BM_LoadWindowOverThirtyGroups)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GroupPageOfEightSlots(benchmark::State& state)
{
    vhtest::GlTestContext context;
    SaveBenchSetup setup(context, state);
    if (!setup.ready) {
        return;
    }
    // Looked up once before the loop, so that finding the group is not part of the time.
    const std::shared_ptr<varnholt::SaveGameGroup> group = varnholt::SaveGameGroup::find(groupId(0));
    size_t rows = 0;
    for (auto _ : state) {
        class Made : public SaveGameGroupLoadPage {};
        glimmerix::ui::RefPtr<Made> page(new Made());
        // Gives up the reference that came with new and leaves the page to the RefPtr, which lets
        // go of it at the end of each pass, within the timing.
        page->release();
        // The page is given its group here, before init and the layout.
        page->setup(window::Tab("group", "", "Town", nullptr), window::PageContext(), nullptr, group);
        page->init();
        page->measure(690.0f, 440.0f);
        page->layout(cocos2d::Rect(0.0f, 0.0f, 690.0f, 440.0f));
        rows = page->getEntries().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GroupPageOfEightSlots)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
