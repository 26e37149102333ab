// What the fire and the plague ask of the presentation: the effect node over a burning or plagued
// building, and the destruction cloud of a collapse. The model links no drawing code; the map
// presentation installs the hooks, and without them nothing is shown.
#pragma once

namespace game::map {
class Building;
}

namespace varnholt {

class FireAction;
class PlagueAction;

class TownEventEffects {
public:
    virtual ~TownEventEffects() = default;
    // The flames and smoke of the fire over its building; a handle that the action keeps and
    // hands back, null when nothing is shown.
    virtual void* createFireEffect(FireAction* fire) = 0;
    // The fire entered a state: state 5 takes every flame away.
    virtual void setFireState(void* effect, int state) = 0;
    virtual void releaseFireEffect(void* effect) = 0;
    // The clouds over a plagued residence.
    virtual void* createPlagueEffect(PlagueAction* plague) = 0;
    virtual void releasePlagueEffect(void* effect) = 0;
    virtual void playDestructionCloud(game::map::Building* building) = 0;
};

// Installs the hooks (not owned); null removes them.
void setTownEventEffects(TownEventEffects* effects);
TownEventEffects* getTownEventEffects();

} // namespace varnholt
