/*
 * Implements a tab as a thin handle over shared data, so copies of a tab see the same modifiers,
 * listeners, action handler and page. An empty tab has no data: its getters give empty values and
 * its setters do nothing. Changes to the modifiers are passed on to the listeners, and the page is
 * made on demand and then kept.
 */
#include "ui/window/Tab.h"

#include "ui/toolkit/MakeWidget.h"
#include "ui/window/PageView.h"

namespace vhui::window {

namespace {

const std::string& emptyString()
{
    // Static, because the getters return references that must outlive the call even for an empty
    // tab.
    static const std::string empty;
    return empty;
}

const std::set<std::string>& emptySet()
{
    static const std::set<std::string> empty;
    return empty;
}

} // namespace

Tab::Tab(std::string id, std::string icon, std::string title, PageFactory factory)
    : Tab(std::move(id), std::move(icon), std::move(title), std::string(), std::move(factory))
{
}

Tab::Tab(std::string id, std::string icon, std::string title, std::string background, PageFactory factory)
    : data(std::make_shared<TabData>())
{
    data->id = std::move(id);
    data->icon = std::move(icon);
    data->title = std::move(title);
    data->background = std::move(background);
    data->pageFactory = std::move(factory);
}

const std::string& Tab::getId() const
{
    return data ? data->id : emptyString();
}

const std::string& Tab::getIcon() const
{
    return data ? data->icon : emptyString();
}

const std::string& Tab::getTitle() const
{
    return data ? data->title : emptyString();
}

const std::string& Tab::getBackground() const
{
    return data ? data->background : emptyString();
}

const std::set<std::string>& Tab::getModifiers() const
{
    return data ? data->modifiers : emptySet();
}

bool Tab::hasModifier(const std::string& key) const
{
    return data && data->modifiers.count(key) != 0;
}

// Const, as are the other setters: the handle stays the same and only the shared data changes.
void Tab::addModifier(const std::string& key) const
{
    // insert reports false for a key already held, so adding "quest" twice tells the listeners
    // once.
    if (!data || !data->modifiers.insert(key).second) {
        return;
    }
    // A copy: a listener may leave while it is told.
    const std::set<TabListener*> listeners = data->listeners;
    for (TabListener* listener : listeners) {
        // The live set is asked again before each call: a listener removed by an earlier one in
        // this loop may already be destroyed. One added during the loop is not told.
        if (data->listeners.count(listener)) {
            listener->onModifierAdded(key);
        }
    }
}

void Tab::removeModifier(const std::string& key) const
{
    // erase returns 0 for a key that was not held, and then nobody is told.
    if (!data || data->modifiers.erase(key) == 0) {
        return;
    }
    const std::set<TabListener*> listeners = data->listeners;
    for (TabListener* listener : listeners) {
        if (data->listeners.count(listener)) {
            listener->onModifierRemoved(key);
        }
    }
}

void Tab::addListener(TabListener* listener) const
{
    if (data && listener) {
        data->listeners.insert(listener);
    }
}

void Tab::removeListener(TabListener* listener) const
{
    if (data) {
        data->listeners.erase(listener);
    }
}

void Tab::setActionHandler(TabActionHandler handler) const
{
    if (data) {
        data->actionHandler = std::move(handler);
    }
}

const TabActionHandler& Tab::getActionHandler() const
{
    static const TabActionHandler none;
    return data ? data->actionHandler : none;
}

PageView* Tab::getPage(const PageContext& context) const
{
    if (!data) {
        return nullptr;
    }
    if (!data->page && data->pageFactory) {
        // A copy: the factory may be replaced while it runs.
        const PageFactory factory = data->pageFactory;
        // The context counts only for the call that makes the page; later calls get the kept page
        // whatever context they pass.
        data->page = factory(*this, context);
    }
    return data->page.get();
}

PageView* Tab::getExistingPage() const
{
    return data ? data->page.get() : nullptr;
}

} // namespace vhui::window
