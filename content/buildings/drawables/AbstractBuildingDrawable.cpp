/*
 * Watches the carpenter's slot and triggers the repair effect and sound from its visitor's state
 * timer. Nothing is remembered between frames.
 */
#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include "audio/AudioController.h"
#include "game/drawables/BuildingEffects.h"
#include "game/world/Building.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <cmath>

namespace game::drawables {

void AbstractBuildingDrawable::update(float dt)
{
    if (!building) {
        return;
    }
    for (const map::VisitorSlot* slot : building->getVisitorSlots()) {
        if (!slot->getDefinition() || slot->getDefinition()->name != "carpenter") {
            continue;
        }
        const map::Unit* visitor = slot->getVisitor();
        const int state = visitor ? visitor->getState() : map::Unit::StateIdle;
        if (state < map::Unit::StateVisibleWork || state > map::Unit::StateHiddenAction) {
            return;
        }
        const float t = visitor->getStateTimer();
        // Adding dt gives back the timer's value before this frame. From 4.01 to 3.99 the halves
        // truncate to 2 and 1, so the effect plays; from 3.99 to 3.97 both give 1.
        if (std::trunc(t * 0.5f) != std::trunc((t + dt) * 0.5f)) {
            util::playRepairEffect(building);
            audio::AudioController::getInstance().playObjectSoundAt("sfx_buildings_carpenter", building);
        }
        return;
    }
}

} // namespace game::drawables
