/*
 * Reads list files into named packages of types and answers lookups over them. A list is walked
 * line by line; a line leads to another list, a table of ambient objects or building classes,
 * depending on its prefix, extension and folder. The importers collect raw pointers in a vector,
 * which then moves into a package that owns them. Lookups go through caches of pointers into the
 * packages, so adding a package throws the caches away and the next lookup builds them again.
 */
#include "game/world/TypesList.h"

#include "framework/core/ReadFile.h"
#include "framework/core/StringUtils.h"
#include "game/world/AmbientObject.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypeImporters.h"
#include "platform/files/FilePath.h"

#include <utility>

namespace game {

TypesList::Package::Package(std::string name, std::vector<Type*> types, bool ownsTypes)
    : name(std::move(name)), types(std::move(types)), ownsTypes(ownsTypes)
{
}

TypesList::Package::~Package()
{
    if (ownsTypes) {
        // A pointer must stand once in the list and in no other owning package, or it would be
        // deleted twice.
        for (Type* type : types) {
            delete type;
        }
    }
}

TypesList::~TypesList()
{
    // The caches point to types that the packages delete, so they go first.
    m_caches.clear();
    m_packages.clear();
}

namespace {

const qvutil::Directory& dataDirectory()
{
    static const qvutil::Directory data("data", qvutil::Resources);
    return data;
}

// The first directory of the list that holds the file; an empty path when none does.
qvutil::FilePath findFile(const std::string& name, const std::vector<qvutil::Directory>& directories)
{
    // The order of the directories is the priority: a file beside the list is taken before one of
    // the same name in "data".
    for (const qvutil::Directory& directory : directories) {
        qvutil::FilePath file = directory.getFile(name);
        if (file.exists()) {
            return file;
        }
    }
    return qvutil::FilePath();
}

// The file lies in "data/buildings" or in a folder below it.
bool isBelowBuildings(const qvutil::FilePath& file)
{
    static const qvutil::Directory buildings("data/buildings", qvutil::Resources);
    if (!file.isValid()) {
        return false;
    }
    qvutil::Directory directory = file.getDirectory();
    // Climbs from the file's folder to its parents. For "data/buildings/houses/a.xml" it tests
    // "houses", then "buildings", and answers true. The limit of 64 steps ends the loop even if a
    // parent never becomes empty.
    for (int depth = 0; depth < 64 && directory.isValid() && !directory.getName().empty(); ++depth) {
        if (directory == buildings) {
            return true;
        }
        directory = qvutil::Directory(directory.getParent(), directory.getLocation());
    }
    return false;
}

} // namespace

bool TypesList::load(const std::string& name)
{
    // Stops circular lists: when a names b and b names a, the inner load of a returns here and b
    // goes on with its next line.
    if (m_loading.count(name) != 0) {
        return false;
    }
    const qvutil::FilePath listFile = dataDirectory().getFile(name);
    const glimmerix::ByteBuffer bytes = glimmerix::readFile(listFile);
    if (bytes.empty()) {
        return false;
    }
    // Entered after the list was read, so the early returns above have nothing to undo.
    m_loading.insert(name);
    const std::vector<qvutil::Directory> directories = {listFile.getDirectory(), dataDirectory()};
    std::vector<Type*> types;
    for (const std::string& line : splitLines(bytes.toString())) {
        if (line.compare(0, 1, "#") == 0 || line.compare(0, 2, "//") == 0) {
            continue;
        }
        std::string kind;
        std::string fileName;
        // The first colon splits the line: "objects: trees.csv" gives the kind "objects" and the
        // file "trees.csv". Without a colon the kind stays empty and the extension or folder
        // decides.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            fileName = qvutil::trim(line);
        } else {
            kind = qvutil::trim(line.substr(0, colon));
            fileName = qvutil::trim(line.substr(colon + 1));
        }
        const qvutil::FilePath file = findFile(fileName, directories);
        if (file.getExtension() == "list" || kind == "list") {
            load(fileName);
        } else if (kind == "objects") {
            importAmbientObjects(file, types);
        } else if (isBelowBuildings(file) || kind == "buildings") {
            importBuildingClasses(file, types);
        }
    }
    m_loading.erase(name);
    addPackage(name, makePackage(name, std::move(types)));
    return true;
}

void TypesList::addPackage(const std::string& name, std::shared_ptr<Package> package)
{
    m_packages.emplace(name, std::move(package));
    // References handed out by the cache getters die here, so they must not be kept across a load
    // or addPackage. The vectors from getBuildingClasses and getAmbientObjects are copies and stay
    // usable.
    m_caches.clear();
}

std::shared_ptr<TypesList::Package> TypesList::makePackage(const std::string& name, std::vector<Type*> types)
{
    return std::make_shared<Package>(name, std::move(types), true);
}

std::shared_ptr<TypesList::Package> TypesList::makeUnownedPackage(const std::string& name,
                                                                  std::vector<Type*> types)
{
    // The types must outlive the package and its caches, as nothing here deletes them or notices
    // their end.
    return std::make_shared<Package>(name, std::move(types), false);
}

// The getters for the three kinds are defined here because the dynamic_cast in getCache needs the
// complete classes, which the header merely declares.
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
    // If the packages "a" and "b" both hold the id "house", the one from "a" is returned, since
    // the cache is filled in name order and keeps the first entry.
    auto& byId = getBuildingClassCache().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

} // namespace game
