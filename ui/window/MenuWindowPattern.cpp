/*
 * Builds menu tabs whose titles are resolved before the Tab is made, so a Tab carries finished
 * text and not a key.
 */
#include "ui/window/MenuWindowPattern.h"

#include "framework/l10n/Localization.h"

namespace vhui::window {

PageView* nameAfterTab(PageView* page, const Tab& tab)
{
    // Null comes from a page whose init failed and is passed on to the factory's caller.
    if (page) {
        page->setId(tab.getId());
        page->setTitle(tab.getTitle());
    }
    return page;
}

std::string localizedTitle(const std::string& titleKey)
{
    return qvutil::Localization::getTextRef(titleKey);
}

Tab makeTab(const std::string& id, const std::string& icon, const std::string& titleKey, PageFactory factory)
{
    return Tab(id, icon, localizedTitle(titleKey), std::move(factory));
}

Tab makeTab(const std::string& id, const std::string& icon, const std::string& titleKey,
            const std::string& background, PageFactory factory)
{
    return Tab(id, icon, localizedTitle(titleKey), background, std::move(factory));
}

Tab makeCategoryTab(const std::string& id, const std::string& icon, const std::string& titleKey,
                    const std::string& background, std::vector<Tab> subTabs)
{
    // The sub-tabs go into the page factory, so their buttons exist only once the category's page
    // is made.
    return makeTab(id, icon, titleKey, background, createTabbedCategoryPage(std::move(subTabs)));
}

} // namespace vhui::window
