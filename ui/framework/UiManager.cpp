#include "ui/framework/UiManager.h"

#include "framework/format/TextFormatter.h"
#include "framework/l10n/Localization.h"

#include <algorithm>

namespace glimmerix::ui {

namespace {

// A text key whose text differs from the key itself resolves to that text.
const std::string* translatedText(const std::string& name)
{
    const std::string& text = qvutil::Localization::getTextRef(name);
    return text != name ? &text : nullptr;
}

} // namespace

// Empties the manager at process exit. The object itself stays in place: listeners that are
// destroyed later still remove themselves from their destructors, and they must find an empty
// list rather than freed memory.
struct UiManager::ExitGuard {
    UiManager* manager;
    ~ExitGuard() { manager->releaseAtExit(); }
};

UiManager* UiManager::getInstance()
{
    static UiManager* const instance = [] {
        auto* manager = new UiManager();
        static ExitGuard guard{manager};
        return manager;
    }();
    return instance;
}

void UiManager::releaseAtExit()
{
    std::vector<UiListener*>().swap(listeners);
    focusedWidget = nullptr;
    formatter.reset();
}

UiManager::UiManager() : formatter(std::make_unique<TextFormatter>())
{
    formatter->addResolver(&translatedText);
}

UiManager::~UiManager() = default;

void UiManager::addListener(UiListener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void UiManager::removeListener(UiListener* listener)
{
    auto it = std::find(listeners.rbegin(), listeners.rend(), listener);
    if (it != listeners.rend()) {
        listeners.erase(std::next(it).base());
    }
}

void UiManager::notifyFocusChanged(Widget* previous, Widget* current)
{
    const std::vector<UiListener*> copy = listeners;
    for (UiListener* listener : copy) {
        listener->onFocusChanged(previous, current);
    }
}

void UiManager::notifyViewOpened(const std::string& id, UiView* view)
{
    const std::vector<UiListener*> copy = listeners;
    for (UiListener* listener : copy) {
        listener->onViewOpened(id, view);
    }
}

void UiManager::notifyViewClosed(const std::string& id, UiView* view)
{
    const std::vector<UiListener*> copy = listeners;
    for (UiListener* listener : copy) {
        listener->onViewClosed(id, view);
    }
}

void UiManager::notifyButtonPressed(const std::string& id, Widget* button, bool& rejected)
{
    const std::vector<UiListener*> copy = listeners;
    for (UiListener* listener : copy) {
        listener->onButtonPressed(id, button, rejected);
    }
}

} // namespace glimmerix::ui
