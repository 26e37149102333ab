// The view of the map objects that one kind of notification concerns: one entry per affected
// object of every posted entry of the ticket, each showing the ticket's icon and title (the
// counter tells them apart). It follows the ticket centre: entries of the same ticket posted while
// it is open are added, withdrawn ones removed, and the view closes when none is left or when one
// of its objects is released. Senders that are not map objects get no entry.
#pragma once

#include "game/instance/TicketCenter.h"
#include "scenes/mapscene/modes/BaseMapViewMode.h"

#include <memory>
#include <string>
#include <vector>

namespace game::map {
class MapObject;
}

namespace game::scenes::mapscene {

class TicketAffectedViewMode : public BaseMapViewMode, public game::TicketListener {
public:
    static constexpr const char* WidgetId = "ticket_view_mode";
    static constexpr const char* ContextMenuText = "T_ACTIONS_OPEN_CONTEXTMENU";
    static constexpr int TitleStyle = 9;

    struct Record {
        game::TicketEntry entry;
        std::vector<game::map::MapObject*> objects;
    };

    // Null without a layer.
    static TicketAffectedViewMode* create(MapScene* scene, TileMapLayer* layer,
                                          const std::vector<game::TicketEntry>& entries,
                                          std::shared_ptr<game::TicketInfo> ticket);
    // The posted entries of the ticket, in posting order.
    static std::vector<game::TicketEntry> entriesOf(game::GameInstance* game,
                                                    const std::shared_ptr<game::TicketInfo>& ticket);

    void build() override;
    void fillSelection() override;
    void onEntrySelected(int index) override;
    void onCovered() override;
    void onUncovered() override;
    void onHide() override;
    void onHidden() override;

    // game::TicketListener
    void onTicketPosted(game::GameInstance* owner, const game::TicketEntry& entry) override;
    void onTicketRemoved(game::GameInstance* owner, const game::TicketEntry& entry) override;
    // game::map::TileMapListener
    void onObjectReleased(game::map::MapObject* object) override;

    game::map::MapObject* objectAtIndex(int index) const;
    void openContextMenu(game::map::MapObject* object);

    const std::vector<Record>& getRecords() const { return records; }
    game::map::MapObject* getCurrentObject() const { return currentObject; }
    const glimmerix::ui::Action& getContextMenuAction() const { return contextMenuAction; }
    // The labels of the strip's entries, in order.
    std::vector<std::string> getLabels() const;

protected:
    friend class glimmerix::ui::Widget;
    TicketAffectedViewMode();
    ~TicketAffectedViewMode() override;

private:
    glimmerix::ui::Widget* createItem();
    void addItems(Record& record);
    void leaveTicketCentre();

    std::vector<Record> records;
    game::map::MapObject* currentObject = nullptr;
    glimmerix::ui::Action contextMenuAction;
    std::shared_ptr<game::TicketInfo> ticket;
    game::TicketCenter* listenedCentre = nullptr;
};

} // namespace game::scenes::mapscene
