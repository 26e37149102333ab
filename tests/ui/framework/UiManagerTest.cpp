// The UI manager's listener list and the widget ids of the game.
#include "framework/format/TextFormatter.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/UiIds.h"

#include <functional>

namespace {

using namespace uitest;

// Checks how the UI manager passes view and button events to its listeners, and pins the exact
// text of some ids. Each listener writes into a vector owned by the test, so the order of entries
// is the order of notification. The manager is a singleton that outlives a test, while the
// listeners are locals, so every test that adds one removes it again before it ends. The last two
// tests need no listener: they read the manager's formatter and flags, and compare constants.
struct Recorder : public UiListener {
    Recorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onViewOpened(const std::string& id, UiView*) override
    {
        log->push_back(name + " " + id);
        // Runs after the entry is logged, so whatever the hook does to the listener list cannot
        // change this listener's own entry.
        if (onOpened) {
            onOpened();
        }
    }
    void onButtonPressed(const std::string&, Widget*, bool& rejected) override
    {
        // Logs the flag as it arrived, before this listener's own vote, so the entry shows what
        // earlier listeners decided.
        log->push_back(name + (rejected ? " sees rejected" : " sees accepted"));
        // The "or" keeps an earlier rejection: a listener can add a veto but not take one back.
        rejected = rejected || reject;
    }
    std::string name;
    std::vector<std::string>* log = nullptr;
    bool reject = false;
    std::function<void()> onOpened;
};

using UiManagerTest = UiTest;

TEST_F(UiManagerTest, ListenersHearEventsFirstToLastOverACopyOfTheList)
{
    UiManager* manager = UiManager::getInstance();
    std::vector<std::string> log;
    Recorder first{"first", &log};
    Recorder second{"second", &log};
    manager->addListener(&first);
    manager->addListener(&second);
    // A repeated add has no effect: the log below holds one "first page", and the single removal
    // of this listener leaves the list empty.
    manager->addListener(&first);
    // Removed during the notification, the second listener still hears this one.
    first.onOpened = [&]() { manager->removeListener(&second); };
    manager->notifyViewOpened("page", nullptr);
    // Cleared so that the next notification does not try to remove the second listener again.
    first.onOpened = nullptr;
    manager->notifyViewOpened("next", nullptr);
    manager->removeListener(&first);
    manager->notifyViewOpened("unheard", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first page", "second page", "first next"}));
    EXPECT_TRUE(manager->getListeners().empty());
}

TEST_F(UiManagerTest, TheRejectionFlagPassesFromListenerToListener)
{
    UiManager* manager = UiManager::getInstance();
    bool rejected = false;
    // With no listeners the flag keeps the value the caller gave it.
    manager->notifyButtonPressed(ButtonId::Accept, nullptr, rejected);
    EXPECT_FALSE(rejected);

    std::vector<std::string> log;
    Recorder veto{"veto", &log};
    veto.reject = true;
    Recorder later{"later", &log};
    manager->addListener(&veto);
    manager->addListener(&later);
    manager->notifyButtonPressed(ButtonId::Accept, nullptr, rejected);
    manager->removeListener(&veto);
    manager->removeListener(&later);
    EXPECT_TRUE(rejected);
    EXPECT_EQ(log, (std::vector<std::string>{"veto sees accepted", "later sees rejected"}));
}

TEST_F(UiManagerTest, TheFormatterResolvesTextKeysAndTheFlagsStartAtZero)
{
    EXPECT_EQ(UiManager::getInstance()->getFlags(), 0u);
    ASSERT_NE(UiManager::getInstance()->getFormatter(), nullptr);
    // An unknown key stays as it is.
    EXPECT_EQ(UiManager::getInstance()->getFormatter()->format("{T_NO_SUCH_KEY}"), "{T_NO_SUCH_KEY}");
}

TEST_F(UiManagerTest, IdsCompareExactly)
{
    EXPECT_EQ(Command::IngameMenu, "menu.ingame");
    EXPECT_NE(Command::IngameMenu, "Menu.ingame");
    // Case and a trailing space both count: ids are compared as plain text, without folding or
    // trimming.
    EXPECT_NE(Command::IngameMenu, "menu.ingame ");
    EXPECT_EQ(KeyboardAction::CameraUp, "keyboard_camera_up");
    EXPECT_EQ(ButtonId::Decline, "bt.decline");
    EXPECT_EQ(MoreInfoTooltipFlags, 30u);
    EXPECT_EQ(NotificationSlotSize, cocos2d::Size(60, 60));

    // A command nobody acts on goes through the dispatch and ends not handled.
    Row* row = Row::make();
    Event event;
    EXPECT_EQ(row->processCommand(Command::Screenshot, event), Command::NotHandled);
    EXPECT_EQ(row->processCommand(Command::AutoTradeClear, event), Command::NotHandled);
}

} // namespace
