/*
 * Keeps the one installed hook object, null until set, so callers must check for null.
 */
#include "content/townsfolk/TownEventEffects.h"

namespace varnholt {

namespace {
TownEventEffects* installed = nullptr;
} // namespace

void setTownEventEffects(TownEventEffects* effects)
{
    installed = effects;
}

TownEventEffects* getTownEventEffects()
{
    return installed;
}

} // namespace varnholt
