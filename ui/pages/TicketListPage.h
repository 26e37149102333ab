// The events window's page: the open notification tickets of the game, one row per ticket kind
// (its icon with the number of tickets, its title in the colour of its severity, the age of the
// newest one), listed by severity or by age. It is a snapshot of the ticket centre taken when the
// page is built: both sorted lists are built then and switching the order only shows the other.
#pragma once

#include "game/instance/TicketCenter.h"
#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/Tab.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace vhui::window {

// The events window's size; this page is its only page.
constexpr float EventsMenuWidth = 720.0f;
constexpr float EventsMenuHeight = 480.0f;

} // namespace vhui::window

namespace vhui {

class TicketListPage : public window::PageContentWidget {
public:
    static constexpr const char* NoTicketsText = "T_TICKETPAGE_NOTICKETS";
    static constexpr const char* FilterActionId = "eventsmenu.filter";
    static constexpr const char* SortActionId = "eventsmenu.sort";
    // Between the filter button and the lists below it.
    static constexpr float FilterGap = 4.0f;

    // One row: every entry of one ticket kind (the same ticket object), the age of the newest.
    struct GroupedTicketList {
        std::shared_ptr<game::TicketInfo> ticket;
        std::vector<game::TicketEntry> entries;
        float time = 0.0f;
    };
    using Comparator = std::function<bool(const GroupedTicketList&, const GroupedTicketList&)>;

    // A row of the list; it offers the jump to what its tickets are about.
    class TicketRowEntryWidget : public glimmerix::ui::Widget {
    public:
        void setGroup(TicketListPage* owner, game::GameInstance* game, GroupedTicketList group);
        const GroupedTicketList& getGroup() const { return group; }
        // Chooses the row's jump (the first that fits: a menu reference, the map objects, the
        // quest, the research) and offers it as the action command; none when nothing fits.
        void chooseAction();
        // The text of the chosen action; empty without one.
        std::string getActionText() const;

        bool hasReference() const;
        bool hasMapObject() const;
        void openReference();
        void jumpToQuest();
        void jumpToResearch();

        // The menu path of a reference: the three pieces after the first, a piece repeating the
        // rest when no "/" is left. The first piece is returned in `where`.
        static window::PageReference referencePath(const std::string& reference, std::string& where);
        // The research tab of the category holding the research; empty when none holds it.
        static std::string researchTabOf(const game::GameInstance* game, const void* research);

    protected:
        friend class glimmerix::ui::Widget;
        TicketRowEntryWidget() = default;

    private:
        TicketListPage* page = nullptr;
        game::GameInstance* gameInstance = nullptr;
        GroupedTicketList group;
        glimmerix::ui::Action action;
    };

    static TicketListPage* create(const window::Tab& tab, const window::PageContext& context);
    // Whether any ticket of the game is one the event list shows.
    static bool hasListedTickets(const game::GameInstance* game);

    // The listed tickets of the centre grouped by ticket object, in the centre's order.
    static std::vector<GroupedTicketList> groupTickets(const game::TicketCenter& centre);
    static bool bySeverity(const GroupedTicketList& a, const GroupedTicketList& b);
    static bool byTime(const GroupedTicketList& a, const GroupedTicketList& b);
    // "59s", ">2m": seconds below a minute, else whole minutes; both rounded half away from zero.
    static std::string ageText(float seconds);

    void build() override;
    void focusDefault();
    void onPageShown() override { focusDefault(); }
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    // 0 by severity, 1 by age; any other value is ignored.
    void setSortMode(int mode);
    int getSortMode() const { return sortMode; }
    // Pushes the notification filter on the window's UI stack.
    void openFilterPopup();
    // Leaves the events window for the map or another menu: the window leaves the UI stack.
    void closeWindow();
    // Shows the map objects the tickets concern on the map. Takes copies: closing the window may
    // take the row that holds them, and this page, with it.
    void jumpToObject(std::vector<game::TicketEntry> entries, std::shared_ptr<game::TicketInfo> ticket);

    glimmerix::ui::Widget* getSeverityList() const { return severityList.get(); }
    glimmerix::ui::Widget* getTimeList() const { return timeList.get(); }
    glimmerix::ui::TableLayoutWidget* getSeverityColumns() const { return severityColumns.get(); }
    glimmerix::ui::TableLayoutWidget* getTimeColumns() const { return timeColumns.get(); }
    glimmerix::ui::Widget* getSeverityHeader() const { return severityHeader.get(); }
    glimmerix::ui::Widget* getTimeHeader() const { return timeHeader.get(); }
    glimmerix::ui::Widget* getFilterFrame() const { return filterFrame.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TicketListPage() = default;

private:
    glimmerix::ui::TableLayoutWidget* createColumnSet();
    glimmerix::ui::Widget* buildContent();
    glimmerix::ui::Widget* buildList(glimmerix::ui::TableLayoutWidget* table, const Comparator& comparator,
                                     int mode);
    void fillList(glimmerix::ui::TableLayoutWidget* table, const Comparator& comparator);
    void buildHeaderRow(glimmerix::ui::Widget* external, int mode);
    void buildTicketRow(glimmerix::ui::TableLayoutWidget* table, const GroupedTicketList& group);
    static void showIf(glimmerix::ui::Widget* widget, bool shown);

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> severityList;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> timeList;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> severityColumns;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> timeColumns;
    std::vector<glimmerix::ui::RefPtr<TicketRowEntryWidget>> rows;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> severityHeader;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> timeHeader;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> filterFrame;
    glimmerix::ui::Action filterAction;
    glimmerix::ui::Action sortAction;
    int sortMode = 0;
};

// The events window's page factory: the list when a ticket is listed, else the message page
// "T_TICKETPAGE_NOTICKETS".
struct TicketListPageFactory {
    window::PageView* operator()(const window::Tab& tab, window::PageContext context) const;
};

} // namespace vhui
