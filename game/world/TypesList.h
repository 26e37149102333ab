// The catalogue of the data-driven types of a game: building classes and ambient objects read
// from the data files and the built-in building classes the game instance adds. Types are held
// in named packages; one cache per kind of type (building classes, ambient objects, placeables)
// lists them in package order and maps type ids to them. Caches are built on first use after a
// change of the package set.
#pragma once

#include "game/world/Type.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

namespace map {
class AmbientObject;
class BuildingClass;
class Placeable;
} // namespace map

class TypesList {
public:
    // A named list of types. A package that owns its types deletes them with itself; the
    // package of the built-in classes, whose objects are static, does not.
    struct Package {
        Package(std::string name, std::vector<Type*> types, bool ownsTypes);
        ~Package();
        Package(const Package&) = delete;
        Package& operator=(const Package&) = delete;

        std::string name;
        std::vector<Type*> types;
        bool ownsTypes = false;
    };

    struct CacheBase {
        virtual ~CacheBase() = default;
    };

    // Every type of kind T in package-name order, then type order, and the first of each id.
    template <typename T> struct CacheEntry : CacheBase {
        std::vector<T*> all;
        std::map<std::string, T*> byId;
    };

    TypesList() = default;
    virtual ~TypesList();
    TypesList(const TypesList&) = delete;
    TypesList& operator=(const TypesList&) = delete;

    // Reads the list file of that name below "data" into a new package named name (a list it
    // names makes a package of its own); false when the list file cannot be read. Entries whose
    // files fail add nothing and are not reported.
    virtual bool load(const std::string& name);

    // Inserts the package unless one of that name exists (the new one is then dropped), and
    // drops every cache in both cases.
    void addPackage(const std::string& name, std::shared_ptr<Package> package);
    static std::shared_ptr<Package> makePackage(const std::string& name, std::vector<Type*> types);
    static std::shared_ptr<Package> makeUnownedPackage(const std::string& name, std::vector<Type*> types);
    const std::map<std::string, std::shared_ptr<Package>>& getPackages() const { return m_packages; }

    CacheEntry<map::BuildingClass>& getBuildingClassCache();
    CacheEntry<map::AmbientObject>& getAmbientObjectCache();
    CacheEntry<map::Placeable>& getPlaceableCache();
    std::vector<map::BuildingClass*> getBuildingClasses();
    std::vector<map::AmbientObject*> getAmbientObjects();
    // The building class with that type id, or null.
    map::BuildingClass* findBuildingClass(const std::string& id);

    // The cache of kind T, built from the packages when there is none.
    template <typename T> CacheEntry<T>& getCache()
    {
        for (const auto& cache : m_caches) {
            if (auto* entry = dynamic_cast<CacheEntry<T>*>(cache.get())) {
                return *entry;
            }
        }
        auto entry = std::make_unique<CacheEntry<T>>();
        for (const auto& [name, package] : m_packages) {
            for (Type* type : package->types) {
                if (T* typed = dynamic_cast<T*>(type)) {
                    entry->all.push_back(typed);
                    entry->byId.emplace(type->getId(), typed);
                }
            }
        }
        CacheEntry<T>& result = *entry;
        m_caches.push_back(std::move(entry));
        return result;
    }

private:
    std::map<std::string, std::shared_ptr<Package>> m_packages;
    // The lists being read: a list that names itself, directly or not, is read once.
    std::set<std::string> m_loading;
    std::vector<std::unique_ptr<CacheBase>> m_caches;
};

} // namespace game
