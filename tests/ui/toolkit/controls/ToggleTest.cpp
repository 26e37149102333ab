// Check box and toggle switch: callbacks only on real changes, the toggle's silent first value,
// its glide and sound, the actions that exist only while highlighted, and a drag that flips it
// once per crossing of the middle.
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/controls/CheckBoxWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"

namespace {

using vhui::CheckBoxWidget;
using vhui::ToggleWidget;

// Fixture that gives the toggle images of known size and records what it reports: sound ids go to
// sounds, callback values to changes. Both lists start empty in each test, so the tests compare
// whole lists and notice a missing, doubled or early report alike.
class ToggleTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Frames of a known size stand in for the drawn images.
        auto* cache = cocos2d::SpriteFrameCache::getInstance();
        // Track and fill are 60 wide. The expected widths and knob positions in the tests are
        // worked out from this number, so changing it means changing them too.
        cache->addSpriteFrame(cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 60, 20)),
                              ToggleWidget::TrackImage);
        cache->addSpriteFrame(cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 60, 20)),
                              ToggleWidget::FillImage);
        for (const char* knob : {ToggleWidget::KnobImage, ToggleWidget::KnobHighlightImage}) {
            cache->addSpriteFrame(
                cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 30, 30)), knob);
        }
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        // The player holds this fixture's pointer, so it has to be taken out before the fixture is
        // destroyed, or a later sound would write into a dead list.
        vhui::UiSoundPlayer::setPlayer(nullptr);
        // The frame cache is shared by the whole process; frames left here would be found by later
        // tests under the same names.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UiTest::TearDown();
    }

    // Returns a laid-out toggle that has had no value yet. The callback is set before any value,
    // so a callback on the first value would show up in changes.
    ToggleWidget* makeToggle(cocos2d::Scene* scene)
    {
        ToggleWidget* toggle = ToggleWidget::create();
        toggle->setChangeCallback([this](ToggleWidget*, bool v) { changes.push_back(v); });
        scene->addChild(toggle);
        toggle->layout(cocos2d::Rect(0.0f, 0.0f, 110.0f, 30.0f));
        return toggle;
    }

    std::vector<std::string> sounds;
    std::vector<bool> changes;
};

TEST_F(ToggleTest, CheckBoxCallsBackOnlyOnChangesAndFlipsOnTheAction)
{
    CheckBoxWidget* box = CheckBoxWidget::create();
    std::vector<bool> seen;
    box->setChangeCallback([&](CheckBoxWidget*, bool v) { seen.push_back(v); });
    // A new box is already unchecked, so this call changes nothing. Of the three calls just the
    // second is a real change, which gives one entry in seen.
    box->setChecked(false);
    box->setChecked(true);
    box->setChecked(true);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(box->getTick()->isVisible());
    // The action flips the current value, here from true to false, and works without any
    // highlight. The check box plays no sound on either route.
    box->processCommand("command.action", glimmerix::ui::Event::shared());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box->getTick()->isVisible());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ToggleTest, FirstValueIsPlacedSilentlyAndLaterChangesGlideWithSound)
{
    cocos2d::Scene* scene = startScene();
    ToggleWidget* toggle = makeToggle(scene);
    // The wanted width is the 60 of the track plus a margin of 10 on each side, 80 in all.
    EXPECT_EQ(toggle->computeSize(0, 0).width, 60.0f + 2.0f * 10.0f);
    // No step follows, so fill and knob must stand at their final places as soon as the first
    // value is set.
    toggle->setValue(true);
    EXPECT_FLOAT_EQ(toggle->getFill()->getContentSize().width, 60.0f);
    // The knob rests 5 inside the track's right end.
    EXPECT_FLOAT_EQ(toggle->getKnob()->getPositionX(), 10.0f + 60.0f - 5.0f);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(changes.empty());
    toggle->setValue(true);
    EXPECT_TRUE(sounds.empty());

    // Sound and callback belong to the call itself and are checked before a single frame of the
    // glide has run.
    toggle->setValue(false);
    EXPECT_EQ(sounds, std::vector<std::string>{ToggleWidget::ToggleSound});
    EXPECT_EQ(changes, std::vector<bool>{false});
    // A step without time gives the glide its first frame. After 0.05 s more the knob must be
    // strictly between its rest places 15 and 65, and after 0.11 s in total it must have arrived.
    step(0.0f);
    step(0.05f);
    const float halfway = toggle->getKnob()->getPositionX();
    EXPECT_GT(halfway, 15.0f);
    EXPECT_LT(halfway, 65.0f);
    step(0.06f);
    // The off position mirrors the on position: 10 of margin plus 5 inside the left end gives 15,
    // and the fill has shrunk to nothing.
    EXPECT_FLOAT_EQ(toggle->getKnob()->getPositionX(), 15.0f);
    EXPECT_FLOAT_EQ(toggle->getFill()->getContentSize().width, 0.0f);
}

TEST_F(ToggleTest, ActionsExistOnlyWhileHighlighted)
{
    cocos2d::Scene* scene = startScene();
    ToggleWidget* toggle = makeToggle(scene);
    toggle->setValue(false);
    // The value is off, so the action and the right cursor would switch it on if they were active
    // without a highlight.
    for (const char* command : {"command.action", "cursor.l.left", "cursor.l.right"}) {
        toggle->processCommand(command, glimmerix::ui::Event::shared());
    }
    EXPECT_FALSE(toggle->getValue());
    EXPECT_TRUE(changes.empty());

    toggle->onStateChanged(glimmerix::ui::StateFocused);
    EXPECT_EQ(toggle->getActions().size(), 3u);
    EXPECT_TRUE(toggle->getActions().at("command.action").isVisible());
    EXPECT_FALSE(toggle->getActions().at("cursor.l.left").isVisible());
    // Left means off, not flip. The empty sound list also confirms that the first setValue was
    // silent.
    toggle->processCommand("cursor.l.left", glimmerix::ui::Event::shared());
    EXPECT_TRUE(sounds.empty()) << "already off";
    // Right switches on and the action then flips back to off, hence true followed by false.
    toggle->processCommand("cursor.l.right", glimmerix::ui::Event::shared());
    toggle->processCommand("command.action", glimmerix::ui::Event::shared());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    toggle->onStateChanged(glimmerix::ui::StateNormal);
    EXPECT_TRUE(toggle->getActions().empty());
}

TEST_F(ToggleTest, DragFlipsOncePerCrossingOfTheMiddle)
{
    cocos2d::Scene* scene = startScene();
    ToggleWidget* toggle = makeToggle(scene);
    toggle->setValue(false);
    glimmerix::ui::PointerEvent event;
    event.location = cocos2d::Vec2(10.0f, 10.0f);
    EXPECT_EQ(toggle->onDragBegin(event), glimmerix::ui::PointerEventHandler::Taken);
    // The path rises from 20 to 100, falls to 30 and rises to 90, so it crosses the middle three
    // times: on, off, on. Further points on the same side add nothing.
    for (float x : {20.0f, 40.0f, 50.0f, 60.0f, 80.0f, 100.0f, 70.0f, 40.0f, 30.0f, 90.0f}) {
        event.location = cocos2d::Vec2(x, 10.0f);
        toggle->onDrag(event, cocos2d::Vec2::ZERO);
    }
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    // The release at 95 lies on the side that is already set, so ending the drag adds no fourth
    // change.
    event.location = cocos2d::Vec2(95.0f, 10.0f);
    toggle->onDragEnd(event);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_TRUE(toggle->isHighlighted());
}

} // namespace
