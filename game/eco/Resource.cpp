/*
 * Defines the fixed set of resources and resource groups as static objects that register
 * themselves on construction and are then found by index or id. The table depends on construction
 * order within one source file: a resource without an explicit index takes it from a shared
 * counter, and the groups resolve their member ids against the resources registered before them.
 * Text keys and icon names are built from the id, so changing an id changes those too.
 */
#include "game/eco/Resource.h"

#include "framework/core/StringUtils.h"
#include "framework/l10n/Localization.h"

#include <algorithm>

namespace game::eco {

namespace {

// The index the next resource without an explicit one takes, plus one. Zero-initialised before
// any static constructor runs, so the table below fixes every index.
std::uint8_t g_indexCounter = 0;

} // namespace

// The counter holds the last index given out and is raised before use: after prestige with 1,
// coins gets 2 and gold gets 3.
Resource::Resource(std::string id, std::uint16_t sortKey)
    : m_id(std::move(id)), m_index(++g_indexCounter), m_sortKey(sortKey)
{
    registerInstance(static_cast<char>(m_index), this);
}

Resource::Resource(std::uint8_t index, std::string id, std::uint16_t sortKey)
    : m_id(std::move(id)), m_index(index), m_sortKey(sortKey)
{
    // Moves the counter as well, so the resources that follow continue from this index.
    g_indexCounter = index;
    registerInstance(static_cast<char>(m_index), this);
}

Resource::~Resource()
{
    unregisterInstance(static_cast<char>(m_index), this);
}

std::string Resource::getName() const
{
    return qvutil::Localization::getTextRef("T_GAME_RESSOURCE_" + qvutil::toUpper(m_id));
}

// A returned text equal to its key counts as missing, and the plain resource name stands in for
// it.
std::string Resource::getHarvestText() const
{
    const std::string key = "T_GAME_HARVEST_" + qvutil::toUpper(m_id);
    const std::string& text = qvutil::Localization::getTextRef(key);
    return text == key ? getName() : text;
}

std::string Resource::getIconFile() const
{
    return "res_" + m_id + ".png";
}

// A linear search with an exact, case-sensitive match; an unknown id gives null, which callers
// have to handle.
const Resource* Resource::findByName(const std::string& id)
{
    for (const Resource* resource : getAll()) {
        if (resource->m_id == id) {
            return resource;
        }
    }
    return nullptr;
}

const Resource* Resource::findByIndex(std::uint8_t index)
{
    // The registry key is a char, so where char is signed an index such as 150 becomes negative.
    // Registering, unregistering and finding all use the same cast, which keeps the keys matching.
    return find(static_cast<char>(index));
}

ResourceGroup::ResourceGroup(std::string id, std::initializer_list<const char*> resourceIds)
    : m_id(std::move(id))
{
    for (const char* resourceId : resourceIds) {
        const Resource* resource = Resource::findByName(resourceId);
        // Unknown ids and repeats are dropped silently, so a misspelt id just leaves the group one
        // member short. Members keep the order of the list, and null is never stored, so
        // contains(nullptr) is false.
        if (resource && !contains(resource)) {
            m_members.push_back(resource);
        }
    }
    registerInstance(m_id, this);
}

ResourceGroup::~ResourceGroup()
{
    unregisterInstance(m_id, this);
}

bool ResourceGroup::contains(const Resource* resource) const
{
    return std::find(m_members.begin(), m_members.end(), resource) != m_members.end();
}

std::string ResourceGroup::getDisplayName() const
{
    return qvutil::Localization::getTextRef("T_GAME_RESOURCE_GROUP_" + qvutil::toUpper(m_id));
}

// The resource table. Saves store the index, so the order below and every explicit index are
// fixed for good: a new resource takes a free index (4-19, 29-49, ...) and goes at the end.
const Resource Resources::none(0, "none", 0x0000);
const Resource Resources::prestige(1, "prestige", 0x0000);
const Resource Resources::coins("coins", 0x0000);
const Resource Resources::gold("gold", 0x0502);
// Starts a new run at 20, with planks to nuggets taking 21 to 28. Inserting a line inside a run
// would shift every index after it up to the next explicit one.
const Resource Resources::wood(20, "wood", 0x0101);
const Resource Resources::planks("planks", 0x0102);
const Resource Resources::stone("stone", 0x0103);
const Resource Resources::iron("iron", 0x0501);
const Resource Resources::tools("tools", 0x0104);
const Resource Resources::fabric("fabric", 0x0702);
const Resource Resources::ore("ore", 0x0403);
const Resource Resources::coal("coal", 0x0402);
const Resource Resources::nuggets("nuggets", 0x0404);
const Resource Resources::water(50, "water", 0x0201);
const Resource Resources::corn("corn", 0x0304);
const Resource Resources::flour("flour", 0x0401);
const Resource Resources::bread("bread", 0x0203);
const Resource Resources::fish("fish", 0x0202);
const Resource Resources::wool(100, "wool", 0x0701);
const Resource Resources::grapes("grapes", 0x0302);
const Resource Resources::juice("juice", 0x0801);
const Resource Resources::cloths("cloths", 0x0703);
const Resource Resources::jewelry("jewelry", 0x0704);
// Stands alone at 150, since herbs sets its own index next.
const Resource Resources::meat(150, "meat", 0x0204);
const Resource Resources::herbs(160, "herbs", 0x0301);
// The last run: sausage is 170 and the lines below count up to pig at 177.
const Resource Resources::sausage(170, "sausage", 0x0604);
const Resource Resources::skins("skins", 0x0602);
const Resource Resources::armor("armor", 0x0504);
const Resource Resources::weapons("weapons", 0x0503);
const Resource Resources::leather("leather", 0x0603);
const Resource Resources::hops("hops", 0x0303);
const Resource Resources::brew("brew", 0x0802);
const Resource Resources::pig("pig", 0x0601);

// The groups look their members up by name, so they follow the resources in this file.
const ResourceGroup ResourceGroups::food("food_resources", {"bread", "fish", "meat"});
const ResourceGroup ResourceGroups::building("building_resources", {"wood", "planks", "stone", "tools"});
const ResourceGroup ResourceGroups::growables("growables_resources", {"corn", "hops", "grapes", "herbs"});
const ResourceGroup ResourceGroups::growablesProduct("growables_product_resources",
                                                     {"flour", "bread", "juice", "brew", "sausage"});
// Groups may overlap: sausage and brew are also in growablesProduct, so a resource does not
// determine a single group.
const ResourceGroup ResourceGroups::military("military_resources", {"sausage", "armor", "weapons", "brew"});
const ResourceGroup ResourceGroups::luxury("luxury_resources", {"jewelry", "cloths"});

} // namespace game::eco
