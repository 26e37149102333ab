// The base of every page a window shows: a view with a title, a weak link to the tab that made
// it and the page context it was made for. Owners (windows and tabbed pages) show and hide it;
// showing tells the UI manager that the view opened (at once when the window is on a UI stack,
// else on the next pass of the main-thread queue, the page kept alive until then) and then runs
// onPageShown. Pages reached through a path (sub-pages of tabbed pages) answer openPath and
// getPath; a plain page ignores the path and reports none.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/UiView.h"
#include "ui/window/PageContext.h"
#include "ui/window/Tab.h"

#include <memory>
#include <new>

namespace vhui::window {

class PageView : public glimmerix::ui::UiView, public glimmerix::ui::ITitleProperty {
public:
    // Allocates, sets the context, runs init (which builds); null when init fails. Autoreleased.
    template <typename T> static T* createPage(const Tab& tab, const PageContext& context)
    {
        // Derived so that pages with protected constructors can be made, as the builder does.
        class Made : public T {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        page->setPageContext(tab, context);
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }

    void build() override { built = true; }

    virtual void onPageShown() {}
    virtual void onPageHidden() {}
    virtual void openPath(PageReference path) {}
    virtual PageReference getPath() { return PageReference(); }

    void setPageContext(const Tab& tab, const PageContext& context);
    const PageContext& getPageContext() const { return context; }
    bool hasPageContext() const { return hasContext; }
    bool isBuilt() const { return built; }
    // Empty when the tab is gone (or the page had none).
    Tab getTab() const;

    // The view-opened report, then onPageShown.
    void show();
    // onPageHidden, then the view-closed report; run by the owner.
    void hidePage();
    void openPathOf(PageReference path) { openPath(std::move(path)); }

protected:
    PageView() = default;

private:
    std::weak_ptr<Tab::TabData> tab;
    PageContext context;
    bool hasContext = false;
    bool built = false;
};

// The path of a page inside its owner: its tab's id, then the page's own path. The page must
// have a tab.
PageReference pathOf(PageView* page);

} // namespace vhui::window
