// Toggle selection and carousel: a selection before layout without its callback, selectById from
// the last entry, the cursor commands at the ends, the highlight's instant first placement and
// later slide; the carousel's wrap, clamping, dots and hidden row for one page.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/controls/CarouselLayoutWidget.h"
#include "ui/toolkit/controls/ToggleSelectionWidget.h"

namespace {

using vhui::CarouselLayoutWidget;
using vhui::ToggleSelectionWidget;

class SelectionControlsTest : public uitest::UiTest {
protected:
    // The callbacks hold `log` by reference, so it must outlive the selection's use, while each
    // keeps its own copy of the id. Ids may repeat; entries are told apart by index.
    ToggleSelectionWidget* makeSelection(std::vector<std::string>& log, const std::vector<std::string>& ids)
    {
        ToggleSelectionWidget* selection = ToggleSelectionWidget::create();
        for (const std::string& id : ids) {
            selection->addEntry(id, uitest::Probe::make(30.0f, 30.0f), [&log, id] { log.push_back(id); });
        }
        return selection;
    }
};

TEST_F(SelectionControlsTest, SelectionBeforeLayoutRunsNoCallbackAndLaterOnesRunOnce)
{
    cocos2d::Scene* scene = startScene();
    std::vector<std::string> log;
    ToggleSelectionWidget* selection = makeSelection(log, {"a", "b", "c"});
    scene->addChild(selection);
    selection->setSelectedIndex(1);
    // Without a layout there is no place for the highlight yet, so the index is stored silently.
    // The later log holds no "b" either, so this selection is not reported afterwards.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(selection->getHighlight()->isVisible());
    selection->measure(200.0f, 40.0f);
    selection->layout(cocos2d::Rect(0.0f, 0.0f, 200.0f, 40.0f));
    // The first placement is at once.
    EXPECT_TRUE(selection->getHighlight()->isVisible());
    // No action means that the highlight was put in place directly and did not slide there.
    EXPECT_EQ(selection->getHighlight()->getNumberOfRunningActions(), 0);
    // The height is that of the 30 x 30 entry, not the 40 given to the layout.
    EXPECT_FLOAT_EQ(selection->getHighlightRect().size.height, 30.0f);
    // Index 1 is already selected, so this runs no callback; only the move to index 2 adds its
    // "c".
    selection->setSelectedIndex(1);
    selection->setSelectedIndex(2);
    EXPECT_EQ(log, std::vector<std::string>{"c"});
    EXPECT_EQ(selection->getHighlight()->getNumberOfRunningActions(), 1);
    // Index 2 is the last entry: the left arrow still leads somewhere and is opaque, the right one
    // is dimmed to 100.
    EXPECT_EQ(selection->leftArrowOpacity(), 255);
    EXPECT_EQ(selection->rightArrowOpacity(), 100);
}

TEST_F(SelectionControlsTest, SelectByIdSearchesFromTheLastAndIgnoresUnknownIds)
{
    std::vector<std::string> log;
    ToggleSelectionWidget* selection = makeSelection(log, {"x", "y", "x"});
    selection->measure(200.0f, 40.0f);
    selection->layout(cocos2d::Rect(0.0f, 0.0f, 200.0f, 40.0f));
    selection->selectById("missing");
    // -1 stands for no selection, and an unknown id leaves it as it was.
    EXPECT_EQ(selection->getSelectedIndex(), -1);
    selection->selectById("x");
    // Both "x" entries are taken in turn, from the last: the first one ends selected.
    EXPECT_EQ(selection->getSelectedIndex(), 0);
    // One callback for index 2 and one for index 0, as each match really is selected on the way.
    EXPECT_EQ(log, (std::vector<std::string>{"x", "x"}));
    selection->selectById("y");
    EXPECT_EQ(selection->getSelectedIndex(), 1);
}

TEST_F(SelectionControlsTest, CursorCommandsStopAtTheEndsUnconsumed)
{
    std::vector<std::string> log;
    ToggleSelectionWidget* selection = makeSelection(log, {"a", "b"});
    selection->measure(200.0f, 40.0f);
    selection->layout(cocos2d::Rect(0.0f, 0.0f, 200.0f, 40.0f));
    glimmerix::ui::Event event;
    // Nothing selected: left does nothing, right selects the first entry.
    EXPECT_EQ(selection->handleCommand("cursor.l.left", event), glimmerix::ui::Command::NotHandled);
    EXPECT_EQ(selection->handleCommand("cursor.l.right", event), glimmerix::ui::Command::Handled);
    EXPECT_EQ(selection->getSelectedIndex(), 0);
    // NotHandled at an end leaves the command free for someone else, and the selection stays where
    // it is.
    EXPECT_EQ(selection->handleCommand("cursor.l.left", event), glimmerix::ui::Command::NotHandled);
    EXPECT_EQ(selection->handleCommand("cursor.l.right", event), glimmerix::ui::Command::Handled);
    EXPECT_EQ(selection->handleCommand("cursor.l.right", event), glimmerix::ui::Command::NotHandled);
    // Four moves were tried after the first refusal, but only the two that changed the index ran a
    // callback.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    selection->setActive(false);
    // Index 1 of two would normally light the left arrow. Being inactive overrides that and dims
    // the highlight to 150 as well.
    EXPECT_EQ(selection->leftArrowOpacity(), 100);
    EXPECT_EQ(selection->getHighlight()->getOpacity(), 150);
}

TEST_F(SelectionControlsTest, CarouselWrapsClampsAndShowsItsRowFromTwoPages)
{
    CarouselLayoutWidget* carousel = CarouselLayoutWidget::create();
    carousel->addPage(uitest::Probe::make(50.0f, 50.0f));
    EXPECT_EQ(carousel->getBottomRow()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_FALSE(carousel->isFocusable());
    // With a single page the action is still registered, only disabled, so at() finds it. The
    // command below therefore changes nothing.
    EXPECT_FALSE(carousel->getActions().at("cursor.l.right").isEnabled());
    carousel->processCommand("cursor.l.right", glimmerix::ui::Event::shared());
    EXPECT_EQ(carousel->getCurrentIndex(), 0);

    carousel->addPage(uitest::Probe::make(50.0f, 50.0f));
    carousel->addPage(uitest::Probe::make(50.0f, 50.0f));
    EXPECT_EQ(carousel->getBottomRow()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(carousel->isFocusable());
    std::vector<std::string> ids;
    for (const auto& indicator : carousel->getIndicators()) {
        ids.push_back(indicator->getId());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"indicator_0", "indicator_1", "indicator_2"}));

    // Wraps backwards from page 0 to page 2; the command after it wraps forwards from 2 to 0.
    carousel->showPrevious();
    EXPECT_EQ(carousel->getCurrentIndex(), 2);
    carousel->processCommand("cursor.l.right", glimmerix::ui::Event::shared());
    EXPECT_EQ(carousel->getCurrentIndex(), 0);
    // An index that is too large is clamped to the last page and not wrapped: 7 gives 2, where
    // wrapping over three pages would give 1.
    carousel->showPage(7);
    EXPECT_EQ(carousel->getCurrentIndex(), 2);
    const auto& pages = carousel->getPages();
    EXPECT_EQ(pages[2]->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(pages[0]->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_TRUE(carousel->getIndicators()[2]->isSelected());
    EXPECT_FALSE(carousel->getIndicators()[0]->isSelected());

    carousel->setWrapAround(false);
    // Already on the last page, so with wrapping off there is nowhere to go.
    carousel->showNext();
    EXPECT_EQ(carousel->getCurrentIndex(), 2);

    // A click on the current page's dot changes nothing; another dot switches.
    glimmerix::ui::PointerEvent click;
    carousel->getIndicators()[2]->onClick(click);
    EXPECT_EQ(carousel->getCurrentIndex(), 2);
    carousel->getIndicators()[1]->onClick(click);
    EXPECT_EQ(carousel->getCurrentIndex(), 1);
    EXPECT_FALSE(carousel->getIndicators()[2]->isSelected());
    // The arrow steps from page 1 to page 0, which needs no wrapping and so works with it switched
    // off.
    carousel->getLeftArrow()->onClick(click);
    EXPECT_EQ(carousel->getCurrentIndex(), 0);
}

} // namespace
