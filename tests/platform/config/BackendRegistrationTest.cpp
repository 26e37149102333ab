/*
 * Registers the back ends once and checks the results: the plugin list, the registries of three
 * managers, the options of the social module and the connectors of the dialog manager. The
 * registries fill first and the managers are created from them afterwards, so registration has to
 * come before the first getInstance.
 */
#include "platform/config/BackendRegistration.h"

#include "platform/dialogs/DialogManager.h"
#include "platform/mainthread/MainThreadQueue.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendRegistrationTest, RegistersPluginsAndTheThreeRealBackEnds)
{
    qvinternal::registerBackends();

    ASSERT_EQ(qvutil::getPlugins().size(), 4u);
    EXPECT_EQ(qvutil::getPlugins()[0]->getName(), "Steamworks");
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((qvinternal::getModuleRegistry<qvutil::DialogManager, qvinternal::DialogConnector,
                                             qvutil::DialogDelegate>()
                   .count("info")),
              1u);
    EXPECT_EQ((qvinternal::getModuleRegistry<qvutil::InputManager, qvinternal::InputConnector,
                                             qvutil::InputDelegate>()
                   .count("system")),
              1u);
    EXPECT_EQ((qvinternal::getModuleRegistry<qvutil::SocialGamingManager, qvinternal::SocialGamingConnector,
                                             qvutil::SocialGamingDelegate>()
                   .count("steam")),
              1u);

    // The store-platform module is configured at construction, before init.
    auto* social = qvutil::SocialGamingManager::getInstance();
    const auto options = social->getModuleOptions("SocialGamingPlugin");
    EXPECT_EQ(options.size(), 290u);
    EXPECT_EQ(options.at("steam.achievement.95.gameId"), "com.qv.varnholt7.tutorial_campaign_mission06");
    EXPECT_EQ(options.at("steam.achievement.30.steps"), "1000000");

    // The dialog manager serves the info dialog and a dummy.
    auto* dialogs = qvutil::DialogManager::getInstance();
    dialogs->init();
    ASSERT_EQ(dialogs->getConnectors().size(), 2u);
    // The cast checks the concrete class, since a dummy would also give a non-null connector.
    EXPECT_NE(dynamic_cast<qvinternal::InfoDialogConnector*>(dialogs->getConnector("MyInfo")), nullptr);
    EXPECT_EQ(dialogs->getConnector("RateMe")->getBackendName(), "dummy");

    qvutil::releaseSingletons();
    // Runs what is still queued for the main thread, so it does not carry over into another test.
    qvutil::processMainThreadQueue();
}

} // namespace
