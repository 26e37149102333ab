/*
 * Links a page to its tab and context and reports its opening and closing to the UI manager.
 */
#include "ui/window/PageView.h"

#include "platform/mainthread/MainThreadQueue.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

void PageView::setPageContext(const Tab& t, const PageContext& value)
{
    // Held weakly, so a page does not keep a removed tab's data alive.
    tab = t.getData();
    context = value;
    hasContext = true;
}

Tab PageView::getTab() const
{
    return Tab(tab.lock());
}

void PageView::show()
{
    if (context.window && context.window->getStack()) {
        glimmerix::ui::UiManager::getInstance()->notifyViewOpened(getId(), this);
    } else {
        // The window is not on a stack yet: report one pass later, keeping the page until then.
        glimmerix::ui::RefPtr<PageView> keep(this);
        qvutil::runOnMainThread([keep]() {
            glimmerix::ui::UiManager::getInstance()->notifyViewOpened(keep->getId(), keep.get());
        });
    }
    onPageShown();
}

void PageView::hidePage()
{
    // The hook may drop the last other reference to the page, which the closing report still
    // needs.
    glimmerix::ui::RefPtr<PageView> keep(this);
    onPageHidden();
    glimmerix::ui::UiManager::getInstance()->notifyViewClosed(getId(), this);
}

PageReference pathOf(PageView* page)
{
    PageReference path = page->getPath();
    // A page with the path {"b"} under tab "a" yields {"a", "b"}.
    path.push_front(page->getTab().getId());
    return path;
}

} // namespace vhui::window
