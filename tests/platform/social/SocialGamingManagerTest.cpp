// The manager's handling of the messages back ends send, driven directly; the store back end
// serves the module so that the messages that need a connector find one.
#include "platform/social/SocialGamingManager.h"

#include "SocialTestSupport.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/social/SocialGamingBackendSteam.h"
#include "platform/store/StoreClient.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using qvutil::SocialGamingManager;
using Events = std::vector<std::string>;

const std::string kModule = "SocialGamingPlugin";

// The module descriptor is given this function to make the module's connector with.
qvinternal::SocialGamingConnector* createSteam(const std::string& module, const std::string& backend)
{
    return new qvinternal::SocialGamingBackendSteam(module, backend);
}

// Runs a real manager over the store back end, so a test drives it by sending messages and reading
// what the recording delegate heard.
class SocialGamingManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::initMainThreadQueue();
        qvinternal::registerModuleDescriptor(
            std::make_shared<qvinternal::ModuleDescriptor<
                SocialGamingManager, qvinternal::SocialGamingConnector, qvutil::SocialGamingDelegate>>(
                "steam", &createSteam));
        // The store is started ahead of the manager's init, because the back end signs in during
        // that init.
        SteamAPI_Init();
        m_manager = SocialGamingManager::getInstance();
        m_manager->init();
        m_delegate = new vhtest::RecordingSocialDelegate();
        m_manager->addDelegate(m_delegate, "");
        // Deliver the sign-in the back end posted during init.
        qvutil::processMainThreadQueue();
        // Drops the start-up sign-in, so that a test can compare the whole event list with just
        // what its own messages caused.
        m_delegate->events.clear();
    }
    void TearDown() override
    {
        SteamAPI_Shutdown();
        qvutil::releaseSingletons();
        // Gives back the reference from new last, so the delegate outlives the manager's
        // singleton.
        m_delegate->release();
    }

    // The result tells who owns data afterwards: on true the manager has kept the buffer, on false
    // the caller still has to free it.
    bool send(int id, std::vector<std::string> args, const std::string& sender = kModule, int size = 0,
              char* data = nullptr)
    {
        return m_manager->onNativeMessage(id, sender, args, size, data);
    }

    vhtest::TempSaveRoot m_root;
    SocialGamingManager* m_manager = nullptr;
    vhtest::RecordingSocialDelegate* m_delegate = nullptr;
};

TEST_F(SocialGamingManagerTest, SignInWithAnUnknownPlayerGivesNull)
{
    // No player message came before this one, so the id 12345 matches nothing; the delegates still
    // hear of the sign-in, with a null player.
    send(qvutil::MsgSignedIn, {"12345"});
    EXPECT_EQ(m_manager->getLocalPlayer(), nullptr);
    EXPECT_EQ(m_delegate->events, Events{"signedIn " + kModule + " null"});
}

TEST_F(SocialGamingManagerTest, KnownPlayerKeepsItsFirstName)
{
    send(qvutil::MsgPlayerInfo, {"7", "first", "0"});
    // The same id again leaves the stored player as it was, so the second name is dropped.
    send(qvutil::MsgPlayerInfo, {"7", "second", "0"});
    ASSERT_NE(m_manager->findPlayer("7"), nullptr);
    EXPECT_EQ(m_manager->findPlayer("7")->name, "first");
    send(qvutil::MsgSignedIn, {"7"});
    ASSERT_NE(m_manager->getLocalPlayer(), nullptr);
    EXPECT_EQ(m_manager->getLocalPlayer()->name, "first");
    send(qvutil::MsgSignedOut, {});
    EXPECT_EQ(m_manager->getLocalPlayer(), nullptr);
}

TEST_F(SocialGamingManagerTest, AchievementListParsing)
{
    // A message without arguments is a valid empty list, and the delegate is still told.
    send(qvutil::MsgAchievementsLoaded, {});
    ASSERT_EQ(m_delegate->events, Events{"loaded 0"});
    // Entries come in groups of four: id, progress, a second number, unlocked flag. Ten arguments
    // make two whole groups, and the "c", "1" left over are dropped.
    send(qvutil::MsgAchievementsLoaded, {"a", "3", "10", "0", "b", "x", "1", "1", "c", "1"});
    ASSERT_EQ(m_delegate->lastList.size(), 2u) << "an incomplete last group is ignored";
    EXPECT_EQ(m_delegate->lastList[0].progress, 3);
    EXPECT_FALSE(m_delegate->lastList[0].unlocked);
    EXPECT_EQ(m_delegate->lastList[1].progress, 0) << "a number that does not parse reads 0";
    EXPECT_TRUE(m_delegate->lastList[1].unlocked);
}

TEST_F(SocialGamingManagerTest, RequestsAreKeptOnceAndListsReplaceOrNotify)
{
    char* first = new char[3]{'a', 'b', 'c'};
    EXPECT_TRUE(send(qvutil::MsgRequestReceived, {"r1", "", "2"}, kModule, 3, first));
    ASSERT_NE(m_manager->findRequest("r1"), nullptr);
    // The request holds the very buffer that was sent, not a copy, so the test must not free it.
    EXPECT_EQ(m_manager->findRequest("r1")->data, first);
    char* second = new char[1]{'z'};
    EXPECT_FALSE(send(qvutil::MsgRequestReceived, {"r1", "", "5"}, kModule, 1, second))
        << "a known id keeps its request; the delivery frees the data";
    delete[] second;
    // The type is the third argument; it stays 2 although the repeated message said 5.
    EXPECT_EQ(m_manager->findRequest("r1")->type, 2);

    // With a leading 1 the ids replace the stored list and no delegate is called. The id that has
    // no request still counts, which gives 2.
    send(qvutil::MsgRequestList, {"1", "r1", "unknown"});
    EXPECT_EQ(m_manager->getRequestList().size(), 2u);
    EXPECT_TRUE(m_delegate->events.empty());
    // With a leading 0 the ids go to the delegates instead, here one request, and the stored list
    // keeps its 2 entries.
    send(qvutil::MsgRequestList, {"0", "r1"});
    EXPECT_EQ(m_delegate->events, Events{"requestList 1"});
    EXPECT_EQ(m_manager->getRequestList().size(), 2u);
}

TEST_F(SocialGamingManagerTest, ModuleDelegatesHearOnlyTheirModule)
{
    auto* own = new vhtest::RecordingSocialDelegate();
    m_manager->addDelegate(own, "Other");
    // Both delegates are registered when the two messages go out, so a message sent to the wrong
    // one would show up as an extra event.
    send(qvutil::MsgAchievementUnlocked, {"a"}, "Other");
    send(qvutil::MsgAchievementUnlocked, {"b"}, kModule);
    EXPECT_EQ(own->events, Events{"unlocked a"});
    EXPECT_EQ(m_delegate->events, Events{"unlocked b"});
    own->release();
}

TEST_F(SocialGamingManagerTest, QuestsAreStoredUpdatedAndListedInIdOrder)
{
    qvinternal::SocialGamingConnector* connector = m_manager->getConnector("");
    ASSERT_NE(connector, nullptr);
    // The arguments are the id, texts 1 to 3, two values, texts 4 and 5, two more fields and the
    // number; the bytes travel beside them.
    EXPECT_TRUE(send(qvutil::MsgQuestData, {"b", "t1", "t2", "t3", "1", "2", "t4", "t5", "0", "0", "3"},
                     kModule, 2, new char[2]{'x', 'y'}));
    // Fields that are empty where a number belongs do not make the manager refuse the quest.
    EXPECT_TRUE(send(qvutil::MsgQuestData, {"a", "", "", "", "", "", "", "", "", "", ""}));
    // The id b is known, so this updates that quest in place and swaps its two bytes for the new
    // one.
    EXPECT_TRUE(send(qvutil::MsgQuestData,
                     {"b", "n1", "n2", "n3", "7", "8", "other4", "other5", "0", "0", "9"}, kModule, 1,
                     new char[1]{'q'}));
    const auto& quests = connector->getQuests();
    ASSERT_EQ(quests.size(), 2u);
    // Quest a arrived after b but is listed first, so the order comes from the ids and not from
    // arrival.
    EXPECT_EQ(quests[0]->id, "a");
    EXPECT_EQ(quests[1]->id, "b");
    EXPECT_EQ(quests[1]->text1, "n1");
    EXPECT_EQ(quests[1]->value2, 8);
    EXPECT_EQ(quests[1]->number, 9);
    EXPECT_EQ(quests[1]->text4, "t4") << "texts 4 and 5 stay";
    EXPECT_EQ(quests[1]->dataSize, 1);
    // Quests are kept by the module's connector, so a sender without one has nowhere to store
    // them.
    EXPECT_FALSE(send(qvutil::MsgQuestData, {"c"}, "NoSuchModule", 0, nullptr));
}

TEST_F(SocialGamingManagerTest, UnknownMessagesAndMissingConnectorsAreSkipped)
{
    EXPECT_FALSE(send(99, {"x"}));
    EXPECT_FALSE(send(qvutil::MsgImage, {"7", "0"}, "NoSuchModule"));
    // This module does have a connector, but the message brings no bytes and is refused as well.
    EXPECT_FALSE(send(qvutil::MsgImage, {"7", "0"}));
    EXPECT_TRUE(m_delegate->events.empty());
    // An unknown module gives the text "null", not an empty string or a failure.
    EXPECT_EQ(m_manager->getConnectorType("NoSuchModule"), "null");
}

TEST_F(SocialGamingManagerTest, DummyConnectorServesTheModuleItIsMadeFor)
{
    // The caller owns the connector it gets back, hence the unique_ptr. No descriptor was
    // registered for this module name.
    std::unique_ptr<qvinternal::SocialGamingConnector> dummy(m_manager->createDummyConnector("Elsewhere"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getName(), "Elsewhere");
    EXPECT_EQ(dummy->getBackendName(), "dummy");
}

} // namespace
