#include "game/world/TypesList.h"

#include "game/world/AmbientObject.h"
#include "game/world/BuildingClass.h"

#include <utility>

namespace game {

TypesList::Package::Package(std::string name, std::vector<Type*> types, bool ownsTypes)
    : name(std::move(name)), types(std::move(types)), ownsTypes(ownsTypes)
{
}

TypesList::Package::~Package()
{
    if (ownsTypes) {
        for (Type* type : types) {
            delete type;
        }
    }
}

TypesList::~TypesList()
{
    m_caches.clear();
    m_packages.clear();
}

bool TypesList::load(const std::string& name)
{
    return false;
}

void TypesList::addPackage(const std::string& name, std::shared_ptr<Package> package)
{
    m_packages.emplace(name, std::move(package));
    m_caches.clear();
}

std::shared_ptr<TypesList::Package> TypesList::makePackage(const std::string& name, std::vector<Type*> types)
{
    return std::make_shared<Package>(name, std::move(types), true);
}

std::shared_ptr<TypesList::Package> TypesList::makeUnownedPackage(const std::string& name,
                                                                  std::vector<Type*> types)
{
    return std::make_shared<Package>(name, std::move(types), false);
}

TypesList::CacheEntry<map::BuildingClass>& TypesList::getBuildingClassCache()
{
    return getCache<map::BuildingClass>();
}

TypesList::CacheEntry<map::AmbientObject>& TypesList::getAmbientObjectCache()
{
    return getCache<map::AmbientObject>();
}

TypesList::CacheEntry<map::Placeable>& TypesList::getPlaceableCache()
{
    return getCache<map::Placeable>();
}

std::vector<map::BuildingClass*> TypesList::getBuildingClasses()
{
    return getBuildingClassCache().all;
}

std::vector<map::AmbientObject*> TypesList::getAmbientObjects()
{
    return getAmbientObjectCache().all;
}

map::BuildingClass* TypesList::findBuildingClass(const std::string& id)
{
    auto& byId = getBuildingClassCache().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

} // namespace game
