/*
 * Lays out a save space warning above a scrolling list and manages the rows in that list. build()
 * creates the list, which the other methods use without testing it, so it has to run before them.
 * The rows belong to the list; the pointers handed out are borrowed and last only while the list
 * or someone else holds the row.
 */
#include "ui/menus/saves/SaveGameBasePage.h"

#include "ui/framework/BorderLayoutWidget.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"
#include "ui/menus/saves/SaveGameSpaceWarningWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

namespace vhui {

using namespace glimmerix::ui;

SaveGameBasePage::~SaveGameBasePage() = default;

void SaveGameBasePage::build()
{
    PageContentWidget::build();
    list = makeWidget<LinearLayoutWidget>();
    list->setOrientation(LinearLayoutWidget::Vertical);
    list->setGap(3.0f);
    list->setHorizontalAlignment(AlignFill);
    list->setChildHorizontalAlignment(AlignFill);
    list->setId(ListId);
    // A null result is kept as it is, so getSpaceWarning() can return null. The page holds a plain
    // pointer here, not a counted reference as for the list.
    spaceWarning = SaveGameSpaceWarningWidget::create();
    if (spaceWarning) {
        spaceWarning->setHorizontalAlignment(AlignFill);
    }
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(list.get());
    auto* scroller = makeWidget<UiScrollLayerWidget>();
    scroller->setHorizontalAlignment(AlignFill);
    scroller->setVerticalAlignment(AlignFill);
    scroller->setContent(selector);
    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setTop(spaceWarning);
    border->setCenter(scroller);
    getContentBody()->setContent(border);
}

void SaveGameBasePage::clearList()
{
    // Works on a copy, since removing a child changes the list's own container. The copied
    // references also keep the rows alive until the loop is done.
    const std::vector<RefPtr<Widget>> rows = list->getChildrenWidgets();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        list->removeChild(it->get());
    }
}

SaveGameEntryWidget* SaveGameBasePage::addEntry(const varnholt::SaveGameSlot& slot)
{
    SaveGameEntryWidget* entry = SaveGameEntryWidget::create();
    if (!entry) {
        return nullptr;
    }
    // The slot is set before the row joins the list, so the row enters it already filled.
    entry->setSaveGameSlot(slot);
    list->addChild(entry);
    return entry;
}

void SaveGameBasePage::removeEntry(SaveGameEntryWidget* entry)
{
    // Null, a row of another list and a row already taken out are all ignored.
    if (entry && entry->getParentWidget() == list.get()) {
        list->removeChild(entry);
    }
}

std::vector<SaveGameEntryWidget*> SaveGameBasePage::getEntries() const
{
    std::vector<SaveGameEntryWidget*> entries;
    for (const RefPtr<Widget>& child : list->getChildrenWidgets()) {
        // Children of other types are skipped; the result keeps the list's order.
        if (auto* entry = dynamic_cast<SaveGameEntryWidget*>(child.get())) {
            entries.push_back(entry);
        }
    }
    return entries;
}

} // namespace vhui
