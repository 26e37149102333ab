/*
 * Edits one line of text in place, keeping a draft in editText apart from the committed text until
 * the edit is committed. beginEdit installs a keyboard and a character listener and copies the
 * committed text into the draft; typed characters and deletions change the draft and show it
 * through the inner text widget. commit and cancel both go through detach, whose result tells
 * whether listeners were present, so a second call leaves the text alone. The repeating deletion
 * runs as an action of the widget, the blinking as an action of the cursor, and layout puts the
 * cursor at the text's right edge.
 */
#include "ui/framework/TextEditWidget.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "platform/view/ViewEvents.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"

#include <algorithm>
#include <vector>

namespace glimmerix::ui {

namespace {

// The delegates attached to a platform text-input service; nothing in this system attaches one.
std::vector<cocos2d::IMEDelegate*>& attachedDelegates()
{
    static std::vector<cocos2d::IMEDelegate*> delegates;
    return delegates;
}

cocos2d::ActionInterval* blinking()
{
    // One cycle lasts a second: half a second down to opacity 64, half a second back to 255. The
    // cursor dims but does not vanish.
    return cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.5f, 64)),
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.5f, 255)), nullptr));
}

// Bytes of the last whole UTF-8 character at the end of the text.
size_t lastCharacterLength(const std::string& text)
{
    size_t length = 0;
    size_t i = text.size();
    // Walks back over continuation bytes (10xxxxxx) to the byte that starts the character. For
    // "aé", bytes 61 C3 A9, it passes A9, stops at C3 and returns 2; an empty text returns 0.
    while (i > 0) {
        --i;
        ++length;
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
            break;
        }
    }
    return length;
}

// The characters of UTF-8 text: every byte that does not continue a sequence starts one.
size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0u) != 0x80u ? 1 : 0;
    }
    return count;
}

// Typed input that holds a control character (a line break, a tab, escape, delete) is no name.
bool hasControlCharacter(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20u || c == 0x7Fu) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- IME delegate ---

void TextEditWidget::IMEDelegate::onTextUpdated(const std::string& text)
{
    owner->setEditText(text);
}

void TextEditWidget::IMEDelegate::onTextFinished(const std::string& text)
{
    owner->editText = text;
    owner->detach();
    owner->applyText(text);
}

void TextEditWidget::IMEDelegate::detach()
{
    std::vector<cocos2d::IMEDelegate*>& delegates = attachedDelegates();
    // Does nothing when this delegate is not in the list, so it can run on each detach.
    delegates.erase(std::remove(delegates.begin(), delegates.end(), this), delegates.end());
}

// --- TextEditWidget ---

TextEditWidget::TextEditWidget() : imeDelegate(this)
{
    setMaxInputCharacters(999);
}

TextEditWidget::~TextEditWidget()
{
    // Comes first because it stops the cursor's actions, for which the cursor pointers must still
    // be valid, and because it releases the listeners, whose callbacks hold this widget's pointer.
    detach();
    if (cursorSprite) {
        cursorSprite->release();
    }
    if (cursorBar) {
        cursorBar->release();
    }
    if (textWidget) {
        textWidget->release();
    }
}

void TextEditWidget::build()
{
    declarative::WidgetBuilder<TextWidget> builder(declarative::text = getText(),
                                                   declarative::fontStyle = getFontStyle());
    textWidget = builder.widgetPtr();
    cursorBar = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 255));
    if (cursorBar) {
        // The widget keeps its own reference beside the one the node tree holds; the destructor
        // gives it back.
        cursorBar->retain();
        cursorBar->setVisible(false);
        addChild(cursorBar, 1);
    }
    if (textWidget) {
        textWidget->retain();
        attachChild(textWidget, this);
    }
    // The image may have been named before the build. Calling the hook by hand makes the sprite
    // when its frame is found, and the new bar then stays hidden.
    if (!getCursorImage().empty()) {
        onPropertyChanged(static_cast<ICursorImageProperty*>(this), &getCursorImage());
    }
    editing = false;
}

cocos2d::Node* TextEditWidget::getCursor() const
{
    return cursorSprite ? static_cast<cocos2d::Node*>(cursorSprite) : cursorBar;
}

void TextEditWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (textWidget) {
        textWidget->setText(*value);
    }
}

void TextEditWidget::onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value)
{
    if (textWidget && !(textWidget->getFontStyle() == *value)) {
        textWidget->setFontStyle(*value);
    }
}

// An unknown frame name changes nothing: an existing sprite keeps its frame, and without a sprite
// the bar remains the cursor.
void TextEditWidget::onPropertyChanged(ICursorImageProperty*, const std::string* value)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(*value);
    if (cursorSprite) {
        if (frame) {
            cursorSprite->setSpriteFrame(frame);
        }
    } else if (frame) {
        cursorSprite = cocos2d::Sprite::createWithSpriteFrame(frame);
        if (cursorSprite) {
            cursorSprite->retain();
            cursorSprite->setAnchorPoint(cocos2d::Vec2::ZERO);
            cursorSprite->setVisible(false);
            addChild(cursorSprite, 1);
        }
    }
    if (cursorSprite && cursorBar) {
        cursorBar->setVisible(false);
    }
}

cocos2d::Size TextEditWidget::computeSize(float maxWidth, float maxHeight)
{
    cocos2d::Size size = textWidget ? textWidget->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
    if (cursorSprite) {
        const cocos2d::Size cursor = cursorSprite->getContentSize();
        // Room for the image is added to the text's: text 100 wide with a sprite 8 wide measures
        // 108. The bar adds none and is just given its size here, 2 by 35 for font size 20.
        size.width += cursor.width;
        size.height = std::max(size.height, cursor.height);
    } else if (cursorBar) {
        cursorBar->setContentSize(cocos2d::Size(2.0f, float(getFontStyle().size) * 1.75f));
    }
    return size;
}

void TextEditWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!textWidget) {
        return;
    }
    const cocos2d::Size size = textWidget->getMeasuredSize();
    cocos2d::Rect placed = alignHorizontally(rect, rect.origin.x, rect.origin.y, size.width, size.height,
                                             getChildHorizontalAlignment());
    placed = alignVertically(rect, placed.origin.x, placed.origin.y, placed.size.width, placed.size.height,
                             AlignFill);
    textWidget->layout(placed);
    const float right = placed.getMaxX();
    if (cursorSprite) {
        cursorSprite->setPosition(right, rect.origin.y);
    }
    if (cursorBar) {
        const float height = cursorBar->getContentSize().height;
        cursorBar->setPosition(right, rect.origin.y + (rect.size.height - height) * 0.5f);
    }
}

void TextEditWidget::onStateChanged(int state)
{
    if (state != StateFocused) {
        // Any state but the focused one drops the edit. Without an edit, cancel finds no listeners
        // and leaves the text alone.
        cancel();
    }
}

PointerEventHandler::Result TextEditWidget::onClick(PointerEvent&)
{
    if (editing) {
        commit();
    } else {
        beginEdit();
    }
    return Taken;
}

PointerEventHandler::Result TextEditWidget::onSecondaryClick(PointerEvent&)
{
    if (editing) {
        cancel();
    }
    return Taken;
}

bool TextEditWidget::detach()
{
    if (cocos2d::Node* cursor = getCursor()) {
        cursor->stopAllActions();
        cursor->setOpacity(255);
        cursor->setVisible(false);
    }
    imeDelegate.detach();
    // Judged by the listeners, not by the editing flag, and read before the loop clears them.
    // commit and cancel rely on this answer.
    const bool wasEditing = keyboardListener || characterListener;
    cocos2d::EventDispatcher* dispatcher = getEventDispatcher();
    for (cocos2d::EventListener** listener :
         {reinterpret_cast<cocos2d::EventListener**>(&keyboardListener),
          reinterpret_cast<cocos2d::EventListener**>(&characterListener)}) {
        if (*listener) {
            if (dispatcher) {
                dispatcher->removeEventListener(*listener);
            }
            (*listener)->release();
            *listener = nullptr;
        }
    }
    return wasEditing;
}

void TextEditWidget::beginEdit()
{
    // Releases the listeners of a previous edit first, since their pointers are about to be
    // overwritten.
    detach();
    cocos2d::EventDispatcher* dispatcher = getEventDispatcher();
    keyboardListener = cocos2d::EventListenerKeyboard::create();
    characterListener = cocos2d::EventListenerCustom::create(
        cocos2d::EVENT_CHARACTER_INPUT, [this](cocos2d::EventCustom* event) { onCharacterInput(event); });
    if (keyboardListener) {
        // Kept alive by this widget's own reference, which detach releases. The callbacks hold
        // this, so they must not outlive the widget.
        keyboardListener->retain();
        keyboardListener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) {
            onKeyPressed(key, event);
        };
        keyboardListener->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) {
            onKeyReleased(key, event);
        };
        if (dispatcher) {
            dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener, this);
        }
    }
    if (characterListener) {
        characterListener->retain();
        if (dispatcher) {
            dispatcher->addEventListenerWithSceneGraphPriority(characterListener, this);
        }
    }
    setEditText(getText());
    editing = true;
}

void TextEditWidget::showText(const std::string& shown)
{
    if (textWidget) {
        textWidget->setText(shown);
    }
}

void TextEditWidget::setEditText(const std::string& text)
{
    editText = text;
    showText(editText);
    cocos2d::Node* cursor = getCursor();
    if (!cursor) {
        return;
    }
    // Each change starts the cursor afresh at full opacity, so the blinking begun for the previous
    // text does not run on beside the new one.
    cursor->stopAllActions();
    cursor->setOpacity(255);
    cursor->setVisible(true);
    if (cursor == cursorSprite) {
        // An image cursor stands still for one second before it blinks, so it stays steady while
        // input keeps arriving; the bar blinks at once.
        cursor->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(1.0f),
            cocos2d::CallFunc::create([cursor]() { cursor->runAction(blinking()); }), nullptr));
    } else {
        cursor->runAction(blinking());
    }
}

void TextEditWidget::onCharacterInput(cocos2d::EventCustom* event)
{
    if (!event) {
        return;
    }
    // Stopped before the checks below, so that refused input does not travel on to other listeners
    // either.
    event->stopPropagation();
    const auto* typed = static_cast<const std::string*>(event->getUserData());
    if (!typed || typed->empty()) {
        return;
    }
    // Only input that keeps the text within the limit, counted in characters, is taken; control
    // characters are not.
    const int limit = getMaxInputCharacters();
    // The input is taken whole or refused whole: with limit 5 and "abcd" typed, "é" fits (4 + 1)
    // and "éa" does not (4 + 2). A negative limit is tested first, since the cast to size_t would
    // turn it into a huge one.
    if (limit < 0 || hasControlCharacter(*typed) ||
        characterCount(editText) + characterCount(*typed) > size_t(limit)) {
        return;
    }
    editText += *typed;
    setEditText(editText);
}

void TextEditWidget::onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event)
{
    if (event) {
        event->stopPropagation();
    }
    using Key = cocos2d::EventKeyboard::KeyCode;
    switch (key) {
    case Key::KEY_ESCAPE:
        cancel();
        break;
    case Key::KEY_BACKSPACE:
        deleteLast();
        // The first deletion is immediate and the next ones follow every BackspaceRepeat seconds:
        // held for 0.5 seconds, the key deletes about four characters. The action runs on this
        // widget, so stopAllActions ends it on release, commit or cancel.
        runAction(cocos2d::RepeatForever::create(
            cocos2d::Sequence::create(cocos2d::DelayTime::create(BackspaceRepeat),
                                      cocos2d::CallFunc::create([this]() { deleteLast(); }), nullptr)));
        break;
    case Key::KEY_ENTER:
    case Key::KEY_KP_ENTER:
        commit();
        break;
    default:
        break;
    }
}

void TextEditWidget::onKeyReleased(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*)
{
    if (key == cocos2d::EventKeyboard::KeyCode::KEY_BACKSPACE) {
        stopAllActions();
    }
}

void TextEditWidget::deleteLast()
{
    if (editText.empty()) {
        return;
    }
    // Erases a whole character, so the draft is not left ending in half of a UTF-8 sequence.
    editText.erase(editText.size() - lastCharacterLength(editText));
    showText(editText);
}

void TextEditWidget::commit()
{
    // A repeating deletion belongs to the edit.
    stopAllActions();
    if (!detach()) {
        return;
    }
    if (editText.empty()) {
        // An empty draft is not committed: the old text returns to the display.
        showText(getText());
    } else {
        applyText(editText);
    }
    editing = false;
}

void TextEditWidget::cancel()
{
    stopAllActions();
    if (detach()) {
        showText(getText());
        editing = false;
    }
}

void TextEditWidget::applyText(const std::string& text)
{
    // A copy, because setText may replace the string that getText refers to.
    const std::string old = getText();
    setText(text);
    // The hook shows the text only when it changed; the display may still show the edit text.
    showText(getText());
    // The callback runs after the text is stored and shown, and not at all when the committed text
    // is the same as before.
    if (text != old && getOnTextChanged()) {
        getOnTextChanged()(text);
    }
}

} // namespace glimmerix::ui
