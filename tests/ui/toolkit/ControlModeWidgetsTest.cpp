// Control-mode dependent widgets: nothing shows before the first input, the content of the current
// mode shows after it, glyph images come from the style's folder (Xbox before any pad), the
// skeletal glyphs use "ps4" only for PlayStation pads, and every widget leaves the manager when it
// goes.
#include "ui/toolkit/ControlModeWidgets.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PropertyKeys.h"

namespace {

using vhui::VHControllerManager;
namespace dk = glimmerix::ui::declarative;

class ControlModeWidgetsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The manager is a singleton, so mode and style would otherwise carry over from the test
        // before.
        manager = VHControllerManager::getInstance();
        manager->setControlMode(VHControllerManager::ModeNone);
        manager->setGlyphStyle(VHControllerManager::GlyphNone);
        // Taken before a test makes its widgets, so listeners that are already there do not count
        // against them.
        baseListeners = manager->getListeners().size();
    }
    void TearDown() override
    {
        manager->setControlMode(VHControllerManager::ModeNone);
        manager->setGlyphStyle(VHControllerManager::GlyphNone);
        UiTest::TearDown();
        // Compared after the base teardown, so widgets that go only there have also had to leave
        // the manager. Every test in this fixture thereby checks that its widgets deregister.
        EXPECT_EQ(manager->getListeners().size(), baseListeners);
    }

    VHControllerManager* manager = nullptr;
    size_t baseListeners = 0;
};

TEST_F(ControlModeWidgetsTest, TheContentOfTheCurrentModeShowsFromTheFirstInputOn)
{
    dk::WidgetBuilder<uitest::Probe> pad;
    dk::WidgetBuilder<uitest::Probe> touch;
    dk::WidgetBuilder<uitest::Probe> mouse;
    dk::WidgetBuilder<vhui::ControlModeDependendWidget> widget(
        vhui::declarative::controllerWidget = pad, vhui::declarative::touchWidget = touch,
        vhui::declarative::mouseKeyboardWidget = mouse);
    vhui::ControlModeDependendWidget* w = widget.widgetPtr();
    // The order is controller, touch, mouse and keyboard; the expected lists below rely on it.
    const auto visible = [w] {
        return std::vector<bool>{w->getControllerFrame()->isVisible(), w->getTouchFrame()->isVisible(),
                                 w->getMouseKeyboardFrame()->isVisible()};
    };
    EXPECT_EQ(w->getControllerFrame()->getContent(), pad.widgetPtr());
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));

    manager->setControlMode(VHControllerManager::ModeDesktop);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    manager->setControlMode(VHControllerManager::ModeController);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
    // isVisible only says yes or no, so the exact visibility value of a frame that is switched off
    // is checked here once.
    EXPECT_EQ(w->getMouseKeyboardFrame()->getVisibility(), glimmerix::ui::Hidden);
    manager->setControlMode(VHControllerManager::ModeTouch);
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));

    // A widget made while a mode is known shows it at once.
    dk::WidgetBuilder<vhui::ControlModeDependendWidget> later;
    // No mode change follows the creation, so the widget must have read the current mode from the
    // manager itself.
    EXPECT_TRUE(later.widgetPtr()->getTouchFrame()->isVisible());
    // One listener for each of the two mode-dependent widgets; the frames and probes inside them
    // add none.
    EXPECT_EQ(manager->getListeners().size(), baseListeners + 2);
}

TEST_F(ControlModeWidgetsTest, GlyphImagesFollowTheStyleFolder)
{
    dk::WidgetBuilder<vhui::ControllerDependendImageWidget> image(dk::image = "button_a.png");
    vhui::ControllerDependendImageWidget* w = image.widgetPtr();
    // The style is still GlyphNone from SetUp, and the widget falls back to the Xbox folder.
    EXPECT_EQ(w->getImagePath(), "controller_xbox/button_a.png");
    EXPECT_EQ(w->getImageChild()->getImage(), "controller_xbox/button_a.png");
    // Xbox comes last because its path equals the fallback. Arriving there from the Switch folder
    // proves that the image really changed back.
    const std::pair<int, const char*> cases[] = {
        {VHControllerManager::GlyphPlayStation, "controller_ps/button_a.png"},
        {VHControllerManager::GlyphSwitch, "controller_switch/button_a.png"},
        {VHControllerManager::GlyphXbox, "controller_xbox/button_a.png"},
    };
    for (const auto& [style, path] : cases) {
        manager->setGlyphStyle(style);
        EXPECT_EQ(w->getImageChild()->getImage(), path) << style;
    }
}

TEST_F(ControlModeWidgetsTest, SkeletalGlyphsUsePs4OnlyForPlayStationPadsAndKeepTheFamily)
{
    // Set before the widget exists, so the family is taken from the current style at creation; a
    // Switch pad counts as "xbox" here.
    manager->setGlyphStyle(VHControllerManager::GlyphSwitch);
    dk::WidgetBuilder<vhui::ControllerDependendSpineAnimationWidget> anim;
    vhui::ControllerDependendSpineAnimationWidget* w = anim.widgetPtr();
    EXPECT_EQ(w->getFamily(), "xbox");
    EXPECT_EQ(w->getAnimationChild()->getSpineSkin(), "xbox");
    // A skin set from outside must not win over the family, or the glyph would no longer match the
    // pad.
    w->setSpineSkin("other");
    EXPECT_EQ(w->getAnimationChild()->getSpineSkin(), "xbox");
    // An existing widget follows the style change, and both the skin and the animation take the
    // family's name.
    manager->setGlyphStyle(VHControllerManager::GlyphPlayStation);
    EXPECT_EQ(w->getAnimationChild()->getSpineSkin(), "ps4");
    EXPECT_EQ(w->getAnimationChild()->getSpineAnimation(), "ps4");
}

} // namespace
