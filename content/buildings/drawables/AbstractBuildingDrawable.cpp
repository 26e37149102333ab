#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include "game/world/Building.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "scenes/audio/AudioController.h"

#include <cmath>

namespace game::drawables {

void AbstractBuildingDrawable::update(float dt)
{
    if (!building) {
        return;
    }
    bool repairing = false;
    for (const map::VisitorSlot* slot : building->getVisitorSlots()) {
        if (!slot->getDefinition() || slot->getDefinition()->name != "carpenter") {
            continue;
        }
        const map::Unit* visitor = slot->getVisitor();
        const int state = visitor ? visitor->getState() : 0;
        repairing = state >= map::Unit::StateVisibleWork && state <= map::Unit::StateHiddenAction;
        break;
    }
    if (!repairing) {
        m_repairTime = 0.0f;
        return;
    }
    const float before = m_repairTime;
    m_repairTime += dt;
    if (std::trunc(before * 0.5f) != std::trunc(m_repairTime * 0.5f)) {
        audio::AudioController::getInstance().playObjectSoundAt("sfx_buildings_carpenter", building);
    }
}

} // namespace game::drawables
