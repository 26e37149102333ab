/*
 * Feeds the ticket center's notification tickets into a display area, filtered by five categories.
 * Construction registers the widget as a listener; build() then loads the saved filters, creates
 * the area and fills it with the tickets already there. Later posts and removals arrive through
 * the listener calls, and setFilter() adds or removes the rows of one category. Until build() has
 * created the area, tickets are dropped here and picked up by its pass over the entries.
 */
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"

#include "game/instance/GameInstance.h"
#include "ui/hud/notifications/UiNames.h"

namespace vhui {

const char* MainNotificationDisplayAreaWidget::filterProperty(int type)
{
    static const char* const names[] = {"tickets.show.info", "tickets.show.positives", "tickets.show.hints",
                                        "tickets.show.warnings", "tickets.show.fatals"};
    // The index is the ticket category: 3 gives "tickets.show.warnings", while -1 or 5 gives an
    // empty name.
    return type >= 0 && type < 5 ? names[type] : "";
}

MainNotificationDisplayAreaWidget::MainNotificationDisplayAreaWidget(
    game::GameInstance* owner, glimmerix::ui::ActionHandler defaultAction)
    : game(owner)
{
    setOnAction(std::move(defaultAction));
    if (game && game->getTicketCenter()) {
        game->getTicketCenter()->addListener(this);
    }
}

MainNotificationDisplayAreaWidget::~MainNotificationDisplayAreaWidget()
{
    // The game is used again here, so it must outlive this widget.
    if (game && game->getTicketCenter()) {
        game->getTicketCenter()->removeListener(this);
    }
}

void MainNotificationDisplayAreaWidget::build()
{
    for (int type = 0; type < 5; ++type) {
        // Without a game, or without a stored value, a category starts out shown.
        filters[type] = game ? game->getProperties().get<bool>(filterProperty(type), true) : true;
    }
    area = NotificationDisplayAreaWidget::create(game);
    if (!area) {
        return;
    }
    area->setGap(Gap);
    area->setMaxHeight(MaxHeight);
    area->setOnAction(getOnAction());
    setContent(area.get());
    if (game && game->getTicketCenter()) {
        const std::vector<game::TicketEntry> entries = game->getTicketCenter()->getEntries();
        for (const game::TicketEntry& entry : entries) {
            // The types field is a bit mask, so a ticket may carry other types besides
            // Notification.
            if (entry.ticket && (entry.ticket->types & game::TicketTypes::Notification)) {
                addTicket(entry, false);
            }
        }
    }
}

bool MainNotificationDisplayAreaWidget::isShown(int type)
{
    // A type without a filter counts as hidden (and is remembered so).
    return filters[type];
}

void MainNotificationDisplayAreaWidget::addTicket(const game::TicketEntry& entry, bool animate)
{
    if (!area || !entry.ticket || !isShown(entry.ticket->category)) {
        return;
    }
    NotificationData data;
    data.icon = getTicketIconName(entry);
    data.title = entry.getTitle();
    getTicketColor(entry.ticket->category, data.colour);
    area->addNotification(entry, data, animate, SlideDelay);
}

void MainNotificationDisplayAreaWidget::setFilter(int type, bool shown)
{
    // An unchanged filter must stop here, or showing a category twice would add its tickets a
    // second time.
    if (isShown(type) == shown) {
        return;
    }
    filters[type] = shown;
    if (!area || !game || !game->getTicketCenter()) {
        return;
    }
    // The loop walks a local copy of the entries, not the center's own list.
    const std::vector<game::TicketEntry> entries = game->getTicketCenter()->getEntries();
    for (const game::TicketEntry& entry : entries) {
        if (!entry.ticket || !(entry.ticket->types & game::TicketTypes::Notification) ||
            entry.ticket->category != type) {
            continue;
        }
        if (shown) {
            addTicket(entry, false);
        } else {
            area->removeNotification(entry.ticket);
        }
    }
}

void MainNotificationDisplayAreaWidget::onTicketPosted(game::GameInstance*, const game::TicketEntry& entry)
{
    if (entry.ticket && (entry.ticket->types & game::TicketTypes::Notification)) {
        addTicket(entry, true);
    }
}

void MainNotificationDisplayAreaWidget::onTicketRemoved(game::GameInstance*, const game::TicketEntry& entry)
{
    // The filter is not consulted, so removal is also requested for tickets that were hidden.
    if (area && entry.ticket && (entry.ticket->types & game::TicketTypes::Notification)) {
        area->removeNotification(entry.ticket);
    }
}

} // namespace vhui
