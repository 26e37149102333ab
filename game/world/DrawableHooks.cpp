/*
 * Keeps the one installed hooks pointer and supplies the empty default answers for hooks that an
 * implementation does not override.
 */
#include "game/world/DrawableHooks.h"

#include "game/world/UnitAttributes.h"

#include <atomic>

namespace game::map {

namespace {
// Atomic, so installing and fetching may happen on different threads; the object behind the
// pointer must outlive its use.
std::atomic<DrawableHooks*> installedHooks{nullptr};
}

void setDrawableHooks(DrawableHooks* hooks)
{
    installedHooks.store(hooks);
}

drawables::IDrawable* DrawableHooks::createUnitDrawable(Unit* unit)
{
    return nullptr;
}

std::string DrawableHooks::createAppearanceKey(const drawables::UnitSkin* skin,
                                               const UnitAttributes& attributes)
{
    return {};
}

UnitAttributes DrawableHooks::getSkinDefaults(const drawables::UnitSkin* skin)
{
    return {};
}

DrawableHooks* getDrawableHooks()
{
    return installedHooks.load();
}

} // namespace game::map
