/*
 * Keeps a list of records, each a ticket entry with the map objects it yielded, in step with the
 * items of the selection strip. create() copies the entries and subscribes to the ticket centre,
 * fillSelection() resolves them into objects and items, and the ticket callbacks then add or
 * remove whole records. The strip knows only a flat index, which objectAtIndex() maps back to a
 * record's object, so records and items must keep the same order. Object pointers are borrowed:
 * they are forgotten on hide, and the release of a listed object closes the view.
 */
#include "scenes/mapscene/modes/TicketAffectedViewMode.h"

#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/WindowBaseWidget.h"

#include <new>

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

TicketAffectedViewMode::TicketAffectedViewMode()
{
    // Not independent: closing the view closes the context menu opened above it.
    setStateFlags(0);
}

TicketAffectedViewMode::~TicketAffectedViewMode()
{
    // The subscription lasts until destruction, not just until the view hides. This call also
    // covers the delete in create() when init() fails.
    leaveTicketCentre();
}

TicketAffectedViewMode* TicketAffectedViewMode::create(MapScene* scene, TileMapLayer* layer,
                                                       const std::vector<game::TicketEntry>& entries,
                                                       std::shared_ptr<game::TicketInfo> ticket)
{
    if (!layer) {
        return nullptr;
    }
    auto* mode = new (std::nothrow) TicketAffectedViewMode();
    if (!mode) {
        return nullptr;
    }
    mode->setMap(scene, layer);
    for (const game::TicketEntry& entry : entries) {
        // The object list starts empty; addItems() fills it later, when the strip exists to take
        // the items.
        mode->records.push_back(Record{entry, {}});
    }
    mode->ticket = std::move(ticket);
    game::map::TileMap* map = layer->getTileMap();
    game::GameInstance* game = map ? map->getGame() : nullptr;
    // Without a ticket, a game or a ticket centre the view is still created, but it does not
    // follow later postings and listenedCentre stays null.
    if (mode->ticket && game && game->getTicketCenter()) {
        mode->listenedCentre = game->getTicketCenter();
        mode->listenedCentre->addListener(mode);
    }
    if (!mode->init()) {
        delete mode;
        return nullptr;
    }
    mode->setId(WidgetId);
    mode->autorelease();
    return mode;
}

std::vector<game::TicketEntry>
TicketAffectedViewMode::entriesOf(game::GameInstance* game, const std::shared_ptr<game::TicketInfo>& ticket)
{
    std::vector<game::TicketEntry> out;
    if (!game || !game->getTicketCenter() || !ticket) {
        return out;
    }
    for (const game::TicketEntry& entry : game->getTicketCenter()->getEntries()) {
        // Shared pointers compare by identity, so another ticket object with equal contents does
        // not match.
        if (entry.ticket == ticket) {
            out.push_back(entry);
        }
    }
    return out;
}

void TicketAffectedViewMode::leaveTicketCentre()
{
    if (listenedCentre) {
        listenedCentre->removeListener(this);
        listenedCentre = nullptr;
    }
}

void TicketAffectedViewMode::build()
{
    // The base class goes first because groupSelection, used without a test below, is its member.
    BaseMapViewMode::build();
    contextMenuAction = glimmerix::ui::Action(glimmerix::ui::Command::Action);
    contextMenuAction.setText(ContextMenuText);
    // The handler reads currentObject when it is triggered, so one action serves whichever object
    // is selected then. onEntrySelected() decides whether it is offered.
    contextMenuAction.setHandler([this] { openContextMenu(currentObject); });
    groupSelection->setBrowseMode();
}

glimmerix::ui::Widget* TicketAffectedViewMode::createItem()
{
    if (!ticket) {
        return nullptr;
    }
    dk::WidgetBuilder<glimmerix::ui::ImageWidget> icon(dk::image = vhui::getTicketInfoIconName(ticket.get()),
                                                       dk::verticalAlignment = glimmerix::ui::AlignCentre);
    dk::WidgetBuilder<glimmerix::ui::TextWidget> title(dk::text = ticket->getTitle(),
                                                       dk::verticalAlignment = glimmerix::ui::AlignCentre);
    // Without the shared styles the title keeps the widget's default font.
    if (const vhui::TextStyles* styles = vhui::TextStyles::getInstance()) {
        title.widgetPtr()->setFontStyle(styles->getStyle(TitleStyle));
    }
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> row(dk::orientation = 1);
    row.widgetPtr()->addChild(icon.widgetPtr());
    row.widgetPtr()->addChild(title.widgetPtr());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(
        dk::margins = glimmerix::ui::Borders{6, 6, 6, 6}, dk::horizontalAlignment = glimmerix::ui::AlignFill,
        dk::verticalAlignment = glimmerix::ui::AlignFill, dk::content = row.widgetPtr());
    return frame.widgetPtr();
}

// Fills the record's objects and appends one strip item for each. Items already in the strip are
// not taken out first, so a record should pass through here only once.
void TicketAffectedViewMode::addItems(Record& record)
{
    record.objects.clear();
    game::map::TileMap* map = tileMapLayer ? tileMapLayer->getTileMap() : nullptr;
    game::GameInstance* game = map ? map->getGame() : nullptr;
    const std::string id = record.entry.getIdString();
    for (game::ITicketSender* sender : record.entry.getAffectedObjects(game)) {
        auto* object = dynamic_cast<game::map::MapObject*>(sender);
        if (!object) {
            continue;
        }
        // The item is made before the object is stored, so a failed item leaves no object without
        // a strip entry and the flat index stays aligned.
        glimmerix::ui::Widget* item = createItem();
        if (!item) {
            continue;
        }
        // The number is the object's position in the record, taken before it is stored, so skipped
        // senders leave no gaps. For id "17" with three senders of which the second is no map
        // object, the labels are 17_0 and 17_1. getLabels() and onTicketRemoved() rebuild the same
        // labels and must change along with this line.
        const std::string label = id + "_" + std::to_string(record.objects.size());
        record.objects.push_back(object);
        groupSelection->addItem(item, label);
    }
}

void TicketAffectedViewMode::fillSelection()
{
    if (!ticket) {
        return;
    }
    for (Record& record : records) {
        addItems(record);
    }
}

std::vector<std::string> TicketAffectedViewMode::getLabels() const
{
    std::vector<std::string> labels;
    for (const Record& record : records) {
        const std::string id = record.entry.getIdString();
        for (std::size_t n = 0; n < record.objects.size(); ++n) {
            labels.push_back(id + "_" + std::to_string(n));
        }
    }
    return labels;
}

// Walks the records, subtracting each one's size from the index. With records of 2 and 3 objects,
// index 3 passes the first record, becomes 1 and gives the second object of the second. Negative
// and too large indexes give null.
game::map::MapObject* TicketAffectedViewMode::objectAtIndex(int index) const
{
    if (index < 0) {
        return nullptr;
    }
    std::size_t left = static_cast<std::size_t>(index);
    for (const Record& record : records) {
        if (left < record.objects.size()) {
            return record.objects[left];
        }
        left -= record.objects.size();
    }
    return nullptr;
}

void TicketAffectedViewMode::onEntrySelected(int index)
{
    game::map::MapObject* object = objectAtIndex(index);
    // Selecting the current object again does nothing, so the map is not told to show it a second
    // time.
    if (!object || object == currentObject) {
        return;
    }
    currentObject = object;
    questions::showOnMap(tileMapLayer, object, true);
    // Taken away on every change and put back only for a building whose class has the context menu
    // flag, so it neither lingers from the last object nor appears twice.
    removeAction(contextMenuAction);
    auto* building = dynamic_cast<game::map::Building*>(object);
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    if (type && type->hasFlag(game::map::BuildingClass::UserContextMenu)) {
        addAction(contextMenuAction);
    }
}

void TicketAffectedViewMode::openContextMenu(game::map::MapObject* object)
{
    auto* building = dynamic_cast<game::map::Building*>(object);
    glimmerix::ui::UiStack* stack = mapScene ? mapScene->getUiStack() : nullptr;
    // A null object is covered as well, since dynamic_cast turns null into null; currentObject can
    // be null after its ticket entry was withdrawn.
    if (!building || !stack) {
        return;
    }
    if (vhui::window::WindowBaseWidget* window = vhui::window::createContextMenu(building, mapScene)) {
        stack->push(window);
    }
}

void TicketAffectedViewMode::onCovered()
{
    // The panel is hidden but kept, so the strip and its selection are still there when the view
    // is uncovered.
    if (selectionPanel) {
        selectionPanel->setVisibility(glimmerix::ui::Hidden);
    }
}

void TicketAffectedViewMode::onUncovered()
{
    BaseMapViewMode::onUncovered();
    if (selectionPanel) {
        selectionPanel->setVisibility(glimmerix::ui::Visible);
    }
}

void TicketAffectedViewMode::onTicketPosted(game::GameInstance*, const game::TicketEntry& entry)
{
    if (!ticket || entry.getTicket() != ticket || !groupSelection) {
        return;
    }
    // The new record goes to the end, as its items do in the strip, which keeps the flat index
    // valid for both.
    records.push_back(Record{entry, {}});
    addItems(records.back());
}

void TicketAffectedViewMode::onTicketRemoved(game::GameInstance*, const game::TicketEntry& entry)
{
    if (!ticket) {
        return;
    }
    const std::string id = entry.getIdString();
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->entry.getIdString() != id) {
            continue;
        }
        // Needed after the erase, which destroys the record and invalidates the iterator, to
        // rebuild the labels of the items to remove.
        const std::size_t count = it->objects.size();
        for (game::map::MapObject* object : it->objects) {
            if (object == currentObject) {
                // Also lets the same object be selected anew through another record; otherwise
                // onEntrySelected() would ignore it as unchanged.
                currentObject = nullptr;
            }
        }
        records.erase(it);
        if (groupSelection) {
            for (std::size_t n = 0; n < count; ++n) {
                groupSelection->removeItem(id + "_" + std::to_string(n));
            }
        }
        break;
    }
    // Tested after the loop, so it also holds when no record matched the withdrawn entry.
    if (records.empty()) {
        close();
    }
}

void TicketAffectedViewMode::onObjectReleased(game::map::MapObject* object)
{
    for (const Record& record : records) {
        for (game::map::MapObject* affected : record.objects) {
            if (affected == object) {
                currentObject = nullptr;
                // One released object ends the whole view, selected or not. Once onHide() has
                // emptied the object lists no further release matches, so the close is not
                // repeated.
                close();
                return;
            }
        }
    }
}

void TicketAffectedViewMode::onHide()
{
    // The objects may leave the map before the view has faded: forget them now.
    for (Record& record : records) {
        // Only the pointers go; the records and their ticket entries stay, so onTicketRemoved()
        // can still match them by id.
        record.objects.clear();
    }
    currentObject = nullptr;
    if (tileMapLayer) {
        tileMapLayer->setFollowedObject(nullptr);
    }
    BaseMapViewMode::onHide();
}

void TicketAffectedViewMode::onHidden()
{
    if (tileMapLayer) {
        // Repeated after the transition, which covers an object that came to be followed since
        // onHide().
        tileMapLayer->setFollowedObject(nullptr);
    }
    BaseMapViewMode::onHidden();
}

} // namespace game::scenes::mapscene
