// The single-line text input. It shows its committed text through an inner text widget; a click
// starts editing. While editing, typed characters arrive as the window's "character_input" event,
// a blinking cursor follows the text, Backspace deletes (repeating while held), Enter commits and
// Escape cancels. Its keyboard listeners exist only while editing and are served before the root
// layer's, so no key reaches the rest of the interface meanwhile. The limit counts bytes of UTF-8.
#pragma once

#include "engine/events/EventKeyboard.h"
#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

#include <string>

namespace cocos2d {
class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerKeyboard;
class LayerColor;
class Sprite;

// A receiver of text from a platform text-input service.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    virtual void onTextUpdated(const std::string& text) = 0;
    virtual void onTextFinished(const std::string& text) = 0;
};
} // namespace cocos2d

namespace glimmerix::ui {

class TextWidget;

// The style of a shown text.
class ITextStyle : public IFontStyleProperty {};

// The sprite frame of an image cursor; empty for a bar.
class ICursorImageProperty : public ComparedProperty<std::string, ICursorImageProperty> {
public:
    void setCursorImage(std::string name) { assign(std::move(name)); }
    const std::string& getCursorImage() const { return value(); }
};

class TextEditWidget : public Widget,
                       public ITextProperty,
                       public ITextStyle,
                       public IChildHorizontalAlignmentProperty,
                       public IOnTextChangedProperty,
                       public ICursorImageProperty,
                       public IMaxInputCharactersProperty {
public:
    // Seconds between two deletions while Backspace is held.
    static constexpr float BackspaceRepeat = 0.15f;

    class IMEDelegate : public cocos2d::IMEDelegate {
    public:
        explicit IMEDelegate(TextEditWidget* owner) : owner(owner) {}
        void onTextUpdated(const std::string& text) override;
        void onTextFinished(const std::string& text) override;
        // Leaves the process-wide list of attached delegates.
        void detach();

    private:
        TextEditWidget* owner;
    };

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;
    Result onClick(PointerEvent& event) override;
    Result onSecondaryClick(PointerEvent& event) override;

    void beginEdit();
    void commit();
    void cancel();
    void setEditText(const std::string& text);
    // Stores the text and reports a change.
    void applyText(const std::string& text);
    // Removes the last whole character of the edit text.
    void deleteLast();
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);
    void onCharacterInput(cocos2d::EventCustom* event);

    bool isEditing() const { return editing; }
    const std::string& getEditText() const { return editText; }
    TextWidget* getTextWidget() const { return textWidget; }
    cocos2d::Node* getCursor() const;

protected:
    friend class Widget;
    TextEditWidget();
    ~TextEditWidget() override;

    void onPropertyChanged(ITextProperty*, const std::string* value) override;
    void onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value) override;
    void onPropertyChanged(IChildHorizontalAlignmentProperty*, const int*) override { invalidateLayout(); }
    void onPropertyChanged(ICursorImageProperty*, const std::string* value) override;

private:
    // Ends listening; whether an edit was in progress.
    bool detach();
    void showText(const std::string& shown);

    IMEDelegate imeDelegate;
    TextWidget* textWidget = nullptr;
    cocos2d::Sprite* cursorSprite = nullptr;
    cocos2d::LayerColor* cursorBar = nullptr;
    cocos2d::EventListenerKeyboard* keyboardListener = nullptr;
    cocos2d::EventListenerCustom* characterListener = nullptr;
    std::string editText;
    bool editing = false;
};

} // namespace glimmerix::ui
