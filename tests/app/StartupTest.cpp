/*
 * Checks how the program gets from a bare configuration to a running platform with the model wired
 * to the engine. Window settings pass through two layers, start-up defaults first and the user
 * profile second, and the later layer overwrites the earlier one. The remaining tests cover
 * platform set-up and the hooks through which the model reaches the random generator, the sprite
 * frames and the profile. Much of this state is process-wide, so those tests undo what they
 * install before they end.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationMain.h"
#include "app/ModelHooks.h"
#include "app/PlatformInit.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Application.h"
#include "game/eco/ModifierCatalogue.h"
#include "game/instance/ProfileProperties.h"
#include "game/quests/Objective.h"
#include "game/world/RandomSource.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/managers/CCSingleton.h"
#include "platform/profile/UserProfile.h"
#include "platform/store/StoreClient.h"
#include "platform/util/Random.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationConfigTest, StartUpDefaultsThenProfileSettings)
{
    cocos2d::ApplicationConfig config;
    EXPECT_EQ(config.title, "Application");
    varnholt::applyStartupDefaults(config);
    EXPECT_EQ(config.width, 1280);
    EXPECT_EQ(config.height, 720);
    EXPECT_TRUE(config.vsync);
    EXPECT_EQ(config.alphaBits, 0);
    EXPECT_EQ(config.depthBits, 0);

    // A profile with nothing stored gives its defaults: fullscreen, no resolution, no vertical sync.
    game::UserProfile fresh;
    // The same config goes through both steps, so the checks below show values being replaced:
    // width goes from 1280 to -1, vertical sync from on to off, and depth bits from 0 to 24.
    varnholt::applyProfileSettings(config, fresh);
    EXPECT_EQ(config.title, "Varnholt");
    EXPECT_EQ(config.windowMode, 1);
    EXPECT_EQ(config.width, -1);
    EXPECT_EQ(config.height, -1);
    EXPECT_FALSE(config.vsync);
    EXPECT_EQ(config.redBits + config.greenBits + config.blueBits + config.alphaBits, 32);
    EXPECT_EQ(config.depthBits, 24);
    EXPECT_EQ(config.stencilBits, 8);
    EXPECT_EQ(config.glMajorVersion, 2);
    EXPECT_EQ(config.glMinorVersion, 0);
}

TEST(ApplicationConfigTest, StoredResolutionIsUsedExceptInTheResizableMode)
{
    struct Case {
        int mode;
        int width;
        int height;
    };
    // The same 1600 by 900 is stored for each mode. Modes 0 to 2 pass it on, while mode 3 yields
    // -1 by -1.
    const Case cases[] = {{0, 1600, 900}, {1, 1600, 900}, {2, 1600, 900}, {3, -1, -1}};
    for (const Case& c : cases) {
        game::UserProfile profile;
        profile.setWindowMode(c.mode);
        profile.setResolutionWidth(1600);
        profile.setResolutionHeight(900);
        // A profile with nothing stored would switch vertical sync off again, so the last check in
        // the loop holds only because of this setting.
        profile.setVSyncEnabled(true);
        cocos2d::ApplicationConfig config;
        varnholt::applyStartupDefaults(config);
        varnholt::applyProfileSettings(config, profile);
        EXPECT_EQ(config.windowMode, c.mode);
        EXPECT_EQ(config.width, c.width) << "mode " << c.mode;
        EXPECT_EQ(config.height, c.height) << "mode " << c.mode;
        EXPECT_TRUE(config.vsync);
    }
}

TEST(ApplicationConfigTest, CreateAppDelegateReadsTheProfileAndBecomesTheApplication)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    // Drops any profile left by an earlier test, so that the mode set next is on the instance
    // createAppDelegate reads.
    game::UserProfile::destroyInstance();
    game::UserProfile::getInstance()->setWindowMode(3);

    cocos2d::ApplicationConfig config;
    varnholt::applyStartupDefaults(config);
    varnholt::AppDelegate* delegate = createAppDelegate(config);
    EXPECT_EQ(cocos2d::Application::getInstance(), delegate);
    EXPECT_EQ(config.windowMode, 3);
    EXPECT_EQ(config.width, -1);
    EXPECT_EQ(config.height, -1);
    // Deleting the delegate must also clear the application pointer, or later code would reach a
    // dead object.
    delete delegate;
    EXPECT_EQ(cocos2d::Application::getInstance(), nullptr);

    game::UserProfile::destroyInstance();
    qvutil::releaseSingletons();
}

TEST(PlatformInitTest, RunsOnceAndLeavesThePlatformReady)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatform();
    ASSERT_TRUE(qvutil::isPlatformInitialised());
    const std::size_t singletons = qvutil::getSingletonCount();
    const int receiverId = qvinternal::LambdaReceiver::getInstance()->getReceiverId();
    EXPECT_GT(receiverId, 0);
    EXPECT_NE(SteamUser(), nullptr);
    // Nothing is written before the window is open.
    EXPECT_FALSE(qvutil::FilePath("framework.plist", qvutil::SaveData).exists());

    // A repeated call must neither register further singletons nor replace the receiver, so the
    // count and the id taken after the first call still have to match.
    qvutil::initPlatform();
    EXPECT_EQ(qvutil::getSingletonCount(), singletons);
    EXPECT_EQ(qvinternal::LambdaReceiver::getInstance()->getReceiverId(), receiverId);

    SteamAPI_Shutdown();
    qvutil::releaseSingletons();
}

TEST(ModelHooksTest, TheModelDrawsFromTheSharedGeneratorAndSeesTheEngineFrames)
{
    varnholt::installModelHooks();

    qvutil::globalRandom.setSeed(1234);
    const std::uint32_t first = qvutil::globalRandom.nextUInt32();
    const std::uint32_t second = qvutil::globalRandom.nextUInt32();
    qvutil::globalRandom.setSeed(1234);
    // The model takes the first number and the shared generator then continues with the second. A
    // separate generator with the same seed would pass this line but fail the next one.
    EXPECT_EQ(game::map::nextRandomUInt32(), first);
    EXPECT_EQ(qvutil::globalRandom.nextUInt32(), second);

    using game::eco::ModifierCatalogue;
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    auto* frame = new cocos2d::SpriteFrame();
    cache->addSpriteFrame(frame, "modifier_icon_buy_price.png");
    // The cache keeps its own reference, so the one from new is given up here and the frame lives
    // until the cache drops it.
    frame->release();
    // Descriptors built before the frame was cached must be discarded, so that the next call
    // builds them with the icon available.
    ModifierCatalogue::resetLazyDescriptors();
    ModifierCatalogue::createMerchantDescriptors();
    EXPECT_FALSE(ModifierCatalogue::getMerchantDescriptors().empty());
    // A quest objective shows its icon when the engine has the frame.
    struct IconObjective : game::Objective {
        bool parse(game::QuestDB_XmlParser&, game::AttributeMap&) override { return true; }
        float getTargetValue() const override { return 1.0f; }
        std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker*) override
        {
            return nullptr;
        }
        // Uses the name cached above, so the frame lookup can find it.
        void getDefaultIcon(std::string& out) const override { out = "modifier_icon_buy_price.png"; }
    };
    EXPECT_TRUE(IconObjective().hasIconOrCount());

    // Compares addresses, since an equal copy would not show that the model reads the live
    // profile.
    EXPECT_EQ(&game::getProfileProperties(), &game::UserProfile::getInstance()->getProperties());

    // The hooks outlive this test, so each is cleared. With no source set, getProfileProperties
    // still returns a reference, but to a different object than the profile's.
    ModifierCatalogue::resetLazyDescriptors();
    ModifierCatalogue::setFrameLookup(nullptr);
    game::Objective::setFrameLookup(nullptr);
    game::map::setRandomSource(nullptr);
    game::setProfilePropertiesSource(nullptr);
    EXPECT_NE(&game::getProfileProperties(), &game::UserProfile::getInstance()->getProperties());
    // Comes after the last comparison because that line calls getInstance itself.
    game::UserProfile::destroyInstance();
    cache->removeSpriteFrames();
}

} // namespace
