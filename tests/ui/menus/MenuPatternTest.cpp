// The menu window pattern: tabs titled in the loaded language, pages named after their tab,
// category pages reached by paths (outermost first, a factory without a page dropping the rest),
// the message page (centred, the key shown when the language lacks it, a new page per run of its
// factory) and a question asked from a page (yes runs the action once; back runs nothing).
#include "framework/l10n/Localization.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/WindowBaseWidget.h"

namespace {

using namespace windowtest;
using vhui::SimpleMessagePage;

class MenuPatternTest : public WindowTest {
protected:
    void TearDown() override
    {
        qvutil::Localization::clear();
        WindowTest::TearDown();
    }
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            step(0.1f);
        }
    }
};

TEST_F(MenuPatternTest, TabsAreTitledInTheLoadedLanguageAndPagesNamedAfterThem)
{
    qvutil::Localization::addText("T_MENU_TEST_CAT", "Category");
    const Tab sub = makeTab("sub", "sub_icon.png", "T_MENU_TEST_MISSING", makePageFactory<TestPage>());
    EXPECT_EQ(sub.getTitle(), "T_MENU_TEST_MISSING");
    const Tab cat = makeCategoryTab("cat", "cat_icon.png", "T_MENU_TEST_CAT", "cat_bg.png", {sub});
    EXPECT_EQ(cat.getTitle(), "Category");
    EXPECT_EQ(cat.getBackground(), "cat_bg.png");

    WindowBaseWidget* window = WindowBaseWidget::create(PageContext{nullptr, nullptr, 0, nullptr}, {cat});
    ASSERT_TRUE(window->openTabPath({"cat", "sub"}));
    auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(tabbed->getId(), "cat");
    EXPECT_EQ(tabbed->getTitle(), "Category");
    PageView* page = tabbed->getCurrentPage();
    ASSERT_NE(dynamic_cast<TestPage*>(page), nullptr);
    EXPECT_EQ(page->getId(), "sub");
    EXPECT_EQ(page->getTitle(), "T_MENU_TEST_MISSING");
    EXPECT_EQ(page->getPageContext().level, 1);
    EXPECT_EQ(window->getPath(), (PageReference{"cat", "sub"}));
}

TEST_F(MenuPatternTest, AFactoryGivingNoPageDropsTheRestOfThePath)
{
    int calls = 0;
    const Tab none("none", "", "T_NONE", [&calls](const Tab&, PageContext) -> PageView* {
        ++calls;
        return nullptr;
    });
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {plainTab("a"), none});
    EXPECT_TRUE(window->openTabPath({"none", "deeper", "deepest"}));
    EXPECT_EQ(window->getCurrentPage(), nullptr);
    EXPECT_TRUE(window->getPath().empty());
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuPatternTest, TheMessagePageShowsItsMessageCentredAndNamedAfterItsTab)
{
    qvutil::Localization::addText("T_MENU_TEST_EMPTY", "Nothing here yet");
    const PageFactory factory = SimpleMessagePage::createFactory("T_MENU_TEST_EMPTY");
    const Tab tab("empty", "", "Empty", factory);
    PageView* made = factory(tab, PageContext());
    auto* page = dynamic_cast<SimpleMessagePage*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getId(), "empty");
    EXPECT_EQ(page->getTitle(), "Empty");
    EXPECT_EQ(page->getMessageText()->getText(), "Nothing here yet");
    EXPECT_EQ(page->getMessageText()->getHorizontalAlignment(), glimmerix::ui::AlignCentre);
    EXPECT_EQ(page->getMessageText()->getVerticalAlignment(), glimmerix::ui::AlignCentre);
    EXPECT_EQ(page->getContentBody()->getContent(), page->getMessageText());
    // A new page, with the same message, every time the factory runs.
    auto* again = dynamic_cast<SimpleMessagePage*>(factory(tab, PageContext()));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, page);
    EXPECT_EQ(again->getMessage(), "T_MENU_TEST_EMPTY");

    // A key the language lacks shows as itself; an empty message gives an empty text.
    EXPECT_EQ(SimpleMessagePage::create(tab, PageContext(), "T_MENU_TEST_NONE")->getMessageText()->getText(),
              "T_MENU_TEST_NONE");
    SimpleMessagePage* blank = SimpleMessagePage::create(tab, PageContext(), "");
    EXPECT_EQ(blank->getMessageText()->getText(), "");
    EXPECT_EQ(blank->getId(), "empty");

    // Wrapped to the body's width and centred in it, whatever the window's size.
    SimpleMessagePage* longer = SimpleMessagePage::create(tab, PageContext(), std::string(400, 'w') + " end");
    longer->measure(600, 400);
    longer->layout(cocos2d::Rect(0, 0, 600, 400));
    const cocos2d::Rect body = longer->getContentBody()->getLayoutRect();
    const cocos2d::Rect text = longer->getMessageText()->getLayoutRect();
    EXPECT_LE(text.size.width, body.size.width + 0.5f);
    EXPECT_NEAR(text.getMidX(), body.getMidX(), 1.0f);
    EXPECT_NEAR(text.getMidY(), body.getMidY(), 1.0f);
}

TEST_F(MenuPatternTest, AQuestionRunsItsActionOnYesOnlyAndBackRunsNothing)
{
    int runs = 0;
    vhui::QuestionPopupWidget* popup = vhui::askQuestion(stack, "T_GAME_QUESTION_LOAD", [&runs] { ++runs; });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getText(), "T_GAME_QUESTION_LOAD");
    EXPECT_EQ(popup->getTitle(), "");
    layoutStack();
    settle();
    popup->answerYes();
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(stack->getStates().empty());

    std::vector<std::string> results;
    popup = vhui::askQuestion(stack, "Leave?", [&runs] { ++runs; });
    popup->setOnResult([&results](const std::string& id) { results.push_back(id); });
    layoutStack();
    settle();
    glimmerix::ui::Event event;
    popup->processCommand(glimmerix::ui::Command::Back, event);
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(results, (std::vector<std::string>{""}));
    EXPECT_EQ(vhui::askQuestion(nullptr, "Leave?", nullptr), nullptr);
}

} // namespace
