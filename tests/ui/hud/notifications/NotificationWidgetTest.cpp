// One notification: the count badge and its flash, the slide with its sound and its timing, the
// pointer opening the title mid-slide, and what the pointer hits in and out of the slide.
#include "ui/hud/notifications/NotificationWidget.h"
#include "engine/core/Scene.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/WidgetBuilder.h"

namespace {

using vhui::NotificationWidget;

class NotificationWidgetTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        NotificationWidget::setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
        widget = glimmerix::ui::declarative::WidgetBuilder<NotificationWidget>().get();
        widget->setIcon("notification_ui_burning.png");
        widget->setTitle("T_NOTIFICATION_BUILDING_FIRE");
        scene->addChild(widget.get());
        widget->layout(cocos2d::Rect(0.0f, 0.0f, 48.0f, 48.0f));
    }
    void TearDown() override
    {
        NotificationWidget::setSoundPlayer({});
        widget = nullptr;
        UiTest::TearDown();
    }

    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            step(0.05f);
        }
    }

    cocos2d::Scene* scene = nullptr;
    glimmerix::ui::RefPtr<NotificationWidget> widget;
    std::vector<std::string> sounds;
};

TEST_F(NotificationWidgetTest, ACountChangeShowsTheBadgeAndFlashesTheDot)
{
    EXPECT_EQ(widget->getCount(), 1);
    widget->setCount(1);
    widget->setCount(0);
    EXPECT_FALSE(widget->isFlashRunning());
    widget->setCount(1);
    widget->update(0.9f);

    // Up: the badge shows "2", the dot grows and fades, the highlight blinks past 0.7 of the flash.
    widget->setCount(2);
    EXPECT_EQ(widget->getCountText()->getText(), "2");
    EXPECT_EQ(widget->getCountText()->getVisibility(), glimmerix::ui::Visible);
    widget->update(0.2f);
    EXPECT_NEAR(widget->getDotRadius(), 48.0f * 1.41f * 0.25f, 0.01f);
    EXPECT_NEAR(widget->getDotAlpha(), 0.75f, 0.001f);
    EXPECT_FALSE(widget->isBlinkRunning());
    widget->update(0.37f);
    EXPECT_TRUE(widget->isBlinkRunning());

    // Down: the badge hides, the dot shrinks and becomes solid, the blink starts at once.
    NotificationWidget* other = glimmerix::ui::declarative::WidgetBuilder<NotificationWidget>().widgetPtr();
    other->setCount(2);
    other->update(0.8f);
    other->setCount(1);
    EXPECT_TRUE(other->wasCountDecreased());
    EXPECT_EQ(other->getCountText()->getVisibility(), glimmerix::ui::Hidden);
    other->update(0.2f);
    EXPECT_NEAR(other->getDotRadius(), 48.0f * 1.41f * 0.75f, 0.01f);
    EXPECT_NEAR(other->getDotAlpha(), 0.25f, 0.001f);
    EXPECT_TRUE(other->isBlinkRunning());
    other->update(0.6f);
    EXPECT_FALSE(other->isFlashRunning());
}

TEST_F(NotificationWidgetTest, TheSlideOpensTheTitleForThreeSecondsAndEndsAfterFourPointTwo)
{
    EXPECT_FLOAT_EQ(NotificationWidget::slideWidthFor(400.0f), 360.0f);
    EXPECT_FLOAT_EQ(NotificationWidget::slideWidthFor(100.0f), 110.0f);

    widget->slideOut("sfx_ui_notification_fire_bell");
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_ui_notification_fire_bell"});
    const float open = widget->getBackground()->getContentSize().width;
    run(0.35f);
    const float c = widget->getBackground()->getContentSize().width - 48.0f;
    EXPECT_GT(c, 0.0f);
    EXPECT_FLOAT_EQ(widget->getHighlight()->getContentSize().width, 60.0f + c);
    run(0.5f);
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 255);
    EXPECT_TRUE(widget->isSliding());
    // Inside the slide the whole widget takes the pointer.
    EXPECT_TRUE(widget->hitTest(widget->convertToWorldSpace(cocos2d::Vec2(40.0f, 10.0f))));
    run(3.5f);
    EXPECT_TRUE(widget->hasSlideFinished());
    EXPECT_FLOAT_EQ(widget->getBackground()->getContentSize().width, open);
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 0);

    // A second slide reuses the sequences and plays silently without a sound.
    widget->slideOut("");
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(widget->isSliding());
}

TEST_F(NotificationWidgetTest, PointingMidSlideOpensTheTitleAndLeavingEndsTheSlideForGood)
{
    widget->slideOut("");
    run(0.2f);
    glimmerix::ui::PointerEvent event;
    EXPECT_EQ(widget->onPointerEnter(event), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_FALSE(widget->isShowPending());
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 255);
    const float opened = widget->getBackground()->getContentSize().width;
    run(1.0f);
    EXPECT_FLOAT_EQ(widget->getBackground()->getContentSize().width, opened);
    widget->onPointerLeave(event);
    EXPECT_FLOAT_EQ(widget->getBackground()->getContentSize().width, 48.0f);
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 0);
    // Resting, only the icon image answers the pointer.
    EXPECT_FALSE(widget->hitTest(widget->convertToWorldSpace(cocos2d::Vec2(300.0f, 10.0f))));

    // A held press opens the title until the release.
    EXPECT_EQ(widget->onHoldBegin(event), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 255);
    widget->onHoldEnd(event);
    EXPECT_EQ(widget->getTitlePanel()->getInnerNode()->getOpacity(), 0);

    // A click acts for the press that went down on this row, once.
    int clicks = 0;
    widget->setOnAction([&clicks] { ++clicks; });
    auto* touch = new cocos2d::Touch();
    touch->autorelease();
    event.touches.insert(glimmerix::ui::RefPtr<cocos2d::Touch>(touch));
    EXPECT_EQ(widget->onTouchDown(event), glimmerix::ui::PointerEventHandler::NotTaken);
    EXPECT_EQ(widget->onClick(event), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_EQ(widget->onClick(event), glimmerix::ui::PointerEventHandler::NotTaken);
    EXPECT_EQ(clicks, 1);
}

} // namespace
