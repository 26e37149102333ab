/*
 * Checks the order and the robustness of the shutdown sequence through a shared event log. The
 * termination hook and the singletons' destructors append to it, so its order is the order in
 * which they ran. Each test clears the log, creates what is to be shut down, runs the sequence and
 * compares.
 */
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "platform/managers/CCSingleton.h"
#include "platform/runloop/ApplicationShutdown.h"
#include "platform/store/StoreClient.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

// Each number makes a separate type and so a separate singleton with its own log entry.
template <int N>
class RecordedSingleton : public qvutil::CCSingleton<RecordedSingleton<N>>, public cocos2d::Ref {
public:
    ~RecordedSingleton() override { g_events.push_back("singleton " + std::to_string(N)); }
};

class RecordingApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override
    {
        // Records whether store and director are still up while the hook runs. Both queries just
        // look and create nothing.
        g_events.push_back(std::string("terminate, store ") + (SteamUser() ? "up" : "down") + ", director " +
                           (cocos2d::Director::peekInstance() ? "up" : "down"));
    }
};

TEST(ShutdownSequenceTest, RunsTheHookFirstThenDirectorStoreAndSingletonsLastFirst)
{
    g_events.clear();
    SteamAPI_Init();
    cocos2d::Director::getInstance();
    // The order of creation matters: 1, 2, 3 here must give 3, 2, 1 on release.
    RecordedSingleton<1>::getInstance();
    RecordedSingleton<2>::getInstance();
    RecordedSingleton<3>::getInstance();

    {
        RecordingApplication app;
        cocos2d::runShutdownSequence(&app, nullptr);
    }

    const std::vector<std::string> expected = {
        "terminate, store up, director up",
        "singleton 3",
        "singleton 2",
        "singleton 1",
    };
    EXPECT_EQ(g_events, expected);
    // Director and store write nothing to the log, so their end is checked by these null answers.
    EXPECT_EQ(cocos2d::Director::peekInstance(), nullptr);
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(qvutil::getSingletonCount(), 0u);
    EXPECT_EQ(RecordedSingleton<2>::peekInstance(), nullptr);
}

class ThrowingApplication : public RecordingApplication {
public:
    void applicationWillTerminate() override { throw std::runtime_error("hook failed"); }
};

TEST(ShutdownSequenceTest, AThrowingTerminationHookDoesNotStopTheShutDown)
{
    g_events.clear();
    // Created before the hook throws, so its log entry proves that the steps after the hook still
    // ran.
    RecordedSingleton<7>::getInstance();
    {
        ThrowingApplication app;
        EXPECT_NO_THROW(cocos2d::runShutdownSequence(&app, nullptr));
    }
    EXPECT_EQ(g_events, std::vector<std::string>{"singleton 7"});
}

} // namespace
