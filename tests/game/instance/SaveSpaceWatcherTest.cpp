/*
 * Checks how a watcher adds up the bytes of saved games on a worker and reports the total to
 * listeners. The tests share a fixture that points the save folder at a temporary root. Computing
 * happens in the background, but a listener is called only when the test drains the main-thread
 * queue, so a check waits for a computation, drains, then compares.
 */
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"

#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using game::DataChunk;
using varnholt::VarnholtSaveGameSpaceWatcher;

const std::string kUuid = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";

class RecordingListener : public varnholt::VarnholtSaveGameSpaceListener {
public:
    void onSaveGameSpaceChanged(std::uint64_t total) override { totals.push_back(total); }
    std::vector<std::uint64_t> totals;
};

class SaveSpaceWatcherTest : public ::testing::Test {
protected:
    SaveSpaceWatcherTest()
    {
        qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
        // Runs calls queued before this test, so that they cannot mix with the ones it drains
        // itself.
        varnholt::runPendingMainThreadCalls();
    }

    // Waits until the watcher has finished `count` computations; false after two seconds.
    static bool waitFor(const VarnholtSaveGameSpaceWatcher& watcher, int count)
    {
        for (int i = 0; i < 200 && watcher.getComputationCount() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Reads the count again, so a computation finished during the last sleep still passes. A
        // higher count passes too.
        return watcher.getComputationCount() >= count;
    }

    // A group with one complete slot; returns the bytes it should count.
    std::uint64_t writeGroup()
    {
        const qvutil::Directory group = varnholt::getSaveGamesFolder().getSubDirectory(kUuid);
        const qvutil::Directory slot = group.getSubDirectory("save00");
        game::SaveGame::createHeaderChunk("town", 1, kUuid, {})->writeFile(slot.getFile("save"));
        DataChunk(DataChunk::KindData, 0, 1, 0).writeFile(slot.getFile("map"));
        DataChunk(DataChunk::KindData, 0, 2, 0).writeFile(slot.getFile("data"));
        varnholt::SaveGameGroup::writeLast(group, "save00");
        // Neither the scratch folder nor the save-games folder's own files count.
        DataChunk(DataChunk::KindData, 0, 2, 0).writeFile(group.getSubDirectory("tmp").getFile("data"));
        varnholt::SaveGameGroup::writeLast(varnholt::getSaveGamesFolder(), kUuid);
        // Sizes are read from disk once all files are written, so the sum does not depend on the
        // chunk format.
        std::uint64_t total = group.getFile("last").getSize();
        for (const char* name : {"save", "map", "data"}) {
            total += slot.getFile(name).getSize();
        }
        return total;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(SaveSpaceWatcherTest, WakesWithinTheDelayCostOneComputation)
{
    VarnholtSaveGameSpaceWatcher watcher;
    RecordingListener listener;
    watcher.addListener(&listener);
    // Adding a listener twice must not bring a second notice: the drain gives {0}, not {0, 0}.
    watcher.addListener(&listener);
    ASSERT_TRUE(waitFor(watcher, 1));
    varnholt::runPendingMainThreadCalls();
    // No saves yet: the total is 0 and the listener is still told.
    EXPECT_EQ(listener.totals, std::vector<std::uint64_t>{0});

    const std::uint64_t expected = writeGroup();
    for (int i = 0; i < 5; ++i) {
        watcher.wake();
    }
    ASSERT_TRUE(waitFor(watcher, 2));
    // Five wakes should add one computation, 1 + 1 = 2. waitFor returns as soon as the second is
    // done, so this pause gives an unwanted third time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(watcher.getComputationCount(), 2);
    EXPECT_EQ(watcher.getTotal(), expected);
    varnholt::runPendingMainThreadCalls();
    EXPECT_EQ(listener.totals, (std::vector<std::uint64_t>{0, expected}));
    // Locals are destroyed in reverse order, so the listener goes before the watcher and has to be
    // unregistered first.
    watcher.removeListener(&listener);
}

TEST_F(SaveSpaceWatcherTest, AQueuedNoticeSkipsARemovedListener)
{
    VarnholtSaveGameSpaceWatcher watcher;
    RecordingListener kept;
    auto removed = std::make_unique<RecordingListener>();
    watcher.addListener(&kept);
    watcher.addListener(removed.get());
    ASSERT_TRUE(waitFor(watcher, 1));
    // The notice of the first computation must check the listeners when it runs, not when it is
    // queued, as this one is freed before the drain.
    watcher.removeListener(removed.get());
    removed.reset();
    varnholt::runPendingMainThreadCalls();
    EXPECT_EQ(kept.totals.size(), 1u);
    watcher.removeListener(&kept);
}

TEST_F(SaveSpaceWatcherTest, DestroyingTheWatcherEndsItsWorkerWithoutANotice)
{
    RecordingListener listener;
    {
        VarnholtSaveGameSpaceWatcher watcher;
        watcher.addListener(&listener);
        watcher.wake();
    }
    varnholt::runPendingMainThreadCalls();
    EXPECT_TRUE(listener.totals.empty());

    // The process's watcher is made again after a release.
    VarnholtSaveGameSpaceWatcher* first = VarnholtSaveGameSpaceWatcher::getInstance();
    EXPECT_EQ(VarnholtSaveGameSpaceWatcher::getInstance(), first);
    VarnholtSaveGameSpaceWatcher::releaseInstance();
    // Compares with null and not with `first`, since a new object may get the address of the
    // released one.
    EXPECT_NE(VarnholtSaveGameSpaceWatcher::getInstance(), nullptr);
    VarnholtSaveGameSpaceWatcher::releaseInstance();
}

} // namespace
