// 1,000 bread productions through the achievement counters, with the store platform signed in
// and its achievement list received, so that every count is reported to the offline store. The
// counter gives the whole run in milliseconds (target: 20 ms).
#include "game/eco/Resource.h"
#include "game/instance/ProfileProperties.h"
#include "game/quests/Achievement.h"
#include "game/quests/AchievementCounters.h"
#include "game/quests/store/StoreAchievementPlatform.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/social/SocialGamingBackendSteam.h"
#include "platform/social/SocialGamingManager.h"
#include "platform/store/StoreClient.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Profile properties held in memory; cleared before each pass so that counts do not carry over
// from the last one.
glimmerix::Properties g_profile;

glimmerix::Properties* benchProfile()
{
    return &g_profile;
}

qvinternal::SocialGamingConnector* createSteam(const std::string& module, const std::string& backend)
{
    return new qvinternal::SocialGamingBackendSteam(module, backend);
}

// Runs the queue four times, so that calls queued by earlier calls also get a turn. The number of
// rounds is fixed; it does not wait for the queue to be empty.
void pump()
{
    for (int i = 0; i < 4; ++i) {
        qvutil::processMainThreadQueue();
    }
}

void BM_BreadProductions(benchmark::State& state)
{
    const std::string root = std::filesystem::temp_directory_path() / "vh_bench_quests";
    // Removes what an interrupted run may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Has to be set before initPlatformDirectories, so that the scratch folder is in place when
    // the directories are worked out.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    qvutil::initPlatformDirectories();
    qvutil::initMainThreadQueue();
    qvutil::setStoreCallbacksHook(&SteamAPI_RunCallbacks);
    qvinternal::registerModuleDescriptor(
        std::make_shared<qvinternal::ModuleDescriptor<
            qvutil::SocialGamingManager, qvinternal::SocialGamingConnector, qvutil::SocialGamingDelegate>>(
            "steam", &createSteam));
    game::setProfilePropertiesSource(&benchProfile);
    const game::eco::Resource* bread = game::eco::Resource::findByName("bread");
    double totalMs = 0.0;
    int runs = 0;

    for (auto _ : state) {
        state.PauseTiming();
        g_profile.clear();
        SteamAPI_Init();
        qvutil::SocialGamingManager::getInstance()->init();
        varnholt::achievements::resetTable();
        varnholt::startAchievements();
        // Lets the sign-in and the achievement list arrive before the counting starts.
        pump();
        vhtown::HeadlessGame game;
        state.ResumeTiming();

        // A clock of its own limits total_ms to the counting and the pump. The library's time also
        // takes in the game's destruction, which comes at the end of the scope, after timing has
        // resumed.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            varnholt::achievements::countProduction(game, {bread, 1.0f});
        }
        // Kept inside the measured span, so that work the counting put on the queue is included.
        pump();
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++runs;

        state.PauseTiming();
        SteamAPI_Shutdown();
        // Drops the managers, so that the next pass starts them afresh.
        qvutil::releaseSingletons();
        state.ResumeTiming();
    }
    // The mean over the passes, with 0 if none ran.
    state.counters["total_ms"] = runs ? totalMs / runs : 0.0;
    game::setProfilePropertiesSource(nullptr);
    std::filesystem::remove_all(root);
}

} // namespace

BENCHMARK(BM_BreadProductions)->Unit(benchmark::kMillisecond)->Iterations(10);

// Defines main for the program this is linked into; a second definition there would fail to link.
BENCHMARK_MAIN();
