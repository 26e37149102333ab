/*
 * Gives an animal unit its skin and, when asked, one new walk or pause drawn with the shared
 * generator; the kind byte is only stored and saved here and has no part in that choice.
 */
#include "content/townsfolk/AnimalController.h"

#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/TaskCandidates.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/world/RandomSource.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

AnimalController::AnimalController() : AnimalController(TypeName, KindWild) {}

AnimalController::AnimalController(std::string serialTypeName, std::uint8_t kind)
    : UnitController(std::move(serialTypeName)), m_kind(kind)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

bool AnimalController::isAnimal(const game::map::Unit* unit)
{
    return unit && dynamic_cast<const AnimalController*>(unit->getController()) != nullptr;
}

game::map::UnitTask* AnimalController::chooseTask(game::map::Unit* unit)
{
    const double u = static_cast<double>(game::map::nextRandomUInt32());
    game::map::UnitTask* task = nullptr;
    // The cast cuts the scaled draw to a whole number: 2147483647 still gives 0 and so a pause,
    // 2147483648 gives 1 and so a walk.
    if (static_cast<int>(2.0 * u / 4294967295.0) != 0) {
        task = new CruiseTask(unit, 5, 4);
    } else {
        const double u2 = static_cast<double>(game::map::nextRandomUInt32());
        // The divisor is negative, so the product runs from 0 down to -5 and the subtraction
        // lengthens the pause. A draw of 2147483648 gives about -2.5, cut towards zero to -2, and
        // so 6.
        task = new IdleTask(unit, 4.0f - static_cast<float>(static_cast<int>(u2 / -4294967295.0 * 5.0)));
    }
    TaskCandidates candidates{{1.0f, task}};
    return takeWeightedCandidate(candidates);
}

void AnimalController::write(game::map::Unit* unit, game::DataChunk& chunk,
                             game::map::TileMapSerializingContext& context)
{
    UnitController::write(unit, chunk, context);
    chunk.write8(m_kind);
}

void AnimalController::read(game::map::Unit* unit, game::DataChunk& chunk,
                            game::map::TileMapDeSerializingContext& context)
{
    // Must mirror write: the base record first, then the kind byte.
    UnitController::read(unit, chunk, context);
    chunk.read8(m_kind);
}

} // namespace varnholt
