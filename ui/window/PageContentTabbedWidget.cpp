/*
 * Shows a list of tab buttons on the left and the selected tab's page on the right. build makes
 * the list and must run before tabs are added; entries then pairs each tab with its button in the
 * order of adding. Focus on a button, a path or the first showing leads to selectTab, which gets
 * the page from the tab and lets showSubPage swap it in. selectedIndex and selectedTabId hold the
 * selection together. Modifiers of the listed tabs are passed up to this page's own tab.
 */
#include "ui/window/PageContentTabbedWidget.h"

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/TabBarWidget.h"

#include <algorithm>

namespace vhui::window {

using namespace glimmerix::ui;

// --- PageTabMenuButtonWidget ---

PageTabMenuButtonWidget::~PageTabMenuButtonWidget()
{
    // The tab can live on after the button and would then notify a listener that is gone.
    tab.removeListener(this);
}

void PageTabMenuButtonWidget::build()
{
    ButtonWidget::build();
    innerFrame = vhui::makeWidget<AnimatedFrameWidget>();
    innerFrame->setCascadeOpacityEnabled(true);
    setContent(innerFrame.get());
    // Both the frame and its inner node pass their opacity down, so that dimming the frame dims
    // the label as well.
    if (innerFrame->getInnerNode()) {
        innerFrame->getInnerNode()->setCascadeOpacityEnabled(true);
    }
    innerFrame->setOpacity(RestingOpacity);
    Action select(Command::Action);
    select.setText("T_MENU_ACTIONS_SELECT");
    select.setHandler([this](Event&) { return owner ? owner->runTabAction(tab) : Command::NotHandled; });
    addAction(select);
}

void PageTabMenuButtonWidget::setLabel(Widget* label)
{
    innerFrame->setContent(label);
}

void PageTabMenuButtonWidget::setTab(PageContentTabbedWidget* page, const Tab& value)
{
    // The old tab must be released before it is overwritten, or this button would stay registered
    // with it.
    tab.removeListener(this);
    owner = page;
    tab = value;
    tab.addListener(this);
    // Modifiers the tab already has are replayed by hand, since the listener is told only of later
    // changes. The loop runs over a copy, so a handler may change the set.
    for (const std::string& key : std::set<std::string>(tab.getModifiers())) {
        onModifierAdded(key);
    }
    setFocusable(true);
    setHorizontalAlignment(AlignFill);
    setInnerBorder(3.0f, 3.0f, 0.0f, 0.0f);
}

void PageTabMenuButtonWidget::onStateChanged(int state)
{
    ButtonWidget::onStateChanged(state);
    // Focus alone selects the tab, without a press; visual state 3 is treated the same way.
    if (state == StateFocused || state == 3) {
        innerFrame->setOpacity(255);
        if (owner) {
            owner->selectTabById(tab.getId());
        }
    } else {
        innerFrame->setOpacity(RestingOpacity);
    }
}

PointerEventHandler::Result PageTabMenuButtonWidget::onPointerEnter(PointerEvent& event)
{
    if (getVisualState() != StateFocused) {
        innerFrame->setOpacity(255);
    }
    return ButtonWidget::onPointerEnter(event);
}

void PageTabMenuButtonWidget::onPointerLeave(PointerEvent& event)
{
    ButtonWidget::onPointerLeave(event);
    // Read after the base call, which may change the visual state. A focused button keeps full
    // opacity when the pointer leaves.
    innerFrame->setOpacity(getVisualState() == StateFocused ? 255 : RestingOpacity);
}

// --- PageContentTabbedWidget ---

PageContentTabbedWidget::~PageContentTabbedWidget()
{
    for (auto& entry : entries) {
        entry.first.removeListener(this);
    }
}

void PageContentTabbedWidget::build()
{
    PageContentDividedWidget::build();
    subContext = getPageContext();
    // The pages of the tabs get this context with level 1, while the list panel below keeps the
    // page's own context.
    subContext.level = 1;

    tabList = vhui::makeWidget<ListViewWidget>();
    tabList->setHorizontalAlignment(AlignFill);
    auto* scroll = vhui::makeWidget<vhui::UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setContent(tabList.get());

    auto* column = vhui::makeWidget<StackLayoutWidget>();
    const Tab own = getTab();
    // The background image and the heading are each left out when the page's tab has none.
    if (!own.getBackground().empty()) {
        auto* background = vhui::makeWidget<ImageWidget>();
        background->setImage(own.getBackground());
        background->setHorizontalAlignment(AlignLeft);
        background->setVerticalAlignment(AlignBottom);
        column->addChild(background);
    }
    auto* border = vhui::makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setCenter(scroll);
    if (!own.getTitle().empty()) {
        auto* heading = vhui::makeWidget<LinearLayoutWidget>();
        heading->setOrientation(0);
        heading->setHorizontalAlignment(AlignFill);
        auto* title = vhui::makeWidget<TextWidget>();
        title->setFontStyle(vhui::TextStyles::getInstance()->getStyle(TitleTextStyle));
        title->setText(displayText(own.getTitle()));
        heading->addChild(title);
        auto* divider = vhui::makeWidget<vhui::DividerHorizontalSmallWidget>();
        divider->setHorizontalAlignment(AlignFill);
        heading->addChild(divider);
        border->setTop(heading);
    }
    PageContext panelContext = getPageContext();
    listPanel = PageView::createPage<PageContentWidget>(own, panelContext);
    listPanel->setId(ListPanelId);
    listPanel->setSize(ListWidth, 0.0f);
    listPanel->setMinSize(ListWidth, 0.0f);
    listPanel->getContentBody()->setContent(border);
    column->addChild(listPanel.get());
    setLeftWidget(column);
}

void PageContentTabbedWidget::onPropertyChanged(ITitleProperty*, const std::string* value)
{
    // A title set before build has made the panel is not passed on here.
    if (listPanel) {
        listPanel->setTitle(*value);
    }
}

void PageContentTabbedWidget::addTab(const Tab& tab)
{
    auto* label = vhui::makeWidget<IconWithTextWidget>();
    label->setFontStyle(vhui::TextStyles::getInstance()->getStyle(LabelTextStyle));
    label->setText(displayText(tab.getTitle()));
    addTab(label, tab);
}

void PageContentTabbedWidget::addTab(Widget* label, const Tab& tab)
{
    auto* button = vhui::makeWidget<PageTabMenuButtonWidget>();
    button->setTab(this, tab);
    button->setId(tab.getId() + "_button");
    button->setLabel(label);
    addTabButton(button, tab);
}

void PageContentTabbedWidget::addTabButton(ButtonWidget* button, const Tab& tab)
{
    // Only a tab button right before it gets a separator: headers and gaps that a page puts on
    // the list itself count as no button.
    const auto& listed = tabList->getChildrenWidgets();
    if (!listed.empty() && dynamic_cast<ButtonWidget*>(listed.back().get())) {
        tabList->addChild(vhui::makeWidget<vhui::window::TabSeparatorWidget>());
    }
    tabList->addChild(button);
    // Three tabs in a row give five list children (button, separator, button, separator, button)
    // but three entries, so a list position is not an entry index.
    entries.emplace_back(tab, button);
    // Modifiers already on the tab are passed up now; the listener registered below covers later
    // ones.
    for (const std::string& key : std::set<std::string>(tab.getModifiers())) {
        onModifierAdded(key);
    }
    tab.addListener(this);
}

void PageContentTabbedWidget::removeTab(const std::string& id)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&id](const auto& entry) { return entry.first.getId() == id; });
    if (it == entries.end()) {
        return;
    }
    const int removedIndex = int(it - entries.begin());
    // Keeps the button alive while the list and then the entry let go of it.
    RefPtr<ButtonWidget> button = it->second;
    // A copy, so the positions found in it stay valid while children are removed from the list
    // itself.
    const std::vector<RefPtr<Widget>> children = tabList->getChildrenWidgets();
    int at = -1;
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        if (children[size_t(i)].get() == button.get()) {
            at = i;
            break;
        }
    }
    if (at >= 0) {
        auto isSeparator = [](Widget* w) {
            return dynamic_cast<vhui::window::TabSeparatorWidget*>(w) != nullptr;
        };
        // One separator goes with the button. From A | B | C, removing B takes the one before it
        // and leaves A | C; removing A, which has none before it, takes the one after and leaves B
        // | C.
        if (at > 0 && isSeparator(children[size_t(at - 1)].get())) {
            tabList->removeChild(children[size_t(at - 1)].get());
        } else if (size_t(at + 1) < children.size() && isSeparator(children[size_t(at + 1)].get())) {
            tabList->removeChild(children[size_t(at + 1)].get());
        }
        tabList->removeChild(button.get());
    }
    // The tab may outlive this page: stop listening to it.
    it->first.removeListener(this);
    entries.erase(it);
    if (removedIndex == selectedIndex) {
        // Clearing the id makes selectTab treat its target as new and move the focus. The next tab
        // moves into the gap: of three tabs, removing selected 0 selects the new 0, and removing
        // selected 2 selects min(2, 1) = 1. With no tabs left the result is -1, the default tab.
        selectedTabId.clear();
        selectTab(std::min(selectedIndex, int(entries.size()) - 1));
    } else if (removedIndex < selectedIndex) {
        // The selected tab moved up one place: with 2 selected, removing 0 makes it 1. The page on
        // show stays the same.
        --selectedIndex;
    }
}

void PageContentTabbedWidget::selectTab(int index)
{
    // Index -1 stands for the default tab, which has no button. Any other index outside the
    // entries leaves the tab empty, and the right side is cleared.
    selectedIndex = index;
    Tab tab;
    ButtonWidget* button = nullptr;
    if (index >= 0 && size_t(index) < entries.size()) {
        tab = entries[size_t(index)].first;
        button = entries[size_t(index)].second.get();
    } else if (index == -1) {
        tab = defaultTab;
    }
    if (tab.isEmpty()) {
        showSubPage(nullptr);
        return;
    }
    if (tab.getId() != selectedTabId) {
        // Index and id must both be set before the focus moves: focusing the button calls
        // selectTabById through onStateChanged, which then finds nothing to do. Otherwise the
        // selection would run again from inside itself.
        selectedTabId = tab.getId();
        if (button && button->getVisualState() != StateFocused) {
            button->focusAncestors();
            button->focus(FocusNone);
        }
        if (button) {
            button->ensureVisible();
        }
    }
    // Asked for on reselection too. A tab that gives no page leaves the current one on show.
    if (PageView* page = tab.getPage(subContext)) {
        showSubPage(page);
    }
}

void PageContentTabbedWidget::selectTabById(const std::string& id)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.getId() == id) {
            // The index alone is not enough: after a removal, another tab can stand at the same
            // index. An unknown id changes nothing.
            if (int(i) != selectedIndex || id != selectedTabId) {
                selectTab(int(i));
            }
            return;
        }
    }
}

void PageContentTabbedWidget::setDefaultTab(const Tab& tab)
{
    defaultTab = tab;
}

void PageContentTabbedWidget::showSubPage(PageView* page)
{
    if (page == currentPage.get()) {
        return;
    }
    // Keeps the old page alive until it has been hidden and replaced, as currentPage drops its
    // reference on the next line.
    RefPtr<PageView> old = currentPage;
    currentPage = page;
    if (old) {
        old->hidePage();
    }
    setRightWidget(page);
    if (page) {
        page->show();
    }
}

void PageContentTabbedWidget::onPageShown()
{
    if (currentPage) {
        currentPage->show();
    }
    // Without a selection the first tab is chosen, which also focuses its button. If a path
    // selected a tab beforehand, the first showing only focuses the list, and later showings leave
    // the focus alone.
    if (selectedTabId.empty()) {
        selectTab(firstShownIndex());
    } else if (!shownOnce) {
        tabList->focusAncestors();
        tabList->focus(FocusNone);
    }
    shownOnce = true;
}

int PageContentTabbedWidget::firstShownIndex() const
{
    return entries.empty() ? -1 : 0;
}

void PageContentTabbedWidget::onPageHidden()
{
    if (currentPage) {
        currentPage->hidePage();
    }
}

void PageContentTabbedWidget::openPath(PageReference path)
{
    if (path.empty()) {
        return;
    }
    // Takes one id per level: for the path economy, taxes this page selects economy and hands
    // taxes on to that tab's page.
    const std::string id = path.front();
    path.pop_front();
    selectTabById(id);
    if (currentPage && !path.empty()) {
        currentPage->openPathOf(std::move(path));
    }
}

PageReference PageContentTabbedWidget::getPath()
{
    if (!currentPage || currentPage->getTab().isEmpty()) {
        return PageReference();
    }
    return pathOf(currentPage.get());
}

void PageContentTabbedWidget::onModifierAdded(const std::string& key)
{
    getTab().addModifier(key);
}

void PageContentTabbedWidget::onModifierRemoved(const std::string& key)
{
    // The key stays on the page's own tab while any listed tab has it: if A and B both carry it,
    // clearing A changes nothing and clearing B removes it. This relies on a tab dropping the key
    // before it notifies its listeners.
    for (const auto& entry : entries) {
        if (entry.first.hasModifier(key)) {
            return;
        }
    }
    getTab().removeModifier(key);
}

Command::Result PageContentTabbedWidget::runTabAction(const Tab& tab)
{
    const TabActionHandler& handler = tab.getActionHandler();
    if (!handler) {
        return Command::NotHandled;
    }
    // A copy: the handler may replace itself.
    const TabActionHandler call = handler;
    return call(getPageContext());
}

bool PageContentTabbedWidget::focusSubPage()
{
    // Checked first, so the focus stays in the list when the page has nothing to focus.
    if (!currentPage || !currentPage->canTakeFocus(FocusRight)) {
        return false;
    }
    currentPage->focusAncestors();
    return currentPage->focus(FocusRight);
}

Command::Result PageContentTabbedWidget::handleCommand(const std::string& command, Event& event)
{
    Widget* focused = UiManager::getInstance()->getFocusedWidget();
    // From the list, action and right enter the page; from the page, back and left return to the
    // list. Back inside the list therefore reaches the base class, as does any other command.
    if (focused && focused->isDescendantOf(tabList.get())) {
        if (command == Command::Action || command == Command::CursorLRight) {
            focusSubPage();
            // Handled even when the page could not take the focus.
            return Command::HandledNoRepeat;
        }
    } else if (focused && currentPage && focused->isDescendantOf(currentPage.get())) {
        if (command == Command::Back || command == Command::CursorLLeft) {
            tabList->focusAncestors();
            tabList->focus(FocusNone);
            return Command::HandledNoRepeat;
        }
    }
    return PageContentDividedWidget::handleCommand(command, event);
}

PageFactory makeTabbedPageFactory(std::vector<Tab> subTabs)
{
    // The factory keeps its own copy of the sub-tabs, so each call can fill a new page from the
    // same list. createPage has already built the page, which addTab needs.
    return [subTabs](const Tab& tab, PageContext context) -> PageView* {
        auto* page = PageView::createPage<PageContentTabbedWidget>(tab, context);
        if (!page) {
            return nullptr;
        }
        page->setTitle(tab.getTitle());
        page->setId(tab.getId());
        for (const Tab& sub : subTabs) {
            page->addTab(sub);
        }
        return page;
    };
}

} // namespace vhui::window
