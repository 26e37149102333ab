#include "game/instance/VarnholtGameInstance.h"

#include <atomic>
#include <mutex>

namespace varnholt {

namespace {

std::atomic<VarnholtGameInstance::GlobalBuildingTypes> buildingTypes{nullptr};

} // namespace

void VarnholtGameInstance::setGlobalBuildingTypes(GlobalBuildingTypes source)
{
    buildingTypes.store(source);
}

std::shared_ptr<game::TypesList::Package> VarnholtGameInstance::getGlobalBuildingsPackage()
{
    static std::mutex mutex;
    static std::shared_ptr<game::TypesList::Package> package;
    std::lock_guard<std::mutex> lock(mutex);
    if (package) {
        return package;
    }
    const GlobalBuildingTypes source = buildingTypes.load();
    if (!source) {
        // Asked before the building catalogue exists: an empty package, not kept.
        return game::TypesList::makeUnownedPackage("global/buildings", {});
    }
    package = game::TypesList::makeUnownedPackage("global/buildings", source());
    return package;
}

} // namespace varnholt
