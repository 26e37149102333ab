/*
 * Runs the generic manager template with a test connector, delegate and manager in place of real
 * back ends. Modules are added by name and back end, init looks up a registered factory for each,
 * and the connectors log their init, start and deletion to a global list that the tests compare.
 * Messages posted to the manager's receiver id come back through the queue and are routed to
 * delegates by sender. Modules and options must be set before init, because later changes are
 * ignored.
 */
#include "platform/managers/AbstractManager.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/mainthread/NativeMessagePost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because connectors also log from their destructors, which can run after the test body
// while the manager is torn down.
std::vector<std::string> g_events;

class TestManager;

class TestConnector : public qvinternal::AbstractBackendConnector<TestManager> {
public:
    TestConnector(const std::string& name, const std::string& backend, bool initResult = true)
        : AbstractBackendConnector(name, backend), m_initResult(initResult)
    {
    }
    ~TestConnector() override { g_events.push_back("delete " + getName() + "/" + getBackendName()); }
    bool init() override
    {
        // Logged before the result is returned, so a failing connector leaves an init entry too.
        g_events.push_back("init " + getName());
        return m_initResult;
    }
    void start() override { g_events.push_back("start " + getName()); }

private:
    bool m_initResult;
};

class TestDelegate : public cocos2d::Ref {
public:
    virtual void onMessage(const std::string& sender) { heard.push_back(sender); }
    std::vector<std::string> heard;
};

class TestManager : public qvinternal::AbstractManager<TestManager, TestConnector, TestDelegate> {
public:
    TestManager() : AbstractManager("TestManager") {}

    // The fallback for a module whose real back end cannot be used; it keeps the module's name,
    // and only the back end name "dummy" shows the swap.
    TestConnector* createDummyBackend(const std::string& name) override
    {
        return new TestConnector(name, "dummy");
    }

    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>&, int,
                         char*) override
    {
        // The lookup by sender decides who hears the message, so the routing rules under test lie
        // in getDelegates and not here.
        for (TestDelegate* delegate : getDelegates(sender)) {
            delegate->onMessage(sender);
        }
        // The data block is not taken over, so the delivery frees it.
        return false;
    }
};

using Registry = qvinternal::ModuleDescriptor<TestManager, TestConnector, TestDelegate>;

TestConnector* makeWorking(const std::string& module, const std::string& backend)
{
    return new TestConnector(module, backend);
}
// Builds a connector whose init reports failure, unlike makeNothing, where no object exists at
// all.
TestConnector* makeFailing(const std::string& module, const std::string& backend)
{
    return new TestConnector(module, backend, false);
}
TestConnector* makeNothing(const std::string&, const std::string&)
{
    return nullptr;
}

class AbstractManagerTest : public ::testing::Test {
protected:
    // Descriptors are registered once for the suite, since the registry outlives each test's
    // manager and keeps the first entry for a name.
    static void SetUpTestSuite()
    {
        for (const char* name : {"x", "y", "metaconfig"}) {
            qvinternal::registerModuleDescriptor(std::make_shared<Registry>(name, &makeWorking));
        }
        qvinternal::registerModuleDescriptor(std::make_shared<Registry>("broken", &makeFailing));
        qvinternal::registerModuleDescriptor(std::make_shared<Registry>("none", &makeNothing));
        // A second registration of a known name keeps the first descriptor.
        qvinternal::registerModuleDescriptor(std::make_shared<Registry>("x", &makeFailing));
    }

    void SetUp() override
    {
        g_events.clear();
        manager = TestManager::getInstance();
    }

    void TearDown() override
    {
        // The manager goes first, so messages still queued for it find no receiver when the queue
        // is then emptied.
        TestManager::destroyInstance();
        qvutil::processMainThreadQueue();
    }

    TestManager* manager = nullptr;
};

// The init order differs from the start order. B uses the "metaconfig" back end, so it initialises
// after C and A although its name lies between them. Starting begins only once every init is done,
// and then runs A, B, C.
TEST_F(AbstractManagerTest, ConfigurationConnectorsInitialiseLastAndAllStartInNameOrder)
{
    manager->addModule("A", "x");
    manager->addModule("B", "metaconfig");
    manager->addModule("C", "y");
    manager->init();

    EXPECT_EQ(g_events,
              (std::vector<std::string>{"init C", "init A", "init B", "start A", "start B", "start C"}));
    EXPECT_TRUE(manager->isInitialized());
    EXPECT_EQ(manager->getConnector("A")->getBackendName(), "x");
}

// Covers the three ways to end up with a dummy: no descriptor for the back end, a connector whose
// init returns false, and a factory that returns null.
TEST_F(AbstractManagerTest, MissingOrFailingBackEndsAreReplacedByDummies)
{
    manager->addModule("Unknown", "nosuch");
    manager->addModule("Broken", "broken");
    manager->addModule("Null", "none");
    manager->init();

    for (const char* module : {"Unknown", "Broken", "Null"}) {
        TestConnector* connector = manager->getConnector(module);
        ASSERT_NE(connector, nullptr) << module;
        EXPECT_EQ(connector->getName(), module);
        EXPECT_EQ(connector->getBackendName(), "dummy");
    }
    // The failed connector was deleted once, after its dummy was filed.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "delete Broken/broken"), 1);
}

TEST_F(AbstractManagerTest, EmptyNameFindsTheOnlyConnector)
{
    manager->addModule("Only", "x");
    manager->init();
    EXPECT_EQ(manager->getConnector(""), manager->getConnector("Only"));
    // Only the empty name falls back to the sole connector; a wrong name still finds nothing.
    EXPECT_EQ(manager->getConnector("Other"), nullptr);
}

TEST_F(AbstractManagerTest, EmptyNameWithTwoConnectorsFindsNothing)
{
    manager->addModule("One", "x");
    manager->addModule("Two", "y");
    manager->init();
    // With two candidates the empty name is ambiguous, so the lookup yields null and does not pick
    // one.
    EXPECT_EQ(manager->getConnector(""), nullptr);
}

TEST_F(AbstractManagerTest, ManagerWithoutModulesGetsOneDummyModule)
{
    manager->init();
    ASSERT_EQ(manager->getConnectors().size(), 1u);
    EXPECT_EQ(manager->getConnectors().begin()->first, "DummyModule");
    EXPECT_EQ(manager->getConnector("")->getBackendName(), "dummy");
}

// Adding M again with "y" clears its options but keeps "x", as the back end name shows after init.
// An option for a module that was not added is dropped. After init both setOption and addModule
// have no effect, so "k" stays "v2" and "Late" gets no connector.
TEST_F(AbstractManagerTest, ReAddingAModuleKeepsItsBackEndAndEmptiesItsOptions)
{
    manager->addModule("M", "x");
    manager->setOption("M", "k", "v");
    manager->setOption("Never", "k", "v");
    manager->addModule("M", "y");
    EXPECT_TRUE(manager->getModuleOptions("M").empty());
    EXPECT_TRUE(manager->getModuleOptions("Never").empty());

    manager->setOption("M", "k", "v2");
    manager->init();
    manager->setOption("M", "k", "late");
    manager->addModule("Late", "x");
    EXPECT_EQ(manager->getModuleOptions("M").at("k"), "v2");
    EXPECT_EQ(manager->getConnector("M")->getBackendName(), "x");
    EXPECT_EQ(manager->getConnector("Late"), nullptr);
}

TEST_F(AbstractManagerTest, SecondInitDoesNothing)
{
    manager->addModule("A", "x");
    manager->init();
    // Taken before the second init so that a repeated registration would show up as a changed id.
    const int receiverId = manager->getReceiverId();
    g_events.clear();
    manager->init();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(manager->getReceiverId(), receiverId);
}

TEST_F(AbstractManagerTest, DelegatesAreKeptOnceAndRoutedBySenderModule)
{
    auto* general = new TestDelegate();
    auto* onlyM = new TestDelegate();
    manager->addDelegate(general);
    manager->addDelegate(general);
    manager->addDelegate(onlyM, "M");
    manager->addDelegate(onlyM, "M");
    manager->addDelegate(nullptr);
    // The count of 2 is the creator's reference plus a single one from the manager: adding the
    // same delegate twice must not retain it twice, and null is skipped.
    EXPECT_EQ(general->getReferenceCount(), 2u);
    EXPECT_EQ(onlyM->getReferenceCount(), 2u);

    manager->init();
    // A module's own delegates take precedence over general ones. "M" therefore reaches only
    // onlyM, while "Other" has no delegate of its own and falls to general.
    for (const char* sender : {"M", "Other"}) {
        qvinternal::postNativeMessage(manager->getReceiverId(), 0, sender, {}, 0, nullptr);
    }
    qvutil::processMainThreadQueue();
    EXPECT_EQ(onlyM->heard, (std::vector<std::string>{"M"}));
    EXPECT_EQ(general->heard, (std::vector<std::string>{"Other"}));

    // Destroying the manager gives back its references, leaving the creator's, which the test then
    // releases itself.
    TestManager::destroyInstance();
    EXPECT_EQ(general->getReferenceCount(), 1u);
    EXPECT_EQ(onlyM->getReferenceCount(), 1u);
    general->release();
    onlyM->release();
}

// The comparison is exact and case-sensitive, so "True", "1" and "yes" all count as false, as does
// a missing key. The text lookup returns what is stored and uses the default only when the key is
// absent.
TEST(ModuleOptionsTest, BoolOptionIsTrueOnlyForTheTextTrue)
{
    qvinternal::ModuleOptions options{{"a", "true"}, {"b", "True"}, {"c", "1"},
                                      {"d", "yes"},  {"e", ""},     {"f", "false"}};
    EXPECT_TRUE(qvinternal::getBoolOption(options, "a"));
    for (const char* key : {"b", "c", "d", "e", "f", "missing"}) {
        EXPECT_FALSE(qvinternal::getBoolOption(options, key)) << key;
    }
    EXPECT_EQ(qvinternal::getOption(options, "c", "x"), "1");
    EXPECT_EQ(qvinternal::getOption(options, "missing", "x"), "x");
}

} // namespace
