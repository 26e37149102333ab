// The one UI-wide object of the widget framework: the listeners of UI-wide events (focus changes,
// views opening and closing, buttons pressed), the widget holding the UI-wide focus, a word of
// debugging flags and the placeholder formatter of the text widgets. It knows widgets and views
// only as pointers it passes on; it owns none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimmerix {
class TextFormatter;
}

namespace glimmerix::ui {

class Widget;
class UiView;

// Hooks of UI-wide events; all empty by default.
class UiListener {
public:
    virtual ~UiListener() = default;
    // The UI-wide focus moved; either may be null.
    virtual void onFocusChanged(Widget* previous, Widget* current) {}
    // A view finished its open transition; the id is the view's widget id.
    virtual void onViewOpened(const std::string& id, UiView* view) {}
    // A view started to close.
    virtual void onViewClosed(const std::string& id, UiView* view) {}
    // A button with an id is about to run its action; setting `rejected` stops it.
    virtual void onButtonPressed(const std::string& id, Widget* button, bool& rejected) {}
};

class UiManager {
public:
    // Draw the bounds of every widget.
    static constexpr uint32_t DebugBoundsFlag = 1u << 0;
    // Round centred positions to whole units when aligning.
    static constexpr uint32_t SnapFlag = 1u << 1;

    static UiManager* getInstance();

    ~UiManager();

    // Appends the listener unless it is already registered.
    void addListener(UiListener* listener);
    // Erases the last occurrence; nothing when absent.
    void removeListener(UiListener* listener);

    // Every notification walks a copy of the list from the first registered listener to the last,
    // so listeners added or removed meanwhile only change the next one.
    void notifyFocusChanged(Widget* previous, Widget* current);
    void notifyViewOpened(const std::string& id, UiView* view);
    void notifyViewClosed(const std::string& id, UiView* view);
    void notifyButtonPressed(const std::string& id, Widget* button, bool& rejected);

    const std::vector<UiListener*>& getListeners() const { return listeners; }

    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }
    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }

    // Written only by the focus operations of widgets (and by a widget's destructor).
    Widget* getFocusedWidget() const { return focusedWidget; }
    void setFocusedWidget(Widget* widget) { focusedWidget = widget; }

    // The placeholder formatter of the text widgets; null only after process exit began.
    TextFormatter* getFormatter() { return formatter.get(); }

private:
    struct ExitGuard;

    UiManager();
    void releaseAtExit();

    std::vector<UiListener*> listeners;
    uint32_t flags = 0;
    Widget* focusedWidget = nullptr;
    std::unique_ptr<TextFormatter> formatter;
};

} // namespace glimmerix::ui
