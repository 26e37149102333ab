// The credits window (44 entries, 36 of them names; the scroll's timing; a layout during the
// scroll that does not restart it and one after it that does; a click and the back command
// closing it) and the legal information page (its header without a language table, the focusable
// scroll layer, one block per library with soft dividers between them, every notice present).
#include "framework/l10n/Localization.h"
#include "platform/device/DeviceInfo.h"
#include "tests/ui/menus/MenusTestSupport.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/CreditsMenu.h"
#include "ui/menus/info/CreditsWindow.h"
#include "ui/menus/info/LegalInformationPage.h"
#include "ui/menus/info/LegalNotices.h"
#include "ui/toolkit/DividerWidgets.h"

namespace {

using namespace vhui;
using glimmerix::ui::Widget;

// Drives the credits window and the legal information page through layout passes and stepped time,
// then inspects the widgets and actions they leave behind. The credits tests that open a window
// share a helper that builds it, pushes it on the fixture's stack and lays it out, which starts
// the scroll. The legal page is built from its tab and laid out by hand instead, without going on
// the stack. Its expected block count comes from the notice list, so adding a library needs no new
// number here.
class InfoPagesTest : public menutest::MenuPagesTest {
protected:
    CreditsWindow* pushCredits()
    {
        auto* credits = dynamic_cast<CreditsWindow*>(window::createCreditsMenu());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // helper has to return a pointer.
        EXPECT_NE(credits, nullptr);
        stack->push(credits);
        layoutStack();
        return credits;
    }
    bool onStack(Widget* state) const
    {
        // Compares addresses only and never dereferences the argument, so it can be asked about a
        // window that has already been closed.
        for (const auto& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(InfoPagesTest, TheCreditsListHasItsNamesAndSpacersAndTheScrollLastsByTheirNumber)
{
    int names = 0;
    int spacers = 0;
    for (const CreditsCategory& category : creditsCategories) {
        for (const std::string& entry : category.entries) {
            (entry == " " ? spacers : names) += 1;
        }
    }
    EXPECT_EQ(creditsCategories.size(), 11u);
    EXPECT_EQ(names, 36);
    EXPECT_EQ(spacers, 8);
    // Spacers count as entries here despite the name: 36 names and 8 spacers give 44, the number
    // the timing below is worked out from.
    EXPECT_EQ(CreditsWindow::countNames(creditsCategories), 44);
    EXPECT_FLOAT_EQ(CreditsWindow::scrollDuration(44), 41.2f);
    EXPECT_FLOAT_EQ(CreditsWindow::panelDelay(44), 40.2f);
}

TEST_F(InfoPagesTest, TheScrollStartsAtTheFirstLayoutAndAgainOnlyAfterItEnded)
{
    CreditsWindow* credits = pushCredits();
    cocos2d::Node* inner = credits->getScrollFrame()->getInnerNode();
    cocos2d::Action* scroll = inner->getActionByTag(CreditsWindow::ScrollTag);
    ASSERT_NE(scroll, nullptr);
    const float start = inner->getPositionY();
    EXPECT_LT(start, 0.0f);
    // The screen-wide layers cover the screen around the window.
    EXPECT_FLOAT_EQ(credits->getBackgroundGradient()->getContentSize().height,
                    720.0f * credits->getWorldToNodeTransform().m[0]);
    EXPECT_FLOAT_EQ(credits->getBand()->getContentSize().width,
                    credits->getBackgroundGradient()->getContentSize().width);

    // 100 steps of 0.1 advance 10, well short of the 41.2 that 44 entries take, so the scroll is
    // still running.
    for (int i = 0; i < 100; ++i) {
        step(0.1f);
    }
    layoutStack();
    // The same pointer means the same action: a restart would have replaced it under this tag.
    EXPECT_EQ(inner->getActionByTag(CreditsWindow::ScrollTag), scroll)
        << "a layout during the scroll keeps it";
    EXPECT_GT(inner->getPositionY(), start);
    EXPECT_EQ(credits->getFinalFrame()->getInnerNode()->getOpacity(), 0);

    // Another 320 steps bring the total to 42, just past 41.2, so both the scroll and the fade of
    // the final panel have ended.
    for (int i = 0; i < 320; ++i) {
        step(0.1f);
    }
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0);
    EXPECT_EQ(credits->getFinalFrame()->getInnerNode()->getOpacity(), 255);
    credits->invalidateLayout();
    layoutStack();
    // Checked for presence only. The finished action has left the node, so the earlier pointer
    // can't be relied on for a comparison.
    EXPECT_NE(inner->getActionByTag(CreditsWindow::ScrollTag), nullptr)
        << "a layout after the end starts it again";
    EXPECT_FLOAT_EQ(inner->getPositionY(), start);
}

TEST_F(InfoPagesTest, AClickOrTheBackCommandClosesTheCreditsAndOtherCommandsStopThere)
{
    CreditsWindow* credits = pushCredits();
    glimmerix::ui::Event event;
    EXPECT_EQ(credits->processCommand("tab.next", event), glimmerix::ui::Command::Refused);
    EXPECT_TRUE(onStack(credits));
    glimmerix::ui::PointerEvent click;
    EXPECT_EQ(credits->onClick(click), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_FALSE(onStack(credits));

    // The first window has left the stack, so the back command gets a new one.
    credits = pushCredits();
    credits->processCommand("command.back", event);
    EXPECT_FALSE(onStack(credits));
}

TEST_F(InfoPagesTest, TheLegalPageListsEveryLibraryWithItsNoticeAndScrollsByGamepad)
{
    window::Tab tab = window::createLegalInformationTab();
    auto* page = dynamic_cast<LegalInformationPage*>(tab.getPage(window::PageContext()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getId(), "options_legal_information");
    EXPECT_TRUE(page->getScrollLayer()->isFocusable());
    EXPECT_TRUE(page->getScrollLayer()->isFocusContainer());
    EXPECT_EQ(LegalInformationPage::versionLine(), "v." + qvutil::getAppVersion());

    auto* list = dynamic_cast<glimmerix::ui::Layout*>(page->findById(LegalInformationPage::LibraryListId));
    ASSERT_NE(list, nullptr);
    const std::size_t libraries = getLegalNotices().size();
    // Dividers stand only between blocks, so n libraries give 2n - 1 children: three would give
    // five, with dividers at indices 1 and 3. The loop below relies on this, hence the fatal
    // check.
    ASSERT_EQ(list->getChildrenWidgets().size(), 2 * libraries - 1);
    for (std::size_t i = 1; i < list->getChildrenWidgets().size(); i += 2) {
        EXPECT_NE(dynamic_cast<DividerHorizontalSoftWidget*>(list->getChildrenWidgets()[i].get()), nullptr);
    }
    for (const LegalNotice& notice : getLegalNotices()) {
        // A notice whose file is missing reads as an empty string, so the length check also
        // catches a file that was not shipped.
        EXPECT_GT(readLegalNotice(notice).size(), 200u) << notice.name;
    }
    // Without a language table the header shows the keys.
    bool sawKey = false;
    auto* column = dynamic_cast<glimmerix::ui::Layout*>(page->getScrollLayer()->getContent());
    ASSERT_NE(column, nullptr);
    auto* headerFrame = dynamic_cast<glimmerix::ui::ContentWidget*>(column->getChildrenWidgets().at(0).get());
    auto* header = dynamic_cast<glimmerix::ui::Layout*>(headerFrame->getContent());
    // Must hold before the children at 0 and 2 are indexed.
    ASSERT_EQ(header->getChildrenWidgets().size(), 3u);
    auto* name = dynamic_cast<glimmerix::ui::TextWidget*>(header->getChildrenWidgets()[0].get());
    auto* copyright = dynamic_cast<glimmerix::ui::TextWidget*>(header->getChildrenWidgets()[2].get());
    sawKey = name->getText() == "T_APPNAME" && copyright->getText() == "T_INFO_COPYRIGHT\nT_INFO_VENDOR";
    EXPECT_TRUE(sawKey) << name->getText() << " / " << copyright->getText();
    // The page gets its size only here. A positive maximum scroll then means the content is taller
    // than the view it was given.
    page->measure(700.0f, 420.0f);
    page->layout(cocos2d::Rect(0.0f, 0.0f, 700.0f, 420.0f));
    EXPECT_GT(page->getScrollLayer()->getMaxScroll(), 0.0f);
}

TEST_F(InfoPagesTest, AMissingNoticeFileReadsEmpty)
{
    EXPECT_TRUE(readLegalNotice(LegalNotice{"nothing", "legal/no_such_file"}).empty());
}

} // namespace
