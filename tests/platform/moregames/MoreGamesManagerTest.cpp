/*
 * Follows a "more games" request from the connector through the main-thread queue to the
 * delegates, including a manager destroyed before or during the answer, and checks that analytics
 * reports need an initialised manager. The default back end here is the dummy, which answers a
 * request by itself. Nothing arrives until the queue is pumped.
 */
#include "platform/moregames/MoreGamesManager.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/moregames/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs its own name with the module's, which shows both who was called and in which order. It can
// also destroy the manager from inside the callback.
struct ClosedRecorder : qvutil::MoreGamesDelegate {
    ClosedRecorder(std::vector<std::string>* log, std::string name, bool destroyManager)
        : log(log), name(std::move(name)), destroyManager(destroyManager)
    {
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool destroyManager = false;
    void onMoreGamesClosed(const std::string& moduleName) override
    {
        log->push_back(name + ":" + moduleName);
        if (destroyManager) {
            qvutil::MoreGamesManager::destroyInstance();
        }
    }
};

TEST(MoreGamesManagerTest, ClosedAnswerArrivesOneFrameLaterForEveryDelegate)
{
    std::vector<std::string> log;
    ClosedRecorder first(&log, "first", false);
    // The destroying delegate is added last, so the first has already been called when the manager
    // goes away. The delivery still has to return cleanly through the destroyed manager's call.
    ClosedRecorder second(&log, "second", true);

    auto* manager = qvutil::MoreGamesManager::getInstance();
    manager->addDelegate(&first);
    manager->addDelegate(&second);
    manager->init();
    ASSERT_EQ(manager->getConnectors().size(), 1u);
    auto* connector = manager->getConnector("MyMoreGames");
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->getBackendName(), "dummy");

    connector->showMoreGames();
    EXPECT_TRUE(log.empty());
    qvutil::processMainThreadQueue();
    // The second delegate destroys the manager inside its callback, as the launch does.
    EXPECT_EQ(log, (std::vector<std::string>{"first:MyMoreGames", "second:MyMoreGames"}));
    EXPECT_EQ(qvutil::MoreGamesManager::peekInstance(), nullptr);
}

TEST(MoreGamesManagerTest, AnswerForADestroyedManagerIsDropped)
{
    std::vector<std::string> log;
    ClosedRecorder delegate(&log, "d", false);
    auto* manager = qvutil::MoreGamesManager::getInstance();
    manager->addDelegate(&delegate);
    manager->init();
    manager->getConnector("")->showMoreGames();
    // The answer is already queued at this point. It is addressed by receiver id, so the pump
    // finds no receiver and the delegate hears nothing.
    qvutil::MoreGamesManager::destroyInstance();
    qvutil::processMainThreadQueue();
    EXPECT_TRUE(log.empty());
}

TEST(AnalyticsManagerTest, ReportsNeedAnInitialisedManagerAndReachTheDummy)
{
    // A report made too early is dropped: it neither initialises the manager nor creates a
    // connector.
    qvutil::reportAnalyticsEvent("map_start", "map", "tutorial");
    auto* manager = qvutil::AnalyticsManager::getInstance();
    EXPECT_FALSE(manager->isInitialized());
    EXPECT_TRUE(manager->getConnectors().empty());

    manager->init();
    ASSERT_EQ(manager->getConnectors().size(), 1u);
    EXPECT_EQ(manager->getConnectors().begin()->first, "Analytics");
    EXPECT_EQ(manager->getConnector("")->getBackendName(), "dummy");
    // With the dummy in place these calls only have to run through, as no result is checked.
    qvutil::reportAnalyticsEvent("map_start", "map", "tutorial");
    qvutil::reportAnalyticsScenarioId("scenario_brew");
}

} // namespace
