/*
 * Keeps a mutex-guarded table from drawable names to creator functions, which one side fills and
 * the building classes query by name.
 */
#include "content/buildings/BuildingDrawables.h"

#include <map>
#include <mutex>

namespace varnholt {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, BuildingDrawableCreator> creators;
};

Registry& registry()
{
    // Built on the first call, so registration also works from another file's static initializer.
    static Registry instance;
    return instance;
}

} // namespace

void registerBuildingDrawable(const std::string& name, BuildingDrawableCreator creator)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (creator) {
        r.creators[name] = std::move(creator);
    } else {
        r.creators.erase(name);
    }
}

game::drawables::IDrawable* createBuildingDrawable(const std::string& name, game::map::Building* building)
{
    BuildingDrawableCreator creator;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.creators.find(name);
        if (it == r.creators.end()) {
            return nullptr;
        }
        // Copied so that it runs after the lock is released; a creator may then use the registry
        // itself without deadlocking on the non-recursive mutex.
        creator = it->second;
    }
    return creator(building);
}

} // namespace varnholt
