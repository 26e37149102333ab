// The text edit driven through the engine's event dispatcher (typed characters and keys as the
// window raises them): commit, cancel, the byte limit, whole-character deletion and the held
// Backspace's repeat.
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "platform/view/ViewEvents.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextEditWidget.h"
#include "ui/framework/TextWidget.h"

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using Key = cocos2d::EventKeyboard::KeyCode;

// Runs a text edit holding "old" in a live scene and drives it mostly by events: typed text goes
// out as a custom event, keys as keyboard events. The edit's pending text appears in its inner
// text widget, while its committed text and the change callback move only on a successful commit.
// A second keyboard listener on the scene counts the key presses the edit lets through. Tests must
// start an edit first, by a click or directly, because an idle edit takes no input.
class TextEditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        dk::WidgetBuilder<TextEditWidget> builder(
            dk::text = std::string("old"),
            dk::onTextChanged = [this](const std::string& text) { changes.push_back(text); });
        // The builder is local to SetUp, so the fixture takes its own reference to the widget.
        edit = builder.get();
        scene->addChild(edit.get());
        // A listener served after the widget, as the root layer's is.
        later = cocos2d::EventListenerKeyboard::create();
        later->onKeyPressed = [this](Key, cocos2d::Event*) { ++laterKeys; };
        // Scene graph priority serves a child's listeners before its parent's, so this one sees a
        // key only if the edit has not stopped it.
        dispatcher()->addEventListenerWithSceneGraphPriority(later, scene);
    }
    void TearDown() override
    {
        // The callback captures the fixture, so it must not stay registered once the fixture is
        // gone.
        dispatcher()->removeEventListener(later);
        edit = nullptr;
        UiTest::TearDown();
    }

    cocos2d::EventDispatcher* dispatcher() const { return director->getEventDispatcher(); }
    void type(const std::string& text)
    {
        // The event carries a plain non-const pointer, so it gets a copy; dispatch is synchronous,
        // and the local string lives long enough.
        std::string copy = text;
        dispatcher()->dispatchCustomEvent(cocos2d::EVENT_CHARACTER_INPUT, &copy);
    }
    // A press and its release are separate events. A Backspace without its release counts as held
    // and goes on repeating.
    void key(Key code, bool pressed = true)
    {
        cocos2d::EventKeyboard event(code, pressed);
        dispatcher()->dispatchEvent(&event);
    }
    std::string shown() const { return edit->getTextWidget()->getText(); }

    cocos2d::Scene* scene = nullptr;
    RefPtr<TextEditWidget> edit;
    // Not owned here: the dispatcher retains the listener from its registration to its removal.
    cocos2d::EventListenerKeyboard* later = nullptr;
    int laterKeys = 0;
    std::vector<std::string> changes;
    PointerEvent pointer;
};

TEST_F(TextEditTest, AClickEditsTypingAndEnterCommitOnce)
{
    type("x");
    EXPECT_EQ(shown(), "old") << "no input reaches an idle edit";
    EXPECT_EQ(edit->onClick(pointer), PointerEventHandler::Taken);
    ASSERT_TRUE(edit->isEditing());
    // Three strokes for the three letters of "old", each released so that no repeat can follow.
    for (int i = 0; i < 3; ++i) {
        key(Key::KEY_BACKSPACE);
        key(Key::KEY_BACKSPACE, false);
    }
    type("a");
    type("b");
    EXPECT_EQ(shown(), "ab");
    EXPECT_EQ(laterKeys, 0) << "keys stop at the edit";
    key(Key::KEY_ENTER);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(edit->getText(), "ab");
    // One report for the whole edit, not one per typed character.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab"}));
    key(Key::KEY_A);
    // The count is 1 and not 2, so the Enter that committed was still stopped by the edit.
    EXPECT_EQ(laterKeys, 1) << "the listeners are gone after the edit";
}

TEST_F(TextEditTest, EnterWithoutChangeOrWithEverythingDeletedKeepsTheText)
{
    edit->beginEdit();
    key(Key::KEY_KP_ENTER);
    EXPECT_EQ(edit->getText(), "old");
    edit->beginEdit();
    // Five deletions on three characters: the extra two meet an empty text and do nothing.
    for (int i = 0; i < 5; ++i) {
        edit->deleteLast();
    }
    EXPECT_EQ(shown(), "");
    key(Key::KEY_ENTER);
    // Committing an empty text brings the old one back and reports no change.
    EXPECT_EQ(shown(), "old");
    EXPECT_TRUE(changes.empty());
}

TEST_F(TextEditTest, EscapeRightClickAndLosingTheFocusCancel)
{
    edit->beginEdit();
    type("z");
    key(Key::KEY_ESCAPE);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(shown(), "old");

    edit->beginEdit();
    type("z");
    EXPECT_EQ(edit->onSecondaryClick(pointer), PointerEventHandler::Taken);
    EXPECT_EQ(shown(), "old");
    EXPECT_EQ(edit->onSecondaryClick(pointer), PointerEventHandler::Taken) << "idle: handled, nothing else";

    edit->beginEdit();
    type("z");
    // The new state holds only the hover and no focus, which ends the edit as a cancel.
    edit->onStateChanged(StateHovered);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(shown(), "old");
    EXPECT_TRUE(changes.empty());
    // Both calls come while no edit is running and must leave the text alone.
    edit->commit();
    edit->cancel();
    EXPECT_EQ(edit->getText(), "old");
}

TEST_F(TextEditTest, InputIsTakenOnlyWithinTheLimitInCharactersAndWithoutControlCharacters)
{
    edit->setMaxInputCharacters(20);
    edit->setText("");
    edit->beginEdit();
    for (int i = 0; i < 19; ++i) {
        type("n");
    }
    type("\xc3\xa9");
    EXPECT_EQ(edit->getEditText(), std::string(19, 'n') + "\xc3\xa9") << "20 characters in 21 bytes fit";
    type("x");
    // The size is in bytes, 19 + 2 = 21, although the limit of 20 counts characters.
    EXPECT_EQ(edit->getEditText().size(), 21u) << "a 21st character is refused";
    edit->deleteLast();
    EXPECT_EQ(edit->getEditText(), std::string(19, 'n')) << "the two-byte character goes whole";
    // With 19 of 20 characters used there is room for one more, so a refusal here is due to the
    // control character and not to the limit.
    for (const char* control : {"\n", "\t", "\x1b", "\x7f"}) {
        type(control);
    }
    EXPECT_EQ(edit->getEditText(), std::string(19, 'n'));
}

TEST_F(TextEditTest, BackspaceRemovesWholeCharactersAndRepeatsWhileHeld)
{
    edit->setText("");
    edit->beginEdit();
    type("a");
    type("\xc3\xa9");
    key(Key::KEY_BACKSPACE);
    key(Key::KEY_BACKSPACE, false);
    EXPECT_EQ(edit->getEditText(), "a");

    for (const char* c : {"b", "c", "d", "e"}) {
        type(c);
    }
    // No release follows until further down, so the key counts as held through the steps in
    // between.
    key(Key::KEY_BACKSPACE);
    EXPECT_EQ(edit->getEditText(), "abcd") << "one at once";
    step(0.0f); // an action's first tick starts its clock
    step(0.1f);
    EXPECT_EQ(edit->getEditText(), "abcd");
    step(0.06f);
    EXPECT_EQ(edit->getEditText(), "abc") << "one more after 0.15 s";
    // The held time is now 0.1 + 0.06 + 0.15 = 0.31 s, just past the second repeat at 0.30 s.
    step(0.15f);
    EXPECT_EQ(edit->getEditText(), "ab");
    key(Key::KEY_BACKSPACE, false);
    // Long enough for three more repeats if the release had not ended them.
    step(0.5f);
    EXPECT_EQ(edit->getEditText(), "ab") << "released";
}

} // namespace
