/*
 * Keeps a fatigue value and a work flag for each townie and uses them to decide whether work is
 * offered. Update moves fatigue while the unit has a task, but leaves the flag alone; the flag is
 * set at game start, by the building hook and on loading, and is reconsidered when task candidates
 * are gathered. That step comes before the base class gathers, so a gatherWorkTasks call made from
 * there sees the fresh flag. Both values are saved after the base record, together with the needs
 * and the illness.
 */
#include "content/townsfolk/TownieController.h"

#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>

namespace varnholt {

TownieController::TownieController() : BasicTownieController(TypeName)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

void TownieController::onGameStarted(game::map::Unit* unit)
{
    BasicTownieController::onGameStarted(unit);
    // A draw of 0.6 gives fatigue 0.45 and a willing start; a draw of 0.8 gives 0.6 and an
    // unwilling one.
    fatigue = 0.75f * static_cast<float>(drawProbability());
    willingToWork = fatigue < 0.5f;
}

void TownieController::onBuildingHook(game::map::Unit* unit)
{
    BasicTownieController::onBuildingHook(unit);
    willingToWork = true;
    // The smaller factor keeps the fatigue low to match the flag: a draw of 0.8 gives 0.2, far
    // from the 0.5 above which willingness can be lost.
    fatigue = 0.25f * static_cast<float>(drawProbability());
}

void TownieController::update(game::map::Unit* unit, float dt)
{
    BasicTownieController::update(unit, dt);
    game::map::UnitTask* task = unit ? unit->getCurrentTask() : nullptr;
    if (!task || !unit->getMap()) {
        return;
    }
    const float priority = task->getPriority();
    game::GameInstance* game = unit->getGame();
    const char* name = priority > 0.0f ? "mod_effort" : "mod_rest";
    const float factor = game && game->getModifiers() ? game->getModifiers()->getValue(name) : 1.0f;
    // The sign of the priority sets the direction, and zero changes nothing. With priority 1 and
    // factor 1, updates whose dt adds up to 300 raise fatigue by 1.
    fatigue = std::clamp(fatigue + factor * priority * dt / 300.0f, -1.0f, 2.0f);
}

void TownieController::write(game::map::Unit* unit, game::DataChunk& chunk,
                             game::map::TileMapSerializingContext& context)
{
    // Must come before the needs are written below, so that the saved values are those after the
    // flush.
    flushNeeds(unit);
    BasicTownieController::write(unit, chunk, context);
    // The read takes these fields back in the same order and widths; a change on one side alone
    // would shift the fields behind it.
    chunk.write32(fatigue);
    chunk.write8(static_cast<std::uint8_t>(willingToWork ? 1 : 0));
    chunk.write32(tavernNeed);
    chunk.write32(entertainmentNeed);
    chunk.write32(religionNeed);
    chunk.write32(homeNeed);
    writeIllness(chunk);
}

void TownieController::read(game::map::Unit* unit, game::DataChunk& chunk,
                            game::map::TileMapDeSerializingContext& context)
{
    BasicTownieController::read(unit, chunk, context);
    game::eco::readSavedFloat(chunk, fatigue, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    std::uint8_t willing = 1;
    chunk.read8(willing);
    willingToWork = willing != 0;
    game::eco::readSavedFloat(chunk, tavernNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, entertainmentNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, religionNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, homeNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    readIllness(chunk, context.getVersion());
}

bool TownieController::mayLeaveTown(game::map::Unit* unit)
{
    return unit && unit->getMap() && unit->getMap()->countWorkers() > 2;
}

void TownieController::updateWillingness()
{
    // Fatigue 0.7 gives d = 0.3, and a willing townie stops when the draw exceeds 0.6. Fatigue 0.2
    // gives d = 0.8, and an unwilling one resumes when the draw is below 0.6. At exactly 0.5
    // neither branch can switch.
    const float d = std::clamp(1.0f - fatigue, 0.0f, 1.0f);
    if (willingToWork) {
        if (d < 0.5f && drawProbability() > 2.0 * d) {
            willingToWork = false;
        }
    } else if (d > 0.5f && 2.0 * (d - 0.5f) > drawProbability()) {
        willingToWork = true;
    }
}

TaskCandidates TownieController::gatherTaskCandidates(game::map::Unit* unit, float workWeight,
                                                      float leisureWeight)
{
    // This may make a new draw on each call, so how often candidates are gathered affects how soon
    // the willingness changes.
    updateWillingness();
    return BasicTownieController::gatherTaskCandidates(unit, workWeight, leisureWeight);
}

TaskCandidates TownieController::gatherWorkTasks(game::map::Unit* unit, float workWeight, float leisureWeight)
{
    if (!willingToWork) {
        return {};
    }
    return BasicTownieController::gatherWorkTasks(unit, workWeight, leisureWeight);
}

} // namespace varnholt
