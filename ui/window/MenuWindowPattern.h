// The pattern every menu window follows: tabs made from a text key (localised when the tab is
// made), each with a page factory that makes one page class, or a category page holding
// sub-tabs. A page made by a factory is named after its tab (widget id) and titled with the
// tab's title. Paths of tab ids are outermost first, as the windows read them.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/PageView.h"
#include "ui/window/Tab.h"

#include <string>
#include <vector>

namespace vhui::window {

// Makes one page of class T for the tab and context: allocated, given the tab and the context,
// initialised (which builds it). Empty when init fails.
template <typename T> glimmerix::ui::RefPtr<T> makePage(const Tab& tab, const PageContext& context)
{
    return glimmerix::ui::RefPtr<T>(PageView::createPage<T>(tab, context));
}

// Names a made page after its tab and gives it the tab's title; null stays null.
PageView* nameAfterTab(PageView* page, const Tab& tab);

// The factory of one page class: makePage, then named after its tab.
template <typename T> PageFactory makePageFactory()
{
    return [](const Tab& tab, PageContext context) -> PageView* {
        glimmerix::ui::RefPtr<T> page = makePage<T>(tab, context);
        return nameAfterTab(page.get(), tab);
    };
}

// The text of a title key in the loaded language, the key itself when the table has none.
std::string localizedTitle(const std::string& titleKey);

// A tab whose title is the localised text of the key.
Tab makeTab(const std::string& id, const std::string& icon, const std::string& titleKey, PageFactory factory);
Tab makeTab(const std::string& id, const std::string& icon, const std::string& titleKey,
            const std::string& background, PageFactory factory);

// A category tab: its page is a tabbed page holding the sub-tabs in order, titled and named after
// the category.
Tab makeCategoryTab(const std::string& id, const std::string& icon, const std::string& titleKey,
                    const std::string& background, std::vector<Tab> subTabs);

// The factory of a category page with the given sub-tabs.
inline PageFactory createTabbedCategoryPage(std::vector<Tab> subTabs)
{
    return makeTabbedPageFactory(std::move(subTabs));
}

} // namespace vhui::window
