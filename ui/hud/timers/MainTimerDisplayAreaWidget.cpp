/*
 * Keeps the area's badges in step with the game's posted tickets and its merchant. The constructor
 * subscribes to both, build() adds badges for what is already there, and the listener calls add or
 * remove badges from then on. Every badge is filed under an id, and removal relies on that same
 * id. Clicking a badge opens the ingame menu at a path chosen when the badge was made. The game is
 * held as a plain pointer and has to outlive this widget.
 */
#include "ui/hud/timers/MainTimerDisplayAreaWidget.h"

#include "game/instance/GameInstance.h"
#include "game/instance/ResearchTickets.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTracker.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/timers/ResearchPages.h"
#include "ui/hud/timers/TimerBadges.h"
#include "ui/hud/timers/TimerDisplayAreaWidget.h"
#include "ui/window/IHudRoot.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

namespace {

void openIngameMenu(game::GameInstance* game, std::deque<std::string> path)
{
    window::IHudRoot* root = window::hudRootOf(game);
    if (root) {
        root->openIngameMenu(std::move(path));
    }
}

// Whether the entry is still posted: its sender may be gone otherwise.
bool isPosted(game::GameInstance* game, const game::TicketEntry& entry)
{
    return game && game->getTicketCenter() && game->getTicketCenter()->hasTicket(entry.sender, entry.ticket);
}

} // namespace

// Listening starts before build() has created the area, so the callbacks below check `area` first.
// A ticket posted in between is not lost, because build() goes through the centre's entries.
MainTimerDisplayAreaWidget::MainTimerDisplayAreaWidget(game::GameInstance* owner) : game(owner)
{
    if (!game) {
        return;
    }
    if (game::TicketCenter* centre = game->getTicketCenter()) {
        centre->addListener(this);
    }
    if (game::eco::Merchant* merchant = game->getMerchant()) {
        merchant->addListener(this);
    }
}

// Mirrors the constructor; without it the ticket centre and the merchant would go on calling a
// destroyed listener.
MainTimerDisplayAreaWidget::~MainTimerDisplayAreaWidget()
{
    if (!game) {
        return;
    }
    if (game::TicketCenter* centre = game->getTicketCenter()) {
        centre->removeListener(this);
    }
    if (game::eco::Merchant* merchant = game->getMerchant()) {
        merchant->removeListener(this);
    }
}

void MainTimerDisplayAreaWidget::build()
{
    area = dk::WidgetBuilder<TimerDisplayAreaWidget>().get();
    setContent(area.get());
    if (!game) {
        return;
    }
    if (game::TicketCenter* centre = game->getTicketCenter()) {
        // A copy, so the loop does not depend on the centre's own list staying unchanged while
        // badges are added.
        const std::vector<game::TicketEntry> entries = centre->getEntries();
        for (const game::TicketEntry& entry : entries) {
            if (entry.ticket && entry.ticket->hasTimer()) {
                addTicketTimer(entry);
            }
        }
    }
    // A merchant who is already available has had his arrival announced, so merchantArrived()
    // cannot be relied on for him.
    if (game->getMerchant() && game->getMerchant()->getState() == game::eco::Merchant::StateAvailable) {
        addMerchantTimer();
    }
}

void MainTimerDisplayAreaWidget::addTicketTimer(const game::TicketEntry& entry)
{
    TicketTimerWidget* badge = TicketTimerWidget::create(entry);
    if (!badge) {
        return;
    }
    badge->setOnAction(makeTicketAction(entry));
    area->addTimer(entry.getIdString(), badge);
}

void MainTimerDisplayAreaWidget::addMerchantTimer()
{
    MerchantTimerWidget* badge = MerchantTimerWidget::create(game->getMerchant());
    if (!badge) {
        return;
    }
    badge->setOnAction(makeMerchantAction());
    area->addTimer(MerchantTimerId, badge);
}

void MainTimerDisplayAreaWidget::onTicketPosted(game::GameInstance*, const game::TicketEntry& entry)
{
    if (area && entry.ticket && entry.ticket->hasTimer()) {
        addTicketTimer(entry);
    }
}

void MainTimerDisplayAreaWidget::onTicketRemoved(game::GameInstance*, const game::TicketEntry& entry)
{
    if (area && entry.ticket) {
        // Asked for without checking hasTimer(), so removeTimer() also receives ids that never had
        // a badge.
        area->removeTimer(entry.getIdString());
    }
}

void MainTimerDisplayAreaWidget::merchantArrived()
{
    if (area && game && game->getMerchant()) {
        addMerchantTimer();
    }
}

void MainTimerDisplayAreaWidget::merchantLeft()
{
    if (area) {
        area->removeTimer(MerchantTimerId);
    }
}

glimmerix::ui::ActionHandler MainTimerDisplayAreaWidget::makeMerchantAction()
{
    game::GameInstance* owner = game;
    return [owner] { openIngameMenu(owner, {"cat_stock", "merchant"}); };
}

// Chooses the menu path by the ticket's origin: a quest tracker as sender wins over a subject. The
// handlers capture the game and a copy of the entry but not this widget, so they do not depend on
// its lifetime.
glimmerix::ui::ActionHandler MainTimerDisplayAreaWidget::makeTicketAction(const game::TicketEntry& entry)
{
    game::GameInstance* owner = game;
    if (dynamic_cast<game::QuestTracker*>(entry.sender)) {
        return [owner, entry] {
            // The sender is a plain pointer that may dangle by the time of the click, so this test
            // has to come before the cast that reads it.
            if (!isPosted(owner, entry)) {
                return;
            }
            auto* tracker = dynamic_cast<game::QuestTracker*>(entry.sender);
            if (tracker && tracker->getQuest()) {
                openIngameMenu(owner, {"cat_quests", tracker->getQuest()->id});
            }
        };
    }
    if (entry.ticket && entry.ticket->getSubject()) {
        // Reads only the ticket held by the copied entry and never the sender, so it does without
        // the isPosted() test.
        return [owner, entry] {
            // Only a research ticket's subject is a research; any other subject opens the tab
            // without a page.
            std::string page;
            if (const auto* research = dynamic_cast<const game::ResearchTimerTicket*>(entry.ticket.get())) {
                page = findResearchPage(owner, research->getResearch());
            }
            openIngameMenu(owner, {"cat_research", page});
        };
    }
    // An empty action is still a set handler, so a BaseTimerWidget badge takes the click and the
    // map below does not get it.
    return [] {};
}

} // namespace vhui
