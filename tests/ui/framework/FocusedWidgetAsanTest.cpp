// A widget destroyed while it holds the UI-wide focus must not leave the UI manager pointing at
// freed memory. Built with AddressSanitizer: a listener that looked at a stale previous widget
// would be reported.
#include "tests/ui/framework/UiTestSupport.h"

namespace {

using namespace uitest;

struct Listener : public UiListener {
    void onFocusChanged(Widget* previous, Widget* current) override
    {
        // Touches the previous widget the way a quest objective reads its id.
        previousIds.push_back(previous ? previous->getId() : std::string("(none)"));
    }
    std::vector<std::string> previousIds;
};

using FocusedWidgetAsanTest = UiTest;

TEST_F(FocusedWidgetAsanTest, DestroyingTheFocusedWidgetClearsTheUiWideFocusWithoutNotifying)
{
    Listener listener;
    UiManager::getInstance()->addListener(&listener);

    Probe* doomed = Probe::make();
    doomed->retain();
    doomed->setId("doomed");
    doomed->setFocusable(true);
    doomed->focus(FocusNone);
    drainPool();
    ASSERT_EQ(UiManager::getInstance()->getFocusedWidget(), doomed);
    doomed->release();
    EXPECT_EQ(UiManager::getInstance()->getFocusedWidget(), nullptr);
    EXPECT_EQ(listener.previousIds, (std::vector<std::string>{"(none)"}))
        << "the destruction notifies nobody";

    Probe* next = Probe::make();
    next->setFocusable(true);
    next->focus(FocusNone);
    EXPECT_EQ(listener.previousIds, (std::vector<std::string>{"(none)", "(none)"}));
    UiManager::getInstance()->removeListener(&listener);
}

} // namespace
