/*
 * Keeps the installed effect maker and the raid building classes in function-local statics, which
 * are built on first use, so a setter may safely run even during the start-up of other static
 * objects.
 */
#include "content/townsfolk/RaidFx.h"

namespace varnholt {

namespace {

RaidFxMaker& maker()
{
    static RaidFxMaker instance;
    return instance;
}

RaidBuildingClasses& classes()
{
    static RaidBuildingClasses instance;
    return instance;
}

} // namespace

void setRaidFxMaker(RaidFxMaker newMaker)
{
    maker() = std::move(newMaker);
}

RaidFx* makeRaidFx(RaidAction* raid)
{
    return maker() ? maker()(raid) : nullptr;
}

void setRaidBuildingClasses(const RaidBuildingClasses& newClasses)
{
    classes() = newClasses;
}

const RaidBuildingClasses& getRaidBuildingClasses()
{
    return classes();
}

} // namespace varnholt
