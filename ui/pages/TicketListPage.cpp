/*
 * Turns the ticket centre's entries into a page with two ready-made lists, one ordered by severity
 * and one by age, and lets each row jump to what its tickets concern. The factory picks this page
 * only if a ticket passes the event list filter; build then groups the entries, sorts the groups
 * once per list and makes a row widget for each group. Switching the order swaps the visibility of
 * the lists and moves the focus. Most jumps close the window first, which may release the page and
 * its rows, so what they need afterwards is fetched into locals beforehand.
 */
#include "ui/pages/TicketListPage.h"

#include "framework/format/NumberFormatter.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/ResearchTickets.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTracker.h"
#include "game/world/MapObject.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TicketFilterPopupWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/IHudRoot.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

namespace {

TextWidget* ticketText(const std::string& text, const cocos2d::FontStyle& style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(style);
    widget->setText(text);
    return widget;
}

const cocos2d::FontStyle& ticketFont(int index)
{
    return TextStyles::getInstance()->getStyle(index);
}

} // namespace

// --- Grouping and order ---

std::vector<TicketListPage::GroupedTicketList> TicketListPage::groupTickets(const game::TicketCenter& centre)
{
    // Entries that share one ticket object fall into one group, which keeps the smallest age. Two
    // entries of the same ticket aged 90 and 12 seconds give one group with two entries and a time
    // of 12. Entries without a ticket, or whose type bits lack EventList, are left out.
    std::vector<GroupedTicketList> groups;
    for (const game::TicketEntry& entry : centre.getEntries()) {
        if (!entry.ticket || (entry.ticket->types & game::TicketTypes::EventList) == 0) {
            continue;
        }
        // The comparison is by pointer, so two ticket objects with equal contents still make two
        // groups.
        auto found = std::find_if(groups.begin(), groups.end(), [&](const GroupedTicketList& group) {
            return group.ticket == entry.ticket;
        });
        if (found == groups.end()) {
            groups.push_back({entry.ticket, {entry}, entry.age});
        } else {
            found->entries.push_back(entry);
            found->time = std::min(found->time, entry.age);
        }
    }
    return groups;
}

// The higher category comes first, and within a category the younger group. Equal groups compare
// false both ways, as std::sort requires; since that sort is not stable, their relative order is
// not fixed.
bool TicketListPage::bySeverity(const GroupedTicketList& a, const GroupedTicketList& b)
{
    if (a.ticket->category != b.ticket->category) {
        return a.ticket->category > b.ticket->category;
    }
    return a.time < b.time;
}

bool TicketListPage::byTime(const GroupedTicketList& a, const GroupedTicketList& b)
{
    return a.time < b.time;
}

std::string TicketListPage::ageText(float seconds)
{
    glimmerix::NumberFormatter* format = glimmerix::NumberFormatter::getInstance();
    // The unit is chosen before rounding, so 59.6 seconds reads "60s" and not a minute value,
    // while 125 seconds is 2.08 minutes and reads ">2m".
    if (seconds >= 60.0f) {
        return ">" + format->formatDecimal(seconds / 60.0f, 0) + "m";
    }
    return format->formatDecimal(seconds, 0) + "s";
}

bool TicketListPage::hasListedTickets(const game::GameInstance* game)
{
    const game::TicketCenter* centre =
        game ? const_cast<game::GameInstance*>(game)->getTicketCenter() : nullptr;
    if (!centre) {
        return false;
    }
    // This must stay the same test as in groupTickets. If the two differed, the factory could open
    // a list without rows or show the message page although there are tickets to list.
    return std::any_of(centre->getEntries().begin(), centre->getEntries().end(),
                       [](const game::TicketEntry& e) {
                           return e.ticket && (e.ticket->types & game::TicketTypes::EventList) != 0;
                       });
}

// --- Page ---

TicketListPage* TicketListPage::create(const window::Tab& tab, const window::PageContext& context)
{
    TicketListPage* page = createPage<TicketListPage>(tab, context);
    if (page) {
        page->setId(tab.getId());
        page->setTitle(tab.getTitle());
    }
    return page;
}

void TicketListPage::build()
{
    PageContentWidget::build();
    // Matches buildContent, which starts with the severity list shown and the time list hidden;
    // setSortMode ignores a request for the mode already recorded here.
    sortMode = 0;
    filterAction = Action(FilterActionId);
    filterAction.setText("T_MENU_ACTIONS_SHOWFILTER");
    filterAction.setHandler([this]() { openFilterPopup(); });
    addAction(filterAction);
    sortAction = Action(SortActionId);
    sortAction.setText("T_MENU_ACTIONS_SORTING");
    // Reads the mode when the action runs, so repeated use flips between 0 and 1.
    sortAction.setHandler([this]() { setSortMode(sortMode == 0 ? 1 : 0); });
    addAction(sortAction);
    // Both tables must exist before buildContent, which passes them on to buildList to be filled.
    severityColumns = createColumnSet();
    timeColumns = createColumnSet();
    getContentBody()->setContent(buildContent());
}

// Makes an empty table for one order. The lists exist side by side, so each needs its own. The
// names "icon", "text" and "time" are the keys under which buildHeaderRow and buildTicketRow place
// their cells, so a renamed column has to change in all three places.
TableLayoutWidget* TicketListPage::createColumnSet()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("icon", 0, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("text", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("time", 0, AlignCentre, AlignCentre));
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->setFocusable(true);
    table->setFocusContainer(true);
    return table;
}

Widget* TicketListPage::buildContent()
{
    auto* filterButton = makeWidget<UiButtonWidget>();
    filterButton->setIcon("context_filter.png");
    filterButton->setText("T_MENU_ACTIONS_SHOWFILTER");
    filterButton->setOnAction([this]() { openFilterPopup(); });
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignLeft);
    frame->setVerticalAlignment(AlignLeft);
    frame->setFocusable(true);
    frame->setContent(filterButton);
    filterFrame = frame;
    // The button stands above the lists, which begin below it: over the header row it hid the
    // sort caption.
    const float filterHeight = frame->measure(window::EventsMenuWidth, window::EventsMenuHeight).height;

    severityList = buildList(severityColumns.get(), &TicketListPage::bySeverity, 0);
    timeList = buildList(timeColumns.get(), &TicketListPage::byTime, 1);
    timeList->setVisibility(Hidden);
    for (Widget* list : {severityList.get(), timeList.get()}) {
        list->setMargins(0.0f, 0.0f, filterHeight + FilterGap, 0.0f);
    }

    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->setVerticalAlignment(AlignFill);
    stack->setFocusable(true);
    stack->setFocusContainer(true);
    stack->addChild(filterFrame.get());
    stack->addChild(severityList.get());
    stack->addChild(timeList.get());
    return stack;
}

// Fills the table, then wraps it for display. The grid and the row background work on the same
// table object, and so does the header, whose cells go by the table's column names. The header and
// divider sit outside the scroll layer, so they stay in place while the rows scroll.
Widget* TicketListPage::buildList(TableLayoutWidget* table, const Comparator& comparator, int mode)
{
    fillList(table, comparator);
    auto* grid = makeWidget<TableVerticalGridWidget>();
    grid->setTable(table);
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* body = makeWidget<StackLayoutWidget>();
    body->setHorizontalAlignment(AlignFill);
    body->addChild(background);
    body->addChild(grid);
    body->addChild(table);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(body);
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(selector);

    auto* header = makeWidget<TableLayoutExternalRowWidget>();
    header->setTable(table);
    header->setHorizontalAlignment(AlignFill);
    buildHeaderRow(header, mode);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->setVerticalAlignment(AlignFill);
    column->addChild(header);
    column->addChild(divider);
    column->addChild(scroll);
    return column;
}

void TicketListPage::fillList(TableLayoutWidget* table, const Comparator& comparator)
{
    // Without a game or a ticket centre the table simply stays empty, and the page is still built
    // around it.
    game::GameInstance* game = getPageContext().gameInstance;
    game::TicketCenter* centre = game ? game->getTicketCenter() : nullptr;
    if (!centre) {
        return;
    }
    // Grouped afresh for each list, so sorting one leaves the other's order alone. An empty
    // comparator keeps the order in which the tickets first appear in the centre.
    std::vector<GroupedTicketList> groups = groupTickets(*centre);
    if (comparator) {
        std::sort(groups.begin(), groups.end(), comparator);
    }
    for (const GroupedTicketList& group : groups) {
        buildTicketRow(table, group);
    }
}

// The widget passed in must really be a TableLayoutExternalRowWidget, since the cast is unchecked.
// Both sort buttons appear in each header, and the one matching the list's mode gets the arrow and
// the active font. This never needs updating, because a switch of order brings up the other list
// with its own header.
void TicketListPage::buildHeaderRow(Widget* external, int mode)
{
    auto* row = static_cast<TableLayoutExternalRowWidget*>(external);
    row->setCell("icon", makeWidget<FrameWidget>());
    const auto sortButton = [this](const std::string& caption, bool active, int target) {
        auto* arrow = makeWidget<ImageWidget>();
        arrow->setImage("hud_sorting_arrow.png");
        arrow->setMargins(0.0f, 0.0f, 4.0f, 0.0f);
        arrow->setVisibility(active ? Visible : Collapsed);
        auto* content = makeWidget<LinearLayoutWidget>();
        content->setOrientation(1);
        content->setGap(2.0f);
        content->addChild(ticketText(caption, ticketFont(active ? 1 : 9)));
        content->addChild(arrow);
        auto* button = makeWidget<ButtonWidget>();
        button->setContent(content);
        button->setOnAction([this, target]() { setSortMode(target); });
        return button;
    };
    ButtonWidget* severity = sortButton("T_TICKETPAGE_SEVERITY", mode == 0, 0);
    ButtonWidget* time = sortButton("T_TICKETPAGE_TIME", mode == 1, 1);
    row->setCell("text", severity);
    row->setCell("time", time);
    severityHeader = severity;
    timeHeader = time;
}

void TicketListPage::buildTicketRow(TableLayoutWidget* table, const GroupedTicketList& group)
{
    // The title and icon below read the ticket directly, so a group without one gets no row.
    if (!group.ticket || group.entries.empty()) {
        return;
    }
    auto* icon = makeWidget<ImageWidget>();
    icon->setImage(getTicketInfoIconName(group.ticket.get()));
    icon->setHorizontalAlignment(AlignCentre);
    icon->setVerticalAlignment(AlignCentre);
    TextWidget* number = ticketText(glimmerix::NumberFormatter::getInstance()->formatInteger(
                                        static_cast<std::int64_t>(group.entries.size())),
                                    ticketFont(17));
    number->setHorizontalAlignment(AlignRight);
    number->setVerticalAlignment(AlignBottom);
    // The count appears from two tickets upwards; a single ticket shows just its icon.
    number->setVisibility(group.entries.size() < 2 ? Collapsed : Visible);
    auto* iconStack = makeWidget<StackLayoutWidget>();
    iconStack->addChild(icon);
    iconStack->addChild(number);
    auto* iconFrame = makeWidget<FrameWidget>();
    iconFrame->setMinSize(48.0f, 48.0f);
    iconFrame->setContent(iconStack);

    auto* title = makeWidget<TextAreaWidget>();
    title->setFontStyle(TextStyles::getInstance()->getTicketTextStyle(group.ticket->category));
    title->setText(group.ticket->getTitle());
    auto* titleFrame = makeWidget<FrameWidget>();
    titleFrame->setMinSize(400.0f, 0.0f);
    titleFrame->setContent(title);

    auto* timeFrame = makeWidget<FrameWidget>();
    timeFrame->setMinSize(100.0f, 0.0f);
    timeFrame->setContent(ticketText(ageText(group.time), ticketFont(9)));

    auto* entry = makeWidget<TicketRowEntryWidget>();
    // The row widget gets its own copy of the group, as the vector the group comes from ends with
    // fillList.
    entry->setGroup(this, getPageContext().gameInstance, group);
    // The page keeps a reference to the row widget besides handing it to the table.
    rows.emplace_back(entry);

    TableLayoutWidget::Row row;
    row.cells["icon"] = iconFrame;
    row.cells["text"] = titleFrame;
    row.cells["time"] = timeFrame;
    row.rowWidget = entry;
    table->addRow(row);
}

// Accepts a null widget and leaves the visibility alone when it already has the wanted value.
void TicketListPage::showIf(Widget* widget, bool shown)
{
    const int wanted = shown ? Visible : Collapsed;
    if (widget && widget->getVisibility() != wanted) {
        widget->setVisibility(wanted);
    }
}

void TicketListPage::setSortMode(int mode)
{
    // Choosing the current order again does nothing, so it does not move the focus either.
    if (mode == sortMode || (mode != 0 && mode != 1)) {
        return;
    }
    sortMode = mode;
    showIf(severityList.get(), mode == 0);
    showIf(timeList.get(), mode == 1);
    // The focus follows the switch; otherwise it could remain in the list that has just been
    // collapsed.
    Widget* shown = mode == 0 ? severityList.get() : timeList.get();
    if (shown) {
        shown->focusAncestors();
        shown->focus(FocusNone);
    }
}

void TicketListPage::focusDefault()
{
    if (severityList) {
        severityList->focusAncestors();
        severityList->focus(FocusNone);
    }
}

PointerEventHandler::Result TicketListPage::onClick(PointerEvent& event)
{
    // A hit on a header counts as taken even if its order is already active and setSortMode
    // returns early. Clicks elsewhere are passed on.
    if (severityHeader && severityHeader->hitTest(event.location)) {
        setSortMode(0);
        return Taken;
    }
    if (timeHeader && timeHeader->hitTest(event.location)) {
        setSortMode(1);
        return Taken;
    }
    return NotTaken;
}

void TicketListPage::closeWindow()
{
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    if (!stack) {
        return;
    }
    // Removing the window can drop the last outside reference to this page. The extra one keeps it
    // alive until this method returns, but not beyond, so callers must not touch members
    // afterwards unless they hold a reference themselves.
    RefPtr<Widget> keep(this);
    stack->remove(window);
    // When this was the last state on the stack, a queued one gets its turn before the refresh.
    if (stack->getStates().empty()) {
        stack->pushQueued();
    }
    stack->refresh();
}

void TicketListPage::jumpToObject(std::vector<game::TicketEntry> entries,
                                  std::shared_ptr<game::TicketInfo> ticket)
{
    // The scene, layer and stack are read while the page is certain to exist; after closeWindow
    // only locals and the by-value parameters are used. The window closes even if there is no map
    // layer or stack to show the objects on.
    game::scenes::mapscene::MapSceneView* scene = getPageContext().scene;
    game::scenes::mapscene::MapLayerView* layer = scene ? scene->getMapLayer() : nullptr;
    UiStack* stack = scene ? scene->getUiStack() : nullptr;
    closeWindow();
    if (!layer || !stack) {
        return;
    }
    // The view highlights the affected objects and closes itself when the ticket goes.
    RefPtr<UiState> view(scene->createTicketView(entries, ticket));
    if (!view) {
        return;
    }
    // The stack is cleared only once a view exists, so a failed creation leaves the other states
    // in place.
    stack->removeAll();
    stack->push(view.get());
}

void TicketListPage::openFilterPopup()
{
    // The popup goes on the same stack as the window, and without a stack none is created.
    UiStack* stack = pages::windowStack(getPageContext());
    if (!stack) {
        return;
    }
    if (TicketFilterPopupWidget* popup = TicketFilterPopupWidget::create(getPageContext().scene)) {
        stack->push(popup);
    }
}

// --- Rows ---

void TicketListPage::TicketRowEntryWidget::setGroup(TicketListPage* owner, game::GameInstance* game,
                                                    GroupedTicketList shown)
{
    page = owner;
    gameInstance = game;
    group = std::move(shown);
    setFocusable(true);
    // Comes last because the choice looks at the group and the game instance set above.
    chooseAction();
}

void TicketListPage::TicketRowEntryWidget::chooseAction()
{
    // Drops the earlier action first, so giving the row a new group does not leave two commands,
    // or an old jump when nothing fits the new group.
    if (action) {
        removeAction(action);
        action = Action();
    }
    std::string text;
    std::function<void()> handler;
    // The order decides when several jumps fit: a ticket with a reference opens the menu even if
    // it also concerns map objects. The quest and research cases compare ticket objects by
    // pointer, as groupTickets does.
    if (hasReference()) {
        text = "T_ENCYCLOPEDIA_JUMPTO";
        handler = [this]() { openReference(); };
    } else if (hasMapObject()) {
        text = "T_MENU_ACTIONS_JUMP_TO_OBJECT";
        handler = [this]() {
            if (page) {
                // Both arguments are copied into by-value parameters, so they survive the release
                // of this row.
                page->jumpToObject(group.entries, group.ticket);
            }
        };
    } else if (group.ticket && (group.ticket == game::QuestNewTicket::getTicketInfo() ||
                                group.ticket == game::QuestFinishedTicket::getTicketInfo())) {
        text = "T_MENU_ACTIONS_JUMP_TO_QUEST";
        handler = [this]() { jumpToQuest(); };
    } else if (group.ticket && group.ticket == game::ResearchUnlockedTicket::getTicketInfo()) {
        text = "T_MENU_ACTIONS_JUMP_TO_RESEARCH";
        handler = [this]() { jumpToResearch(); };
    } else {
        return;
    }
    action = Action("command.action");
    action.setText(text);
    action.setHandler(std::move(handler));
    addAction(action);
}

std::string TicketListPage::TicketRowEntryWidget::getActionText() const
{
    return action ? action.getText() : std::string();
}

bool TicketListPage::TicketRowEntryWidget::hasReference() const
{
    return std::any_of(group.entries.begin(), group.entries.end(), [](const game::TicketEntry& entry) {
        return entry.ticket && !entry.ticket->getReference().empty();
    });
}

bool TicketListPage::TicketRowEntryWidget::hasMapObject() const
{
    // One map object among the affected senders of any entry is enough; senders of other kinds are
    // skipped.
    for (const game::TicketEntry& entry : group.entries) {
        for (game::ITicketSender* sender : entry.getAffectedObjects(gameInstance)) {
            if (dynamic_cast<game::map::MapObject*>(sender)) {
                return true;
            }
        }
    }
    return false;
}

window::PageReference TicketListPage::TicketRowEntryWidget::referencePath(const std::string& reference,
                                                                          std::string& where)
{
    // With "ingame/cat_quests/q1" the first piece is "ingame" and the path is "cat_quests", "q1",
    // "q1", because the rest stays "q1" once no slash is left. Anything after a fourth
    // slash-separated piece is dropped.
    std::string rest = reference;
    std::string pieces[4];
    for (std::string& piece : pieces) {
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos) {
            piece = rest;
        } else {
            piece = rest.substr(0, slash);
            rest = rest.substr(slash + 1);
        }
    }
    where = pieces[0];
    return window::PageReference{pieces[1], pieces[2], pieces[3]};
}

void TicketListPage::TicketRowEntryWidget::openReference()
{
    if (group.entries.empty() || !group.entries.front().ticket || !page) {
        return;
    }
    std::string where;
    // The first entry can speak for the group, since all entries from groupTickets share one
    // ticket object and so one reference.
    window::PageReference path = referencePath(group.entries.front().ticket->getReference(), where);
    window::IHudRoot* ui = window::hudRootOf(page->getPageContext());
    if (!ui) {
        return;
    }
    // Any other first piece opens nothing. The events window is not closed here, unlike in the
    // other jumps.
    if (where == "options") {
        ui->openOptionsMenu(std::move(path));
    } else if (where == "ingame") {
        ui->openIngameMenu(std::move(path));
    }
}

void TicketListPage::TicketRowEntryWidget::jumpToQuest()
{
    if (group.entries.empty() || !page) {
        return;
    }
    // A group can cover several quests; the jump goes to the one whose entry comes last in the
    // centre's order. A sender that is null or not a quest tracker ends the jump with the window
    // still open.
    const game::TicketEntry& last = group.entries.back();
    auto* tracker = dynamic_cast<game::QuestTracker*>(last.sender);
    if (!last.ticket || !tracker || !tracker->getQuest()) {
        return;
    }
    window::IHudRoot* ui = window::hudRootOf(page->getPageContext());
    // The id is copied and the HUD root fetched before closing, because the entry, this row and
    // the page may be gone afterwards.
    const std::string quest = tracker->getQuest()->id;
    page->closeWindow();
    if (ui) {
        ui->openIngameMenu({"cat_quests", quest});
    }
}

std::string TicketListPage::TicketRowEntryWidget::researchTabOf(const game::GameInstance* game,
                                                                const void* research)
{
    const game::ResearchHandler* handler =
        game ? const_cast<game::GameInstance*>(game)->getResearchHandler() : nullptr;
    const game::ResearchCatalogue* catalogue = handler ? handler->getCatalogue() : nullptr;
    if (!catalogue) {
        return std::string();
    }
    // The catalogue is ordered by category name.
    for (const auto& [category, items] : *catalogue) {
        // Compares addresses only, so the caller must pass a pointer that was a game::Research
        // pointer before it became void. A match in a category named "tech" gives "research_tech",
        // and the first category holding the item wins.
        for (const game::Research* item : items) {
            if (item == research) {
                return "research_" + category;
            }
        }
    }
    return std::string();
}

void TicketListPage::TicketRowEntryWidget::jumpToResearch()
{
    if (group.entries.empty() || !page) {
        return;
    }
    // As with quests, the last entry decides which research is opened.
    const game::TicketEntry& last = group.entries.back();
    auto* research = dynamic_cast<game::Research*>(last.sender);
    if (!last.ticket || !research) {
        return;
    }
    window::IHudRoot* ui = window::hudRootOf(page->getPageContext());
    // Worked out before closing, since it reads a member of this row. An item missing from the
    // catalogue gives an empty tab name, and the research category is then opened with that.
    const std::string tab = researchTabOf(gameInstance, research);
    page->closeWindow();
    if (ui) {
        ui->openIngameMenu({"cat_research", tab});
    }
}

// --- Factory ---

window::PageView* TicketListPageFactory::operator()(const window::Tab& tab, window::PageContext context) const
{
    // Decided once, when the page is made; a null game counts as having no tickets and leads to
    // the message page.
    if (TicketListPage::hasListedTickets(context.gameInstance)) {
        return TicketListPage::create(tab, context);
    }
    return SimpleMessagePage::create(tab, context, TicketListPage::NoTicketsText);
}

} // namespace vhui
