// One selectable entry of a window's tab bar or of a tabbed page's list: id, icon, title,
// optional background, the factory of its page, an optional action handler and a set of modifier
// keys ("quest" shows the quest marker on every button of the tab). A Tab is a shared handle:
// the window, the bar, the buttons and (weakly) the page see the same data. The page is made by
// the factory the first time it is asked for and kept with the data; a factory that made no page
// is asked again next time. Listeners hear modifier changes (only real changes); they unregister
// themselves before they go.
#pragma once

#include "ui/framework/Command.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/PageContext.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vhui::window {

class PageView;
class Tab;

class TabListener {
public:
    virtual ~TabListener() = default;
    virtual void onModifierAdded(const std::string& key) {}
    virtual void onModifierRemoved(const std::string& key) {}
};

using PageFactory = std::function<PageView*(const Tab&, PageContext)>;
using TabActionHandler = std::function<glimmerix::ui::Command::Result(const PageContext&)>;

class Tab {
public:
    static constexpr const char* QuestModifier = "quest";

    struct TabData {
        std::string id;
        std::string icon;
        std::string title;
        std::string background;
        std::set<std::string> modifiers;
        PageFactory pageFactory;
        TabActionHandler actionHandler;
        glimmerix::ui::RefPtr<PageView> page;
        std::set<TabListener*> listeners;
    };

    // An empty tab.
    Tab() = default;
    Tab(std::string id, std::string icon, std::string title, PageFactory factory);
    Tab(std::string id, std::string icon, std::string title, std::string background, PageFactory factory);
    explicit Tab(std::shared_ptr<TabData> data) : data(std::move(data)) {}

    bool isEmpty() const { return !data; }
    explicit operator bool() const { return bool(data); }

    const std::string& getId() const;
    const std::string& getIcon() const;
    const std::string& getTitle() const;
    const std::string& getBackground() const;
    const std::set<std::string>& getModifiers() const;
    bool hasModifier(const std::string& key) const;
    void addModifier(const std::string& key) const;
    void removeModifier(const std::string& key) const;
    void addListener(TabListener* listener) const;
    void removeListener(TabListener* listener) const;
    void setActionHandler(TabActionHandler handler) const;
    const TabActionHandler& getActionHandler() const;

    // The kept page, made by the factory on the first call that finds none; null without one.
    PageView* getPage(const PageContext& context) const;
    // The kept page without making one.
    PageView* getExistingPage() const;

    const std::shared_ptr<TabData>& getData() const { return data; }
    bool operator==(const Tab& other) const { return data == other.data; }
    bool operator!=(const Tab& other) const { return data != other.data; }

private:
    std::shared_ptr<TabData> data;
};

} // namespace vhui::window
