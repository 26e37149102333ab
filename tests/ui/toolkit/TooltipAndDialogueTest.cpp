// The simple tooltip's arrow; the modal tooltip's half second in which clicks do nothing; the
// quest dialogue's skip, its statement kept when uncovered, side insets, voices and images; the
// map marker's placement. (Typing and the title line need fonts: see the map HUD's GL test.)
#include "audio/AudioList.h"
#include "game/world/RandomSource.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/MapMarkerWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TooltipUiStateWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionManager.h"
#include "ui/framework/ImageWidget.h"
#include "ui/toolkit/ControlModeWidgets.h"

#include <cmath>
#include <memory>

namespace {

using namespace glimmerix::ui;
using vhui::DialogPopupWidget;
using vhui::SimpleTooltipWidget;

// The anchor is given in the same space as the box, but the arrow position is relative to the
// box's lower left corner. With m = 10 the arrow keeps 15 from the corners, so on this 200 by 120
// box it may move from 15 to 185 along x and from 15 to 105 along y.
TEST(SimpleTooltipArrow, StaysOneAndAHalfMarginsFromTheCornersOnEverySide)
{
    const cocos2d::Rect rect(100.0f, 50.0f, 200.0f, 120.0f);
    const float m = 10.0f;
    struct Case {
        int side;
        cocos2d::Vec2 anchor;
        float rotation;
        cocos2d::Vec2 expected;
    };
    // The first anchor gives 0 - 50 = -50, raised to 15; the second 500 - 50 = 450, lowered to
    // 105; the third 180 - 100 = 80, kept; the fourth 300 - 100 = 200, lowered to 185. The other
    // coordinate is that of the edge itself. Rotation 0 belongs to the lower edge, and positive
    // angles turn clockwise.
    const Case cases[] = {
        // Right edge, the anchor far below the box: clamped to 1.5 m above its lower corner.
        {1, {400.0f, 0.0f}, -90.0f, {200.0f, 15.0f}},
        // Left edge, far above: 1.5 m below the upper corner.
        {2, {0.0f, 500.0f}, 90.0f, {0.0f, 105.0f}},
        // Lower edge, an anchor inside the range is kept.
        {3, {180.0f, 0.0f}, 0.0f, {80.0f, 0.0f}},
        // Upper edge, at the very corner.
        {4, {300.0f, 170.0f}, 180.0f, {185.0f, 120.0f}},
    };
    for (const Case& c : cases) {
        const auto placement = SimpleTooltipWidget::computeArrow(c.side, c.anchor, rect, m);
        EXPECT_TRUE(placement.visible) << c.side;
        EXPECT_FLOAT_EQ(placement.rotation, c.rotation) << c.side;
        EXPECT_FLOAT_EQ(placement.position.x, c.expected.x) << c.side;
        EXPECT_FLOAT_EQ(placement.position.y, c.expected.y) << c.side;
    }
    // Side 0 means that the box stands on no side of its anchor, so there is no edge for an arrow.
    EXPECT_FALSE(SimpleTooltipWidget::computeArrow(0, {0.0f, 0.0f}, rect, m).visible);
}

// Gives each test a fresh scene with a UiStack and a small audio list. Popups are pushed on the
// stack, and their opening and closing move on only when advance is called, so a test has to let
// enough time pass before it sends a click or reads an index.
class TooltipAndDialogueTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        // Two lines match the mayor's happy mood and one the sad mood. The voice test needs a
        // choice between two, a single match and a mood without a line.
        audio::AudioList::setInstance(
            std::make_shared<audio::AudioList>("happy_1;townies/quest_dialogues/mayor;vocals;0;0;1\n"
                                               "happy_2;townies/quest_dialogues/mayor;vocals;0;0;1\n"
                                               "sad_1;townies/quest_dialogues/mayor;vocals;0;0;1\n"));
    }
    void TearDown() override
    {
        // The audio list and the random source are global and outlive the fixture. Resetting them
        // here covers the test that sets the source even if it stops early at a failed ASSERT.
        audio::AudioList::setInstance(nullptr);
        game::map::setRandomSource(nullptr);
        UiTest::TearDown();
    }

    // Pushes a conversation and lays the stack out at 1280 by 720. The statements are set before
    // the push, so the popup has them when it starts to open. No time has passed on return; the
    // tests wait 0.9 seconds before they use the popup.
    DialogPopupWidget* open(const game::QuestConversation& statements)
    {
        auto* popup = vhui::makeWidget<DialogPopupWidget>();
        popup->setStatements(statements);
        stack->push(popup);
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
        return popup;
    }
    // Runs the actions in frames of 1/60 second. The loop adds whole frames until the time is
    // reached, so it can run past it by part of a frame; checks near a time limit need some room.
    // Zero or less runs nothing.
    void advance(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            director->getActionManager()->update(1.0f / 60.0f);
        }
    }
    // Fields left out stay empty strings, so a test names just what matters to it.
    static game::QuestConversationStatement statement(const std::string& message,
                                                      const std::string& avatar = "",
                                                      const std::string& mood = "",
                                                      const std::string& sound = "")
    {
        game::QuestConversationStatement s;
        s.message = message;
        s.avatar = avatar;
        s.mood = mood;
        s.sound = sound;
        return s;
    }

    cocos2d::Scene* scene = nullptr;
    // Added to the scene as a child in SetUp, and the scene keeps it alive.
    UiStack* stack = nullptr;
};

TEST_F(TooltipAndDialogueTest, SkipClosesAndAnEmptyConversationClosesOnContinue)
{
    DialogPopupWidget* empty = open({});
    advance(0.3f);
    // With no statements there is none to show, so the index stays at -1, and onContinue has
    // nothing to go on to and closes the popup.
    EXPECT_EQ(empty->getCurrentIndex(), -1);
    advance(0.6f);
    empty->onContinue();
    EXPECT_TRUE(stack->getStates().empty());

    DialogPopupWidget* popup = open({statement("One"), statement("Two")});
    advance(0.9f);
    // The second statement has not been shown yet: skipping ends the whole conversation and does
    // not step through the rest.
    popup->onSkip();
    EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(TooltipAndDialogueTest, AConversationUncoveredGoesOnFromTheStatementItShowed)
{
    DialogPopupWidget* popup = open({statement("One"), statement("Two"), statement("Three")});
    advance(0.9f);
    ASSERT_EQ(popup->getCurrentIndex(), 0);
    // Another conversation covers it and goes; twice.
    for (int round = 0; round < 2; ++round) {
        auto* above = vhui::makeWidget<DialogPopupWidget>();
        stack->push(above);
        advance(0.5f);
        stack->remove(above);
        // Gives the lower popup the same time as after its first opening. If it started over or
        // went on by itself, the index or the visibility would show it by now.
        advance(0.9f);
        EXPECT_EQ(popup->getCurrentIndex(), 0) << "no statement skipped, round " << round;
        EXPECT_EQ(popup->getViews()[0].view->getVisibility(), Visible);
    }
    // While the text is still being typed, the first onContinue is used up by finishing it, and
    // the next one advances. With three statements a call that advanced too early would end at
    // index 2 and fail the check below.
    if (popup->isTyping()) {
        popup->onContinue();
    }
    popup->onContinue();
    EXPECT_EQ(popup->getCurrentIndex(), 1) << "continue still advances";
}

TEST_F(TooltipAndDialogueTest, MissingPortraitsGetPlainInsetsAndVoicesFollowSoundOrSpeakerAndMood)
{
    // The random source picks the second of two matching lines.
    game::map::setRandomSource([]() -> std::uint32_t { return 0xC0000000u; });
    auto* popup = vhui::makeWidget<DialogPopupWidget>();
    // The popup is never pushed: setStatements alone builds the views, picks their voices and
    // leaves them hidden.
    popup->setStatements({statement("a", "none"), statement("b", "mayor", "happy"),
                          statement("c", "", "happy"), statement("d", "mayor", "sad", "explicit_entry"),
                          statement("e", "mayor", "angry")});
    const auto& views = popup->getViews();
    ASSERT_EQ(views.size(), 5u);
    for (const auto& view : views) {
        EXPECT_EQ(view.avatarFrame, nullptr) << "no portrait file here";
        EXPECT_FLOAT_EQ(view.view->getInnerBorder().left, DialogPopupWidget::PlainInset);
        EXPECT_FLOAT_EQ(view.view->getInnerBorder().right, DialogPopupWidget::PlainInset);
        EXPECT_EQ(view.view->getVisibility(), Hidden);
    }
    EXPECT_EQ(views[0].voice, "");
    EXPECT_EQ(views[1].voice, "sounds/townies/quest_dialogues/mayor/happy_2.ogg");
    // The statement before it has the mayor as its speaker, so this also shows that a speaker is
    // not carried over to the next statement.
    EXPECT_EQ(views[2].voice, "") << "no speaker";
    // A sound named in the statement is taken as it stands and wins over the line sad_1, which
    // would match the speaker and mood.
    EXPECT_EQ(views[3].voice, "explicit_entry");
    EXPECT_EQ(views[4].voice, "") << "no such line";
}

// A null result tells the caller to leave the image out. The prefix selects the widget that
// depends on the control mode, and a missing animation behind it still gives null. The casts check
// the type as well, as they yield null for a null pointer and for a wrong type.
TEST_F(TooltipAndDialogueTest, ImagesThatYieldNoWidgetAreLeftOut)
{
    EXPECT_EQ(DialogPopupWidget::createImageWidget("animations/missing.json"), nullptr);
    EXPECT_EQ(DialogPopupWidget::createImageWidget("CONTROLLER_DEPENDEND:missing.json"), nullptr);
    EXPECT_NE(dynamic_cast<vhui::ControllerDependendImageWidget*>(
                  DialogPopupWidget::createImageWidget("CONTROLLER_DEPENDEND:controller_button_a.png")),
              nullptr);
    EXPECT_NE(dynamic_cast<ImageWidget*>(DialogPopupWidget::createImageWidget("some_image.png")), nullptr);
}

TEST_F(TooltipAndDialogueTest, AModalTooltipSwallowsClicksForHalfASecondThenAnyClickCloses)
{
    enum Kind { Inside, Outside, Secondary };
    // Each kind gets its own tooltip and modal state, because the click that ends a round closes
    // them.
    for (Kind kind : {Inside, Outside, Secondary}) {
        auto* controller = vhui::makeWidget<TooltipControllerFixedWidget>();
        controller->setAnchorRect(600.0f, 300.0f, 20.0f, 20.0f);
        auto* tooltip = vhui::makeWidget<TooltipWidget>();
        tooltip->setContent(vhui::makeWidget<SimpleTooltipWidget>());
        tooltip->setController(controller);
        vhui::TooltipUiStateWidget* modal = vhui::TooltipUiStateWidget::create(tooltip);
        ASSERT_NE(modal, nullptr);
        stack->push(modal);
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
        PointerEvent click;
        // The outside point lies beyond the 1280 by 720 layout; the other two kinds use the centre
        // of the screen.
        click.location = kind == Outside ? cocos2d::Vec2(-50.0f, -50.0f) : cocos2d::Vec2(640.0f, 360.0f);
        auto press = [&]() { kind == Secondary ? modal->onSecondaryClick(click) : modal->onClick(click); };
        advance(0.4f);
        press();
        EXPECT_EQ(stack->getStates().size(), 1u) << "within half a second, kind " << kind;
        // The presses come at about 0.4 and 0.6 seconds, one on each side of the half second and
        // several frames away from it.
        advance(0.2f);
        press();
        EXPECT_TRUE(stack->getStates().empty()) << "after it, kind " << kind;
        // Lets the closing run out before the next round pushes onto the same stack.
        advance(1.2f);
    }
}

TEST_F(TooltipAndDialogueTest, TheMapMarkerShowsOnlyBesideItsTarget)
{
    auto* marker = vhui::makeWidget<vhui::MapMarkerWidget>();
    const cocos2d::Rect rect(100.0f, 100.0f, 40.0f, 40.0f);
    // Centred without an anchor: nothing to point at.
    marker->onTooltipPlaced(1, 0, cocos2d::Vec2(0.0f, 0.0f), rect);
    EXPECT_FALSE(marker->getSprite()->isVisible());
    // Flush above its target, which lies straight below the centre: upright, its foot down on the
    // middle of the rectangle's lower edge.
    marker->onTooltipPlaced(2, 3, cocos2d::Vec2(120.0f, 0.0f), rect);
    EXPECT_TRUE(marker->getSprite()->isVisible());
    EXPECT_FLOAT_EQ(std::fmod(marker->getSprite()->getRotation(), 360.0f), 0.0f);
    // Positions are relative to the rectangle's corner: its lower edge has its middle at (120,
    // 100), which is (20, 0) from (100, 100).
    EXPECT_NEAR(marker->getSprite()->getPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(marker->getSprite()->getPosition().y, 0.0f, 1e-3f);
    // Gliding on the left side toward a target on its right: the foot points right, from the
    // middle of the right edge.
    marker->onTooltipPlaced(4, 1, cocos2d::Vec2(300.0f, 120.0f), rect);
    EXPECT_TRUE(marker->getSprite()->isVisible());
    // Taking the remainder ignores full turns but keeps the sign, so -90 would fail here although
    // it points the same way. The right edge has its middle at (140, 120), hence (40, 20).
    EXPECT_FLOAT_EQ(std::fmod(marker->getSprite()->getRotation(), 360.0f), 270.0f);
    EXPECT_NEAR(marker->getSprite()->getPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(marker->getSprite()->getPosition().y, 20.0f, 1e-3f);
}

} // namespace
