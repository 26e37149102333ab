// Every good the town can store, produce, consume or trade is a Resource: a process-wide constant
// with a text id (its name in data files), a one-byte index (its identity in every save format)
// and a sort key for the trade and stock pages (high byte the display row, low byte the place in
// it). Resources are grouped into named ResourceGroups that the merchant's price modifiers refer
// to. Both tables are static objects made at program start in Resource.cpp; nothing creates or
// destroys them later.
#pragma once

#include "game/world/TypeRegistry.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace game::eco {

class Resource : public TypeRegistry<char, const Resource> {
public:
    // Takes the next index from the process-wide counter.
    Resource(std::string id, std::uint16_t sortKey);
    // Takes the given index and moves the counter to it.
    Resource(std::uint8_t index, std::string id, std::uint16_t sortKey);
    ~Resource() override;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    const std::string& getId() const { return m_id; }
    std::uint8_t getIndex() const { return m_index; }
    std::uint16_t getSortKey() const { return m_sortKey; }

    // The text of "T_GAME_RESSOURCE_" + the upper-cased id (the key itself when missing).
    std::string getName() const;
    // The text of "T_GAME_HARVEST_" + the upper-cased id, else the display name.
    std::string getHarvestText() const;
    // "res_" + id + ".png".
    std::string getIconFile() const;

    // The first registered resource with that id, or null.
    static const Resource* findByName(const std::string& id);
    // The resource saved under that index, or null.
    static const Resource* findByIndex(std::uint8_t index);

private:
    std::string m_id;
    std::uint8_t m_index = 0;
    std::uint16_t m_sortKey = 0;
};

// The resource table, in construction order. Code that names a particular good uses these.
struct Resources {
    static const Resource none;
    static const Resource prestige;
    static const Resource coins;
    static const Resource gold;
    static const Resource wood;
    static const Resource planks;
    static const Resource stone;
    static const Resource iron;
    static const Resource tools;
    static const Resource fabric;
    static const Resource ore;
    static const Resource coal;
    static const Resource nuggets;
    static const Resource water;
    static const Resource corn;
    static const Resource flour;
    static const Resource bread;
    static const Resource fish;
    static const Resource wool;
    static const Resource grapes;
    static const Resource juice;
    static const Resource cloths;
    static const Resource jewelry;
    static const Resource meat;
    static const Resource herbs;
    static const Resource sausage;
    static const Resource skins;
    static const Resource armor;
    static const Resource weapons;
    static const Resource leather;
    static const Resource hops;
    static const Resource brew;
    static const Resource pig;
};

class ResourceGroup : public TypeRegistry<std::string, const ResourceGroup> {
public:
    // Looks each id up by name; unknown ids and repeats are left out.
    ResourceGroup(std::string id, std::initializer_list<const char*> resourceIds);
    ~ResourceGroup() override;
    ResourceGroup(const ResourceGroup&) = delete;
    ResourceGroup& operator=(const ResourceGroup&) = delete;

    std::string getId() const { return m_id; }
    const std::vector<const Resource*>& getMembers() const { return m_members; }
    bool contains(const Resource* resource) const;
    // The text of "T_GAME_RESOURCE_GROUP_" + the upper-cased id (the key itself when missing).
    std::string getDisplayName() const;

private:
    std::string m_id;
    std::vector<const Resource*> m_members;
};

// The six groups, made after the resources.
struct ResourceGroups {
    static const ResourceGroup food;
    static const ResourceGroup building;
    static const ResourceGroup growables;
    static const ResourceGroup growablesProduct;
    static const ResourceGroup military;
    static const ResourceGroup luxury;
};

} // namespace game::eco
