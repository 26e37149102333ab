// The notification area bound to the running game: it listens to the ticket centre, shows the
// tickets that carry the notification flag and whose type the game's ticket filters let through
// ("tickets.show.info" ... "tickets.show.fatals", shown when missing), and hands each to the list
// with its icon, title and colour.
#pragma once

#include "game/instance/TicketCenter.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/hud/notifications/NotificationDisplayAreaWidget.h"

#include <map>

namespace game {
class GameInstance;
}

namespace vhui {

class MainNotificationDisplayAreaWidget : public glimmerix::ui::ContentWidget,
                                          public glimmerix::ui::IOnActionProperty,
                                          public game::TicketListener {
public:
    static constexpr float Gap = 6.0f;
    static constexpr float MaxHeight = 532.0f;
    static constexpr float SlideDelay = 0.6f;

    // The filter property of a ticket type 0 to 4; empty for any other.
    static const char* filterProperty(int type);

    // Registers with the game's ticket centre; `defaultAction` runs for notifications without a
    // target of their own.
    static MainNotificationDisplayAreaWidget* create(game::GameInstance* game,
                                                     glimmerix::ui::ActionHandler defaultAction = {})
    {
        return Widget::create<MainNotificationDisplayAreaWidget>(game, std::move(defaultAction));
    }

    void build() override;

    // After the events page stored the new value under the type's property.
    void setFilter(int type, bool shown);
    void addTicket(const game::TicketEntry& entry, bool animate);

    void onTicketPosted(game::GameInstance* owner, const game::TicketEntry& entry) override;
    void onTicketRemoved(game::GameInstance* owner, const game::TicketEntry& entry) override;

    NotificationDisplayAreaWidget* getArea() const { return area.get(); }

protected:
    friend class glimmerix::ui::Widget;
    MainNotificationDisplayAreaWidget(game::GameInstance* game, glimmerix::ui::ActionHandler defaultAction);
    ~MainNotificationDisplayAreaWidget() override;

private:
    bool isShown(int type);

    game::GameInstance* game = nullptr;
    glimmerix::ui::RefPtr<NotificationDisplayAreaWidget> area;
    std::map<int, bool> filters;
};

} // namespace vhui
