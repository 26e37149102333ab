/*
 * Hands out one shared package of building types, built from a registered source function on the
 * first request and kept until it is released. The mutex guards the kept package; the source is
 * atomic because it is set without that lock.
 */
#include "game/instance/VarnholtGameInstance.h"

#include <atomic>
#include <mutex>

namespace varnholt {

namespace {

std::atomic<VarnholtGameInstance::GlobalBuildingTypes> buildingTypes{nullptr};
std::mutex packageMutex;
std::shared_ptr<game::TypesList::Package> keptPackage;

} // namespace

void VarnholtGameInstance::setGlobalBuildingTypes(GlobalBuildingTypes source)
{
    buildingTypes.store(source);
}

std::shared_ptr<game::TypesList::Package> VarnholtGameInstance::getGlobalBuildingsPackage()
{
    std::lock_guard<std::mutex> lock(packageMutex);
    std::shared_ptr<game::TypesList::Package>& package = keptPackage;
    if (package) {
        return package;
    }
    // The source is called under the lock, so it must not ask for this package itself.
    const GlobalBuildingTypes source = buildingTypes.load();
    if (!source) {
        // Asked before the building catalogue exists: an empty package, not kept.
        return game::TypesList::makeUnownedPackage("global/buildings", {});
    }
    package = game::TypesList::makeUnownedPackage("global/buildings", source());
    return package;
}

// Drops only the reference held here; a caller's shared pointer keeps its package alive.
void VarnholtGameInstance::releaseGlobalBuildingsPackage()
{
    std::lock_guard<std::mutex> lock(packageMutex);
    keptPackage.reset();
    buildingTypes.store(nullptr);
}

} // namespace varnholt
