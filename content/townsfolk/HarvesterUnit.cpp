/*
 * Adapts the general harvest job to townsfolk: it supplies the harvest trip, the animation name
 * and the test for who may work. The trip differs from its base only in which missing-source
 * ticket it lets through.
 */
#include "content/townsfolk/HarvesterUnit.h"

#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/BuildingTickets.h"
#include "game/world/Unit.h"

namespace varnholt {

std::shared_ptr<game::TicketInfo> VarnholtHarvesterTask::missingTicket()
{
    // The base decides whether something is missing; this override can only withdraw its ticket,
    // not make one.
    std::shared_ptr<game::TicketInfo> ticket = HarvesterTask::missingTicket();
    game::map::Unit* unit = getUnit();
    // Tickets are compared by pointer, which relies on getInstance returning the same object for
    // the same resource.
    if (!ticket || !unit || !unit->getWorkplace() || !unit->getMap() || !getGoods().resource ||
        ticket != game::map::BuildingRequiresResourceHarvestTicket::getInstance(getGoods().resource)) {
        return ticket;
    }
    game::GameInstance* game = unit->getGame();
    if (game && game->getTheme() && game->getTheme() == game::Theme::getById("winter")) {
        return nullptr;
    }
    return ticket;
}

HarvesterUnit::HarvesterUnit(const game::eco::ResourceAmount& harvest)
    : TownieUnitClassT<game::map::BasicHarvesterUnit>(harvest, DefaultWorkTime)
{
}

bool HarvesterUnit::accepts(game::map::Unit* unit)
{
    return unit && unit->getController();
}

std::string HarvesterUnit::getAnimationPrefix()
{
    // Without a resource the bare prefix remains, which avoids reading an id through null.
    return m_produced.resource ? "harvester_" + m_produced.resource->getId() : std::string("harvester_");
}

game::map::UnitTask* HarvesterUnit::makeHarvestTask(game::map::Unit* unit,
                                                    const game::eco::ResourceAmount& produced,
                                                    game::map::ResourceSlot* slot)
{
    return new VarnholtHarvesterTask(unit, produced, slot, m_workTime, m_sourceHidden);
}

} // namespace varnholt
