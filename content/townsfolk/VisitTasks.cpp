/*
 * Supplies the townsfolk's two building visits; the home visit adds only its type name to the
 * inherited behaviour. The decoration visit also picks a random chatter sound on arrival, first
 * from the presentation's sound list by the unit's appearance, then from fixed names by its
 * controller's type.
 */
#include "content/townsfolk/VisitTasks.h"

#include "content/townsfolk/TaskCandidates.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

namespace varnholt {

VisitHomeTask::VisitHomeTask() : VisitBuildingTask(TypeName) {}

VisitHomeTask::VisitHomeTask(game::map::Unit* unit, game::map::Building* home)
    : VisitBuildingTask(TypeName, unit, home)
{
}

VisitDecorationObjectTask::VisitDecorationObjectTask() : VisitBuildingTask(TypeName) {}

VisitDecorationObjectTask::VisitDecorationObjectTask(game::map::Unit* unit, game::map::Building* decoration)
    : VisitBuildingTask(TypeName, unit, decoration)
{
}

void VisitDecorationObjectTask::onArrived(game::map::Building* building, game::map::VisitorSlot* slot)
{
    game::map::Unit* unit = getUnit();
    std::vector<std::string> sounds;
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        sounds = presentation->getSoundNamesWithPrefix("sounds/townies/chatter/" + unit->getAppearance() +
                                                       "/visiting_deco");
    }
    // Reached with an empty list when no presentation is installed or no name has the prefix. A
    // controller of another type adds nothing, and the visit stays silent.
    if (sounds.empty() && unit->getController()) {
        const std::string& kind = unit->getController()->getSerialTypeName();
        const bool female = kind == "female";
        if (female || kind == "townie") {
            const int count = female ? 5 : 7;
            for (int i = 1; i <= count; ++i) {
                // The names end in 0 and one digit, such as "sfx_chatter_townie_deco_07", so this
                // pattern fits counts up to 9.
                sounds.push_back((female ? "sfx_chatter_female_0_deco_0" : "sfx_chatter_townie_deco_0") +
                                 std::to_string(i));
            }
        }
    }
    // Keeps drawIndex from being asked for an index into an empty list.
    if (!sounds.empty()) {
        playSoundAt(unit, sounds[drawIndex(sounds.size())]);
    }
    // Set whether or not a sound was played, since this state carries the waiting time of the
    // visit.
    unit->changeState(m_hidden ? game::map::Unit::StateHiddenWait : game::map::Unit::StateVisibleWait,
                      m_workTime);
}

} // namespace varnholt
