// The quick menu: the ring and the angles that pick a slot, disabled slots, and the highlight
// moving from one slot to another and back to rest.
#include "engine/core/Scene.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/selection/QuickMenuWidget.h"

#include <cmath>

namespace {

using game::scenes::mapscene::QuickMenuWidget;

class QuickMenuTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        menu = glimmerix::ui::declarative::WidgetBuilder<QuickMenuWidget>().get();
        scene->addChild(menu.get());
        for (int slot = 1; slot <= 4; ++slot) {
            menu->setEntry(slot, "quickmenu_icon_follow.png", true);
        }
        menu->showAt(cocos2d::Vec2(400.0f, 300.0f));
    }
    void TearDown() override
    {
        menu = nullptr;
        UiTest::TearDown();
    }
    // The first engine step of a new action only starts it.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            step(0.05f);
        }
    }
    cocos2d::Vec2 at(float degrees, float distance) const
    {
        const float r = degrees * 3.14159265f / 180.0f;
        return cocos2d::Vec2(400.0f + std::cos(r) * distance, 300.0f + std::sin(r) * distance);
    }

    cocos2d::Scene* scene = nullptr;
    glimmerix::ui::RefPtr<QuickMenuWidget> menu;
};

TEST_F(QuickMenuTest, TheRingBetweenThirtyAndEightyPicksASlotByItsAngle)
{
    EXPECT_TRUE(menu->isVisible());
    struct Case {
        cocos2d::Vec2 offset;
        int slot;
    };
    const Case cases[] = {
        {{50.0f, 0.0f}, QuickMenuWidget::Right},
        {{0.0f, 50.0f}, QuickMenuWidget::Up},
        {{-50.0f, 0.0f}, QuickMenuWidget::Left},
        {{0.0f, -50.0f}, QuickMenuWidget::Down},
        {{30.0f, 0.0f}, 0},
        {{80.0f, 0.0f}, 0},
        {{10.0f, 0.0f}, 0},
        {{0.0f, 0.0f}, 0},
        {{40.0f, 40.0f}, 0},
        {{-40.0f, 40.0f}, 0},
        {{-40.0f, -40.0f}, 0},
        {{40.0f, -40.0f}, 0},
        {{79.0f, 0.0f}, QuickMenuWidget::Right},
        {{0.0f, 31.0f}, QuickMenuWidget::Up},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menu->slotAt(cocos2d::Vec2(400.0f, 300.0f) + c.offset), c.slot)
            << c.offset.x << ", " << c.offset.y;
    }
    // Whole degrees, truncated toward zero from the clockwise angle: 44.5 and 46.5 belong to
    // their slots, 45.5 to none; below the axis the truncation turns 314.5 into 315 (none) and
    // 313.5 into 314.
    EXPECT_EQ(menu->slotAt(at(44.5f, 50.0f)), QuickMenuWidget::Right);
    EXPECT_EQ(menu->slotAt(at(45.5f, 50.0f)), 0);
    EXPECT_EQ(menu->slotAt(at(46.5f, 50.0f)), QuickMenuWidget::Up);
    EXPECT_EQ(menu->slotAt(at(314.5f, 50.0f)), 0);
    EXPECT_EQ(menu->slotAt(at(313.5f, 50.0f)), QuickMenuWidget::Down);
    EXPECT_EQ(menu->slotAt(at(316.5f, 50.0f)), QuickMenuWidget::Right);
    for (int angle : {45, 135, 225, 315}) {
        EXPECT_EQ(QuickMenuWidget::slotForAngle(angle), 0) << angle;
    }

    // A disabled slot is never answered but still shows its icon at rest opacity.
    menu->setEntry(QuickMenuWidget::Up, "quickmenu_icon_repair.png", false);
    EXPECT_EQ(menu->slotAt(cocos2d::Vec2(400.0f, 350.0f)), 0);
    EXPECT_EQ(menu->getIcon(QuickMenuWidget::Up)->getImage(), "quickmenu_icon_repair.png");
    EXPECT_EQ(menu->getSlot(QuickMenuWidget::Up)->getInnerNode()->getOpacity(), QuickMenuWidget::RestOpacity);
}

TEST_F(QuickMenuTest, TheHighlightMovesOutwardAndReturnsToRest)
{
    glimmerix::ui::PointerEvent event;
    event.location = cocos2d::Vec2(350.0f, 300.0f);
    EXPECT_EQ(menu->onPointerEnter(event), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_EQ(menu->getHighlighted(), QuickMenuWidget::Left);
    settle();
    cocos2d::Node* left = menu->getSlot(QuickMenuWidget::Left)->getInnerNode();
    EXPECT_EQ(left->getOpacity(), 255);
    EXPECT_EQ(left->getPosition(), cocos2d::Vec2(-5.0f, 0.0f));

    event.location = cocos2d::Vec2(400.0f, 350.0f);
    menu->onPointerHover(event);
    EXPECT_EQ(menu->getHighlighted(), QuickMenuWidget::Up);
    settle();
    EXPECT_EQ(left->getOpacity(), QuickMenuWidget::RestOpacity);
    EXPECT_EQ(left->getPosition(), cocos2d::Vec2::ZERO);
    cocos2d::Node* up = menu->getSlot(QuickMenuWidget::Up)->getInnerNode();
    EXPECT_EQ(up->getPosition(), cocos2d::Vec2(0.0f, 5.0f));

    menu->onPointerLeave(event);
    EXPECT_EQ(menu->getHighlighted(), 0);
    settle();
    EXPECT_EQ(up->getOpacity(), QuickMenuWidget::RestOpacity);
    EXPECT_EQ(up->getPosition(), cocos2d::Vec2::ZERO);

    // Outside the ring the pointer is not taken.
    event.location = cocos2d::Vec2(400.0f, 300.0f);
    EXPECT_EQ(menu->onPointerEnter(event), glimmerix::ui::PointerEventHandler::NotTaken);
}

} // namespace
