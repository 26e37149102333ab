/*
 * Carries goods into a slot through the inherited pick-up phases and then settles the need they
 * were fetched for. setNeed has to supply that need, because the constructors leave its name empty
 * and its amount zero. Both ends of the errand pass it to the game's economy: a delivery through
 * consume, a failure through satisfyNeed. It is saved behind the base record, so a loaded errand
 * still knows what it serves.
 */
#include "content/townsfolk/PickUpAndConsumeTask.h"

#include "game/eco/Economy.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

namespace {
// The phase in which the goods have been delivered.
constexpr int DeliveredPhase = 10;
} // namespace

PickUpAndConsumeTask::PickUpAndConsumeTask() : PickUpTask(TypeName) {}

PickUpAndConsumeTask::PickUpAndConsumeTask(game::map::Unit* unit, const game::eco::ResourceAmount& goods,
                                           game::map::ResourceSlot* target, std::uint32_t flags)
    : PickUpTask(TypeName, unit, goods, target, flags, 0.0f)
{
}

void PickUpAndConsumeTask::setNeed(const std::string& name, float amount)
{
    m_needName = name;
    m_needAmount = amount;
}

void PickUpAndConsumeTask::onFinished()
{
    // Finishing in any other phase leaves the ticket, the slot and the need untouched.
    if (m_phase != DeliveredPhase) {
        return;
    }
    game::map::Unit* unit = getUnit();
    game::GameInstance* game = unit->getGame();
    if (const game::TicketEntry* entry = game ? findMissingTicketEntry() : nullptr) {
        // A copy keeps the argument valid even if the removal destroys the entry the pointer
        // refers to.
        const game::TicketEntry copy = *entry;
        game->getTicketCenter()->removeEntry(copy);
    }
    unit->changeState(game::map::Unit::StateHiddenWait, 5.0f);
    game::map::ResourceSlot* target = getTarget();
    if (target && target->getBuilding()) {
        // The goods are used up; the stock tells its listeners when the rounded-up amount changes.
        target->getStock()->setClamped(0.0f);
        if (game && game->getEconomy()) {
            game->getEconomy()->consume(unit, target->getBuilding(), m_needName, m_needAmount);
        }
    }
}

void PickUpAndConsumeTask::onEnd()
{
    game::map::Unit* unit = getUnit();
    unit->changeState(game::map::Unit::StateComplaining, 5.0f);
    game::map::ResourceSlot* target = getTarget();
    game::GameInstance* game = unit->getGame();
    if (target && target->getBuilding() && game && game->getEconomy()) {
        // Water passes on its stored amount and every other need passes 0: with 3 stored, "water"
        // reports 3 and "bread" reports 0.
        game->getEconomy()->satisfyNeed(unit, m_needName, m_needName == "water" ? m_needAmount : 0.0f);
    }
}

void PickUpAndConsumeTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    PickUpTask::write(chunk, context);
    chunk.writeString(m_needName);
    chunk.write32(m_needAmount);
}

void PickUpAndConsumeTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    // Reads in the order of write, base record first; another order would take the wrong bytes for
    // the name.
    PickUpTask::read(chunk, context);
    m_needName = chunk.readString();
    game::eco::readSavedFloat(chunk, m_needAmount, -game::eco::MaxSavedAmount, game::eco::MaxSavedAmount);
}

} // namespace varnholt
