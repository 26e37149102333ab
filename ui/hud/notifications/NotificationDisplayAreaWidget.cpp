/*
 * Turns posted and withdrawn tickets into rows of a list and picks what a click on each row does.
 * addNotification raises the count of a listed ticket or takes a row and starts its slide after a
 * delay; removeNotification counts down and either takes the row out or leaves it to closePending,
 * which polls until the slide is over. entries mirrors the list view index for index, so the two
 * must change together. Rows go from takeRow through the list to removeRow and back, so code that
 * runs later must check that a row still serves its ticket. build must run first, as nothing is
 * added without the list view.
 */
#include "ui/hud/notifications/NotificationDisplayAreaWidget.h"

#include "game/instance/IGameUi.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchTickets.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTracker.h"
#include "game/world/MapObject.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/hud/timers/ResearchPages.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/IHudRoot.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

// A row is taken to be exactly as high as the icon; the overflow test in addNotification and the
// place of the edge sprite rest on it.
constexpr float RowHeight = NotificationWidget::IconSize;

// The centre's entries of one ticket object, in posting order.
std::vector<game::TicketEntry> entriesOf(game::GameInstance* game,
                                         const std::shared_ptr<game::TicketInfo>& ticket)
{
    // Matched by ticket object, not by content, and copied, so the result stays valid if the
    // centre's list changes. Empty without a game or a ticket centre.
    std::vector<game::TicketEntry> result;
    if (game && game->getTicketCenter()) {
        for (const game::TicketEntry& entry : game->getTicketCenter()->getEntries()) {
            if (entry.ticket == ticket) {
                result.push_back(entry);
            }
        }
    }
    return result;
}

// Splits the link at click time and opens the named menu with the ids as the path into it. A menu
// other than these two opens nothing, and neither does a game without a HUD root.
void openLink(game::GameInstance* game, const std::string& link)
{
    std::string menu;
    std::deque<std::string> ids;
    NotificationDisplayAreaWidget::parseLink(link, menu, ids);
    window::IHudRoot* root = window::hudRootOf(game);
    if (!root) {
        return;
    }
    if (menu == "options") {
        root->openOptionsMenu(std::move(ids));
    } else if (menu == "ingame") {
        root->openIngameMenu(std::move(ids));
    }
}

// Looks the quest up when clicked, since one ticket object stands for all its entries: the last
// entry whose sender tracks a quest wins. With q1 and then q2 posted, the click opens q2; with
// none left, the category opens without a quest.
void openQuest(game::GameInstance* game, const std::shared_ptr<game::TicketInfo>& ticket)
{
    std::string questId;
    bool known = false;
    for (const game::TicketEntry& entry : entriesOf(game, ticket)) {
        if (auto* tracker = dynamic_cast<game::QuestTracker*>(entry.sender)) {
            if (tracker->getQuest()) {
                questId = tracker->getQuest()->id;
                known = true;
            }
        }
    }
    if (window::IHudRoot* root = window::hudRootOf(game)) {
        root->openIngameMenu(known ? std::deque<std::string>{"cat_quests", questId}
                                   : std::deque<std::string>{"cat_quests"});
    }
}

// Works as openQuest does: the last posted entry with a research as its sender decides the page,
// and without one only the category opens.
void openResearch(game::GameInstance* game, const std::shared_ptr<game::TicketInfo>& ticket)
{
    const game::Research* research = nullptr;
    for (const game::TicketEntry& entry : entriesOf(game, ticket)) {
        if (auto* item = dynamic_cast<game::Research*>(entry.sender)) {
            research = item;
        }
    }
    if (window::IHudRoot* root = window::hudRootOf(game)) {
        root->openIngameMenu(research
                                 ? std::deque<std::string>{"cat_research", findResearchPage(game, research)}
                                 : std::deque<std::string>{"cat_research"});
    }
}

} // namespace

NotificationDisplayAreaWidget::~NotificationDisplayAreaWidget()
{
    // The scheduled callback captures this, so it must not outlive the widget.
    unschedule(CloseScheduleKey);
}

// "ingame/a/b/c/d" gives "ingame" and a, b, c; the d is dropped. A link without a slash gives a
// menu and no ids. The loop adds a part before it can end, so parts.front() is valid.
void NotificationDisplayAreaWidget::parseLink(const std::string& link, std::string& menu,
                                              std::deque<std::string>& ids)
{
    menu.clear();
    ids.clear();
    std::string rest = link;
    std::vector<std::string> parts;
    // The menu and at most three ids; the link's own parts only.
    while (parts.size() < 4) {
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos) {
            parts.push_back(rest);
            break;
        }
        parts.push_back(rest.substr(0, slash));
        rest.erase(0, slash + 1);
    }
    menu = parts.front();
    ids.assign(parts.begin() + 1, parts.end());
}

// Nests the list view in a stack, the stack under a clip node and that in this widget. Clipping
// starts off and is switched on by setMaxHeight, so without a limit the list is not cut.
void NotificationDisplayAreaWidget::build()
{
    listView = dk::WidgetBuilder<glimmerix::ui::ListViewWidget>().get();
    listView->setId("notification_list_view");
    listView->setHorizontalAlignment(glimmerix::ui::AlignFill);
    listView->setVerticalAlignment(glimmerix::ui::AlignFill);

    container = dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
    container->setHorizontalAlignment(glimmerix::ui::AlignFill);
    container->setVerticalAlignment(glimmerix::ui::AlignFill);
    container->addChild(listView.get());

    clipNode = cocos2d::ClippingRectangleNode::create();
    clipNode->setClippingEnabled(false);
    attachChild(container.get(), clipNode.get());
    addChild(clipNode.get());

    cocos2d::Sprite* edge = createSprite("notification_area_bottom.png");
    // An empty sprite stands in when the image can't be made, so onLayout can use bottomEdge
    // without a check. It is added beside the clip node, not inside it, so the clipping doesn't
    // cut it.
    bottomEdge = edge ? edge : cocos2d::Sprite::create();
    bottomEdge->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    bottomEdge->setVisible(false);
    addChild(bottomEdge.get(), 1);
}

cocos2d::Size NotificationDisplayAreaWidget::computeSize(float maxWidth, float maxHeightOffered)
{
    // With a limit set, the height is the limit even for a short list: 100 under a limit of 532
    // still reports 532. The container is measured all the same, for the width and for the
    // overflow test in onLayout.
    cocos2d::Size size = container ? container->measure(maxWidth, maxHeightOffered) : cocos2d::Size::ZERO;
    if (heightLimited) {
        size.height = maxHeight;
    }
    return size;
}

void NotificationDisplayAreaWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!container) {
        return;
    }
    container->layout(rect);
    if (heightLimited) {
        // The edge shows only when the rows need more than the limit: 560 against 532 shows it,
        // exactly 532 does not.
        bottomEdge->setVisible(container->getMeasuredSize().height > maxHeight);
        bottomEdge->setPosition(cocos2d::Vec2(rect.origin.x + RowHeight / 2.0f, rect.origin.y));
        // The region is 20 wider on each side than the rows, which leaves room for what sticks out
        // sideways, such as the highlight that starts 6 to the left of its row.
        clipNode->setClippingRegion(
            cocos2d::Rect(rect.origin.x - 20.0f, rect.origin.y, rect.size.width + 40.0f, maxHeight));
    }
}

void NotificationDisplayAreaWidget::setMaxHeight(float height)
{
    // The same height is skipped only once clipping is on, so a limit given before build, when
    // there is no clip node yet, still takes effect when it is set again afterwards.
    if (heightLimited && maxHeight == height && clipNode && clipNode->isClippingEnabled()) {
        return;
    }
    heightLimited = true;
    maxHeight = height;
    if (clipNode) {
        clipNode->setClippingEnabled(true);
    }
    invalidateLayout();
}

std::vector<NotificationDisplayAreaWidget::Entry>::iterator
NotificationDisplayAreaWidget::findEntry(const std::shared_ptr<game::TicketInfo>& ticket)
{
    // Compares ticket objects, so two tickets with equal content get two rows. The iterator holds
    // only until entries is next changed.
    return std::find_if(entries.begin(), entries.end(),
                        [&ticket](const Entry& e) { return e.ticket == ticket; });
}

void NotificationDisplayAreaWidget::addNotification(const game::TicketEntry& entry,
                                                    const NotificationData& data, bool animate, float delay)
{
    if (!entry.ticket || !listView) {
        return;
    }
    const auto found = findEntry(entry.ticket);
    // A listed ticket gets no second row, only a higher count; icon, title and action stay those
    // of the first entry. This also rescues a row waiting in pendingClose, whose count goes from 0
    // back to 1.
    if (found != entries.end()) {
        found->widget->setCount(found->widget->getCount() + 1);
        return;
    }
    const int type = entry.ticket->category;
    int index = 0;
    // Stops at the first row whose category is not higher, which puts the new one above its
    // equals: with 4, 2, 2, 1 listed, a new 2 goes to index 1.
    while (index < int(entries.size()) && entries[std::size_t(index)].ticket->category > type) {
        ++index;
    }

    RefPtr<glimmerix::ui::FrameWidget> frame = takeRow();
    // The static cast relies on takeRow, whose frames hold a NotificationWidget as their content.
    RefPtr<NotificationWidget> widget =
        frame ? static_cast<NotificationWidget*>(frame->getContent()) : nullptr;
    if (!widget) {
        return;
    }
    // A reused row still carries the hold state it left with, so the area's present state is set
    // before anything can slide.
    widget->setHeld(held);
    widget->setIcon(data.icon);
    widget->setTitle(data.title);
    widget->setForegroundColor(data.colour);
    widget->setOnAction(makeAction(entry));
    entries.insert(entries.begin() + index, Entry{entry.ticket, widget});

    const float gap = getGap();
    // The gap is split between two margins, so each row takes up RowHeight plus one gap, as the
    // test below assumes.
    frame->setMargins(0.0f, 0.0f, gap * 0.5f, gap * 0.5f);
    listView->insertChild(index, frame.get());

    // Tests whether the end of the new row passes the limit. If rows were 50 high with a gap of 6
    // and a limit of 532, index 8 would end at 504 and fit, index 9 at 560 would not. Collapsing
    // also drops the pending slide, so showNotification stays silent for these rows.
    if (heightLimited && (RowHeight + gap) * float(index + 1) > maxHeight) {
        for (std::size_t i = std::size_t(index); i < entries.size(); ++i) {
            entries[i].widget->collapse();
        }
    }

    if (animate) {
        // The callback holds the ticket and the widget, so both survive the delay even if the row
        // is removed; the use number noted here tells whether the row was recycled since.
        const std::shared_ptr<game::TicketInfo> ticket = entry.ticket;
        const unsigned use = widget->getUse();
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay),
                                            cocos2d::CallFunc::create([this, ticket, widget, use] {
                                                // A row that left meanwhile may carry another ticket.
                                                if (widget->getUse() == use) {
                                                    showNotification(ticket, widget.get());
                                                }
                                            }),
                                            nullptr));
    } else {
        // No slide will come, so a later removal need not wait for one.
        widget->clearShowPending();
    }
}

void NotificationDisplayAreaWidget::showNotification(const std::shared_ptr<game::TicketInfo>& ticket,
                                                     NotificationWidget* widget)
{
    if (!ticket || !widget) {
        return;
    }
    // The ticket's own sound goes first and the alert of its category stands in. A row collapsed
    // during the delay is no longer pending and gets neither slide nor sound.
    std::string sound = ticket->getSound();
    if (sound.empty()) {
        sound = getAlertSoundName(ticket->category);
    }
    if (widget->isShowPending()) {
        widget->slideOut(sound);
    }
}

// Frame and notification stay together as a pair, so a spare frame comes with its recycled
// content. Null when either widget can't be built, and addNotification then lists nothing.
RefPtr<glimmerix::ui::FrameWidget> NotificationDisplayAreaWidget::takeRow()
{
    if (!spareRows.empty()) {
        RefPtr<glimmerix::ui::FrameWidget> frame = spareRows.back();
        spareRows.pop_back();
        return frame;
    }
    RefPtr<NotificationWidget> widget = dk::WidgetBuilder<NotificationWidget>().get();
    RefPtr<glimmerix::ui::FrameWidget> frame = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    if (!widget || !frame) {
        return nullptr;
    }
    frame->setContent(widget.get());
    return frame;
}

void NotificationDisplayAreaWidget::removeRow(NotificationWidget* widget)
{
    // The list keeps the frames that hold the notifications.
    RefPtr<glimmerix::ui::FrameWidget> frame =
        dynamic_cast<glimmerix::ui::FrameWidget*>(widget->getParentWidget());
    if (!frame || !listView) {
        return;
    }
    // The local reference keeps the frame alive once the list lets go of it. The row is recycled
    // only after it has left the list, and not kept at all when SpareRowLimit is reached.
    listView->removeChild(frame.get());
    if (spareRows.size() < SpareRowLimit && frame->getContent() == widget) {
        widget->recycle();
        spareRows.push_back(frame);
    }
}

void NotificationDisplayAreaWidget::removeNotification(const std::shared_ptr<game::TicketInfo>& ticket)
{
    const auto found = findEntry(ticket);
    if (found == entries.end()) {
        return;
    }
    RefPtr<NotificationWidget> widget = found->widget;
    // One call takes off one entry, and only the last removes the row: with a count of 3, the row
    // goes on the third call.
    widget->setCount(std::max(widget->getCount() - 1, 0));
    if (widget->getCount() > 0) {
        return;
    }
    // A slide still held back behind a window never shows: the row need not wait for it.
    if (!widget->isShowPending() || widget->hasSlideFinished() || widget->isSlideWaiting()) {
        // An earlier wait for the slide's end is over too: the row goes now and may be reused.
        pendingClose.erase(ticket.get());
        // removeRow leaves entries alone, so found is still valid for the erase, and the local
        // reference keeps the widget alive throughout.
        removeRow(widget.get());
        entries.erase(found);
        return;
    }
    // The copy keeps the ticket alive, so its address can't turn up again as the key of another
    // ticket. The entry stays in entries too, so a repost during the slide finds it.
    pendingClose[ticket.get()] = *found;
    if (!isScheduled(CloseScheduleKey)) {
        schedule([this](float dt) { closePending(dt); }, ClosePeriod, CloseScheduleKey);
    }
}

void NotificationDisplayAreaWidget::closePending(float)
{
    // A count back above 0 cancels the removal, a slide that ended or is not to be waited for lets
    // the row go, and one still due or running is looked at again next time.
    for (auto it = pendingClose.begin(); it != pendingClose.end();) {
        NotificationWidget* widget = it->second.widget.get();
        if (widget->getCount() > 0) {
            it = pendingClose.erase(it);
        } else if (!widget->isShowPending() || widget->hasSlideFinished() || widget->isSlideWaiting()) {
            const auto found = findEntry(it->second.ticket);
            // The ticket alone is not enough: the entry must still hold this very widget to be
            // erased.
            if (found != entries.end() && found->widget.get() == widget) {
                entries.erase(found);
            }
            // The map entry may hold the last reference the area has to the widget, so it is
            // erased only after removeRow.
            removeRow(widget);
            it = pendingClose.erase(it);
        } else {
            ++it;
        }
    }
    // The timer runs only while something waits; removeNotification starts it again.
    if (pendingClose.empty()) {
        unschedule(CloseScheduleKey);
    }
}

glimmerix::ui::PointerEventHandler::Result
NotificationDisplayAreaWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    for (const Entry& entry : entries) {
        if (entry.widget->wasPressedBy(event)) {
            // The reference is copied because the action may change entries, and returning at once
            // keeps the loop from going on over a changed list.
            const RefPtr<NotificationWidget> pressed = entry.widget;
            return pressed->onClick(event);
        }
    }
    // The press began on no listed row, yet the pointer is over one: the click is consumed here.
    for (const Entry& entry : entries) {
        if (entry.widget->hitTest(event.location)) {
            return Taken;
        }
    }
    return NotTaken;
}

void NotificationDisplayAreaWidget::collapseAll()
{
    // Slides that have not started yet are dropped too, as collapse clears the pending state.
    for (const Entry& entry : entries) {
        entry.widget->collapse();
    }
}

void NotificationDisplayAreaWidget::setHeld(bool hold)
{
    held = hold;
    for (const Entry& entry : entries) {
        entry.widget->setHeld(hold);
    }
}

// The first match decides: a link from quest data, a map object among the affected senders, the
// quest and research tickets, and last the area's own action. The handlers share the ticket but
// hold the game by plain pointer, so the game must outlive them.
glimmerix::ui::ActionHandler NotificationDisplayAreaWidget::makeAction(const game::TicketEntry& entry)
{
    game::GameInstance* owner = game;
    const std::shared_ptr<game::TicketInfo> ticket = entry.ticket;
    // Only tickets declared in quest data carry a link.
    if (const auto* custom = dynamic_cast<const game::QuestCustomTicketInfo*>(ticket.get())) {
        if (!custom->reference.empty()) {
            const std::string link = custom->reference;
            return [owner, link] { openLink(owner, link); };
        }
    }
    for (game::ITicketSender* sender : entry.getAffectedObjects(owner)) {
        if (dynamic_cast<game::map::MapObject*>(sender)) {
            // The map shows the objects of every posted entry of this ticket.
            return [owner, ticket] {
                if (game::IGameUi* ui = owner ? owner->getGameUi() : nullptr) {
                    ui->showTicketObjects(ticket);
                }
            };
        }
    }
    // Recognised by identity with the object getTicketInfo returns, not by type. The sender is
    // looked up only at the click.
    if (ticket && (ticket == game::QuestNewTicket::getTicketInfo() ||
                   ticket == game::QuestFinishedTicket::getTicketInfo())) {
        return [owner, ticket] { openQuest(owner, ticket); };
    }
    if (ticket &&
        ticket == std::static_pointer_cast<game::TicketInfo>(game::ResearchUnlockedTicket::getTicketInfo())) {
        return [owner, ticket] { openResearch(owner, ticket); };
    }
    return getOnAction();
}

} // namespace vhui
