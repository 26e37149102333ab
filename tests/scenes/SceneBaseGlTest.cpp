/*
 * Checks the base of the game's scenes through a small subclass that records what is reported to
 * it. Stick values enter at onControllerAxis() and show up as pressed bindings in the root layer's
 * key dispatcher, while keys enter at the root layer and reach the handler of a matching action.
 * Action sets go the other way, from the wrapper widget to onActionsChanged(). The controller
 * manager, the key binding table and the user profile are shared, so tests that enter a scene also
 * leave it, and the rebinding test resets the table and profile before and after.
 */
#include "engine/events/EventKeyboard.h"
#include "engine/gl/GLProgramState.h"
#include "platform/profile/UserProfile.h"
#include "scenes/core/SceneBase.h"
#include "tests/scenes/ScenesTestSupport.h"
#include "ui/framework/KeyCommandDispatcher.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/UiState.h"
#include "ui/framework/Widget.h"
#include "ui/toolkit/KeyBindingTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the reports and keeps the latest set, so a test can tell a repeated report from a changed
// one.
class PlainScene : public game::scenes::SceneBase {
public:
    // Returns an object owned by the autorelease pool, so callers do not delete it. If init()
    // fails the scene is deleted at once and null comes back.
    static PlainScene* create()
    {
        auto* scene = new PlainScene();
        if (scene->init()) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    void onActionsChanged(const ActionSet& actions) override
    {
        ++reports;
        last = actions;
    }
    int reports = 0;
    ActionSet last;
};

class SceneBaseGlTest : public scenestest::ScenesGlTest {
protected:
    // Only reads the dispatcher's set of pressed bindings, so it can be asked after each step
    // without disturbing the state.
    bool pressed(PlainScene* scene, const std::string& command)
    {
        const auto& bindings = scene->getRootLayer()->getKeyDispatcher().getPressedBindings();
        return bindings.count(game::scenes::SceneBase::getCursorBinding(command)) != 0;
    }
};

TEST_F(SceneBaseGlTest, BuildsTheRootLayerWrapperStackAndBothBlurPasses)
{
    PlainScene* scene = PlainScene::create();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getRootLayer(), nullptr);
    EXPECT_EQ(scene->getRootLayer()->getWidget(), scene->getWrapperWidget());
    EXPECT_EQ(scene->getWrapperWidget()->getContent(), scene->getUiStack());
    ASSERT_NE(scene->getBlurPass1(), nullptr);
    ASSERT_NE(scene->getBlurPass2(), nullptr);
    EXPECT_NE(scene->getBlurPass1(), scene->getBlurPass2());
    EXPECT_NE(scene->getUiStack()->getBackgroundRenderTarget(), nullptr);

    // A new window size sets both passes' step again.
    const uint32_t hash1 = scene->getBlurPass1()->getUniformsHash();
    const uint32_t hash2 = scene->getBlurPass2()->getUniformsHash();
    scene->setContentSize(cocos2d::Size(800, 400));
    EXPECT_NE(scene->getBlurPass1()->getUniformsHash(), hash1);
    EXPECT_NE(scene->getBlurPass2()->getUniformsHash(), hash2);
}

TEST_F(SceneBaseGlTest, SticksPressAtSevenTenthsAndReleaseAtThreeTenths)
{
    PlainScene* scene = PlainScene::create();
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    struct Step {
        float value;
        bool right;
        bool left;
    };
    // Axis 1 is the left stick's x: right positive, left negative.
    float previous = 0.0f;
    // The order matters, because between the two limits the earlier state decides: 0.5 after 0.7
    // stays pressed, although 0.69 coming from rest did not press. 0.31 still holds and 0.3 lets
    // go, and the left side mirrors this. The jump from 1.0 to -1.0 has to release right and press
    // left within one call.
    for (const Step& step : {Step{0.69f, false, false}, Step{0.7f, true, false}, Step{0.5f, true, false},
                             Step{0.31f, true, false}, Step{0.3f, false, false}, Step{-0.7f, false, true},
                             Step{-0.4f, false, true}, Step{1.0f, true, false}, Step{-1.0f, false, true},
                             Step{0.0f, false, false}}) {
        scene->onControllerAxis(1, step.value, previous);
        EXPECT_EQ(pressed(scene, "cursor.l.right"), step.right) << previous << " -> " << step.value;
        EXPECT_EQ(pressed(scene, "cursor.l.left"), step.left) << previous << " -> " << step.value;
        previous = step.value;
    }
    // The other sticks and axes.
    scene->onControllerAxis(4, 0.9f, 0.0f);
    EXPECT_TRUE(pressed(scene, "cursor.r.up"));
    scene->onControllerAxis(2, -0.9f, 0.0f);
    EXPECT_TRUE(pressed(scene, "cursor.l.down"));
    // Nothing is expected of this axis; the call only has to return.
    scene->onControllerAxis(7, 1.0f, 0.0f);
    scene->onExit();
}

TEST_F(SceneBaseGlTest, ListensToTheControllerManagerOnlyWhileOnStageAndOnce)
{
    PlainScene* scene = PlainScene::create();
    ASSERT_NE(scene, nullptr);
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    EXPECT_FALSE(manager->hasListener(scene));
    scene->onEnter();
    scene->onExit();
    scene->onEnter();
    // A second enter without an exit in between. It reports again, which makes three reports for
    // three enters, but must not register again, since the single exit below has to remove the
    // scene.
    scene->onEnter();
    EXPECT_TRUE(manager->hasListener(scene));
    EXPECT_EQ(scene->reports, 3) << "every enter reports the active actions";
    scene->onExit();
    EXPECT_FALSE(manager->hasListener(scene)) << "entered twice, registered once";
}

TEST_F(SceneBaseGlTest, TheWrapperReportsOnlyChangedActionSets)
{
    PlainScene* scene = PlainScene::create();
    ASSERT_NE(scene, nullptr);
    auto* wrapper = scene->getWrapperWidget();
    // A baseline, so the checks do not depend on how many reports creation itself made.
    const int before = scene->reports;
    wrapper->onChildActionsChanged(scene->getUiStack());
    EXPECT_EQ(scene->reports, before) << "nothing changed";
    glimmerix::ui::Action action("command.test");
    wrapper->addAction(action);
    wrapper->onChildActionsChanged(scene->getUiStack());
    // The set is the same as in the call before, so this one stays silent and the count rises by
    // one, not two.
    wrapper->onChildActionsChanged(scene->getUiStack());
    EXPECT_EQ(scene->reports, before + 1);
    EXPECT_EQ(scene->last.count("command.test"), 1u);
}

TEST_F(SceneBaseGlTest, AKeyReboundOrResetInTheRunningSceneTakesEffectAtOnce)
{
    using Key = cocos2d::EventKeyboard::KeyCode;
    // Drops the shared profile and table, so that bindings left by another test do not decide
    // which key opens the menu.
    game::UserProfile::destroyInstance();
    vhui::KeyBindingTable::setInstance(nullptr);
    vhui::KeyBindingTable* table = vhui::KeyBindingTable::getInstance();
    PlainScene* scene = PlainScene::create();
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    int opened = 0;
    glimmerix::ui::Action buildMenu("menu.buildmenu");
    buildMenu.setHandler([&opened]() { ++opened; });
    scene->getWrapperWidget()->addAction(buildMenu);
    glimmerix::ui::RootLayer* root = scene->getRootLayer();
    // A full stroke, so no key is still held when the next one is tried. Comparing with the count
    // before it tells this stroke from earlier ones.
    const auto opens = [&](Key key) {
        const int before = opened;
        root->onKeyPressed(key, nullptr);
        root->onKeyReleased(key, nullptr);
        return opened > before;
    };
    const glimmerix::ui::KeyBinding binding = table->getBinding("keyboard_build_menu");
    struct Step {
        const char* what;
        std::function<void()> change;
        Key works;
        Key idle;
    };
    // The steps build on each other and have to run in this order. The working key goes from B to
    // F7, back to B and on to F8, and each step also names a key that must do nothing. The last
    // one shows that rebinding still reaches the running scene after a reset.
    const Step steps[] = {
        {"the file's key", [] {}, Key::KEY_B, Key::KEY_F7},
        {"rebound", [&] { table->rebind(int(Key::KEY_F7), binding); }, Key::KEY_F7, Key::KEY_B},
        {"reset", [&] { table->resetToDefaults(); }, Key::KEY_B, Key::KEY_F7},
        {"rebound after the reset", [&] { table->rebind(int(Key::KEY_F8), binding); }, Key::KEY_F8,
         Key::KEY_B},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(opens(step.works)) << step.what;
        EXPECT_FALSE(opens(step.idle)) << step.what;
    }
    scene->onExit();
    // The table still carries the F8 binding of the last step; dropping it and the profile keeps
    // that from later tests.
    vhui::KeyBindingTable::setInstance(nullptr);
    game::UserProfile::destroyInstance();
}

} // namespace
