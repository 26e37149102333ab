#include "game/world/DrawableHooks.h"

#include <atomic>

namespace game::map {

namespace {
std::atomic<DrawableHooks*> installedHooks{nullptr};
}

void setDrawableHooks(DrawableHooks* hooks)
{
    installedHooks.store(hooks);
}

DrawableHooks* getDrawableHooks()
{
    return installedHooks.load();
}

} // namespace game::map
