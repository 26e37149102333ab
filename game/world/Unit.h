// A unit walking on the map: a townie, an animal, a bandit, the merchant. Units are map objects
// of footprint 1 x 1 named "unit"; the tile map keeps them in its unit list.
#pragma once

#include "game/world/MapObject.h"
#include "game/world/Path.h"

namespace game::map {

class UnitClass;

class Unit : public MapObject {
public:
    Unit() : MapObject("unit", 1, 1) {}

    // The current job; null for a jobless unit.
    UnitClass* getJob() const { return m_job; }
    void setJob(UnitClass* job) { m_job = job; }
    // The last path to a goods source a pick-up task took. The path finder tries it first for
    // this unit's searches and the map empties it whenever its paths may have become invalid.
    // Read and changed only under the map mutex.
    Path& getRememberedPath() { return m_rememberedPath; }

private:
    UnitClass* m_job = nullptr;
    Path m_rememberedPath;
};

} // namespace game::map
