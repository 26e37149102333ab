/*
 * Reserves a footprint for a target class until something fitting replaces it. Like a construction
 * site, the placeholder is a plain Building carrying the target's material slots, and
 * ConstructionSite::getTargetClass reads the target from them. That target decides the borders,
 * the build menu opened by a tap and what may replace the placeholder. Save data has the same
 * format as a construction site's, so a change in writeSiteData or readSiteData affects both.
 */
#include "content/buildings/ConstructionSitePlaceholder.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/buildings/ConstructionSite.h"
#include "game/instance/IGameUi.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/GameExceptions.h"

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlotInfo;

ConstructionSitePlaceholder::ConstructionSitePlaceholder()
    : BuildingClass("construction_placeholder", 0, 0, 0)
{
    setNameTextId("T_GAME_BUILDING_CONSTRUCTIONSITE");
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
}

Building* ConstructionSitePlaceholder::createSiteFor(game::GameInstance* game, BuildingClass* target,
                                                     const std::string& name)
{
    // The slots are the sole record of the target, so a class without construction slots cannot
    // have a placeholder.
    if (!target || target->getConstructionSlots().empty()) {
        return nullptr;
    }
    // Named as createBuilding names a building: after its class when no name is given.
    auto* placeholder = new Building(game, name.empty() ? getId() : name, this);
    if (!placeholder->getMap()) {
        // The class itself is 0 by 0; the reserved area comes from the target and is set while the
        // placeholder is off the map.
        placeholder->setFootprint(target->getWidth(), target->getHeight());
    }
    addConstructionSlots(placeholder, target);
    return placeholder;
}

void ConstructionSitePlaceholder::addConstructionSlots(Building* placeholder, BuildingClass* target)
{
    // Loading does not come through here: readSiteData appends the slots itself for a class that
    // is not a ConstructionSite. Any extra work added here or in an override would be missing
    // after a load.
    for (const ResourceSlotInfo& definition : target->getConstructionSlots()) {
        placeholder->appendResourceSlot(placeholder->getGame(), &definition);
    }
}

std::map<game::map::Coordinate, game::map::TileBorder>
ConstructionSitePlaceholder::getPlacementBorders(Building* building, game::map::TileMap* map, int x,
                                                 int y) const
{
    if (BuildingClass* target = ConstructionSite::getTargetClass(building)) {
        return target->getPlacementBorders(building, map, x, y);
    }
    return BuildingClass::getPlacementBorders(building, map, x, y);
}

bool ConstructionSitePlaceholder::canBeReplacedBy(Building* placeholder, Building* other) const
{
    // A site's own class says nothing about what it will become, so its target is compared
    // instead. A site for the placeholder's class, or for one that isA accepts as such, may take
    // the place.
    if (dynamic_cast<const ConstructionSite*>(other->getBuildingClass())) {
        // Only the site's first construction slot tells its target.
        for (const game::map::ResourceSlot* slot : other->getResourceSlots()) {
            if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial)) {
                const BuildingClass* owner = slot->getDefinition()->owner;
                const BuildingClass* target = ConstructionSite::getTargetClass(placeholder);
                if (owner && target && owner->isA(target)) {
                    return true;
                }
                // Stopping at the first material slot matches getTargetClass; an owner that does
                // not fit falls through to the class check below.
                break;
            }
        }
    }
    return canBeReplacedBy(placeholder, other->getBuildingClass());
}

bool ConstructionSitePlaceholder::canBeReplacedBy(Building* placeholder, const BuildingClass* newClass) const
{
    const BuildingClass* target = ConstructionSite::getTargetClass(placeholder);
    // The direction matters: the newcomer must be a kind of the target. A placeholder for an
    // upgrade does not accept a class that isA rejects. With either class missing the answer is
    // no.
    return newClass && target && newClass->isA(target);
}

void ConstructionSitePlaceholder::onConstructed(Building* placeholder, game::map::TileMap* map, int x, int y)
{
    removeAnimalsOnFootprint(placeholder, map);
}

void ConstructionSitePlaceholder::onDemolished(Building* placeholder, game::map::TileMap* map, int x, int y,
                                               const std::string& cause)
{
    // No refund is made here, unlike for a construction site: this class has no code that puts
    // goods into the slots.
    onDestroyedByUser(placeholder, map);
}

bool ConstructionSitePlaceholder::onTapped(Building* placeholder, game::IGameUi* ui)
{
    const BuildingClass* target = ConstructionSite::getTargetClass(placeholder);
    if (!target || !ui) {
        // False reports the tap as not handled; that happens without a target or without a user
        // interface.
        return false;
    }
    ui->openBuildMenuFor(target, vhui::window::BuildRequest());
    return true;
}

void ConstructionSitePlaceholder::save(Building* placeholder, game::DataChunk& chunk,
                                       game::map::TileMapSerializingContext& context)
{
    ConstructionSite::writeSiteData(placeholder, chunk);
}

void ConstructionSitePlaceholder::load(Building* placeholder, game::DataChunk& chunk,
                                       game::map::TileMapDeSerializingContext& context)
{
    std::string error;
    // A placeholder being read is not on its map yet: the context knows the game.
    game::GameInstance* game = context.getGame() ? context.getGame() : placeholder->getGame();
    // The reader reports trouble through its result and the message, and this turns it into the
    // same exception that a construction site throws.
    if (!ConstructionSite::readSiteData(placeholder, chunk, game, &error)) {
        throw SiteDataException(error);
    }
}

game::drawables::IDrawable* ConstructionSitePlaceholder::createDrawable(Building* building)
{
    return createBuildingDrawable("ConstructionSitePlaceholderDrawable", building);
}

} // namespace varnholt
