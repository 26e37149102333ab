// The HUD's list of notifications, one per ticket object with a count of its entries. Higher
// severities stand above lower ones and a new notification goes above the older ones of its type.
// A new notification slides out after a delay with its ticket's sound; one whose count falls to 0
// leaves at once when resting, or after its slide (checked every 0.2 s). Rows beyond the maximum
// height are collapsed and clipped, with an edge sprite at the bottom. What clicking a
// notification does is chosen once, when it is made. The rows of notifications that left are
// reused for the next ones, so a burst of tickets builds few widgets.
#pragma once

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Sprite.h"
#include "game/instance/TicketCenter.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/Widget.h"
#include "ui/hud/notifications/NotificationWidget.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace vhui {

struct NotificationData {
    std::string icon;
    // A text id, resolved by the text widget.
    std::string title;
    cocos2d::Color4B colour;
};

class NotificationDisplayAreaWidget : public glimmerix::ui::Widget,
                                      public glimmerix::ui::IOnActionProperty,
                                      public glimmerix::ui::IGapProperty {
public:
    struct Entry {
        std::shared_ptr<game::TicketInfo> ticket;
        glimmerix::ui::RefPtr<NotificationWidget> widget;
    };

    static constexpr const char* CloseScheduleKey = "notifications_to_close";
    static constexpr float ClosePeriod = 0.2f;
    // Rows of notifications that left are kept, up to this many, for the next tickets.
    static constexpr std::size_t SpareRowLimit = 256;

    // The game whose ticket centre, research and root UI the notifications' actions use.
    static NotificationDisplayAreaWidget* create(game::GameInstance* game)
    {
        return Widget::create<NotificationDisplayAreaWidget>(game);
    }

    // A link's menu and its ids: "ingame/cat_quests/quest_id" gives "ingame" and
    // {"cat_quests", "quest_id"}; at most three ids are taken.
    static void parseLink(const std::string& link, std::string& menu, std::deque<std::string>& ids);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    // A click that a row under the pointer declined because it went down on another row: that row
    // acts when it is still listed (it moved); a row that left takes its click with it.
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    void addNotification(const game::TicketEntry& entry, const NotificationData& data, bool animate,
                         float delay);
    void removeNotification(const std::shared_ptr<game::TicketInfo>& ticket);
    void collapseAll();
    // Holds every notification, those added later too, while something covers the map (see
    // NotificationWidget::setHeld); releasing lets the waiting ones slide out.
    void setHeld(bool held);
    bool isHeld() const { return held; }
    void setMaxHeight(float height);

    std::vector<Entry>::iterator findEntry(const std::shared_ptr<game::TicketInfo>& ticket);
    glimmerix::ui::ActionHandler makeAction(const game::TicketEntry& entry);

    // Slides the widget out with its ticket's sound (or its type's alert) unless it was collapsed
    // meanwhile.
    void showNotification(const std::shared_ptr<game::TicketInfo>& ticket, NotificationWidget* widget);
    void closePending(float dt = 0.0f);

    const std::vector<Entry>& getEntries() const { return entries; }
    std::size_t getPendingCloseCount() const { return pendingClose.size(); }
    std::size_t getSpareRowCount() const { return spareRows.size(); }
    bool isHeightLimited() const { return heightLimited; }
    float getMaxHeight() const { return maxHeight; }
    glimmerix::ui::ListViewWidget* getListView() const { return listView.get(); }
    cocos2d::Sprite* getBottomEdge() const { return bottomEdge.get(); }
    cocos2d::ClippingRectangleNode* getClipNode() const { return clipNode.get(); }

protected:
    friend class glimmerix::ui::Widget;
    explicit NotificationDisplayAreaWidget(game::GameInstance* owner) : game(owner) {}
    ~NotificationDisplayAreaWidget() override;

    void onPropertyChanged(glimmerix::ui::IGapProperty*, const float*) override { invalidateLayout(); }

private:
    void removeRow(NotificationWidget* widget);
    // A spare row when there is one, else a new one; its notification is the frame's content.
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> takeRow();

    game::GameInstance* game = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> container;
    glimmerix::ui::RefPtr<glimmerix::ui::ListViewWidget> listView;
    std::vector<Entry> entries;
    // Notifications whose count reached 0 during their slide, by ticket object.
    std::map<const game::TicketInfo*, Entry> pendingClose;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget>> spareRows;
    glimmerix::ui::RefPtr<cocos2d::ClippingRectangleNode> clipNode;
    glimmerix::ui::RefPtr<cocos2d::Sprite> bottomEdge;
    bool heightLimited = false;
    bool held = false;
    float maxHeight = 0.0f;
};

} // namespace vhui
