#include "game/instance/ModifierSet.h"

#include "game/eco/Resource.h"

#include <utility>

namespace game {

Modifier::Modifier(std::string name, std::string tag, float value)
    : m_name(std::move(name)), m_tag(std::move(tag)), m_value(value)
{
}

void ModifierSet::add(const Modifier& modifier)
{
    m_modifiers[modifier.getName()][modifier.getTag()] = modifier;
    recompute();
}

void ModifierSet::removeByTag(const std::string& tag)
{
    for (auto it = m_modifiers.begin(); it != m_modifiers.end();) {
        it->second.erase(tag);
        if (it->second.empty()) {
            it = m_modifiers.erase(it);
        } else {
            ++it;
        }
    }
    recompute();
}

void ModifierSet::recompute()
{
    std::map<std::string, float> cache;
    for (const auto& [name, byTag] : m_modifiers) {
        if (byTag.empty()) {
            continue;
        }
        float product = 1.0f;
        for (const auto& [tag, modifier] : byTag) {
            product *= modifier.getValue();
        }
        cache[name] = product;
    }
    m_cache = std::move(cache);
    m_decay = getValue("mod_decay");
    m_publicBuildingsCapacity = getValue("mod_public_buildings_capacity");
    m_effort = getValue("mod_effort");
    m_rest = getValue("mod_rest");
}

float ModifierSet::getValue(const std::string& name) const
{
    auto it = m_cache.find(name);
    return it == m_cache.end() ? 1.0f : it->second;
}

float ModifierSet::getValueWithTag(const std::string& name, const std::string& tag) const
{
    auto byName = m_modifiers.find(name);
    if (byName == m_modifiers.end()) {
        return 1.0f;
    }
    auto byTag = byName->second.find(tag);
    return byTag == byName->second.end() ? 1.0f : byTag->second.getValue();
}

// --- Building costs ---

float ModifierSet::getConstructionCostsFactor(const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    float factor = getValue("mod_construction_costs_resource_" + resource->getId());
    if (m_isTradeGood && m_isTradeGood(resource)) {
        factor *= getValue("mod_construction_costs_tradegoods");
    }
    return factor;
}

float ModifierSet::getRepairCostsFactor(const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    float factor = getValue("mod_repair_costs_resource_" + resource->getId());
    if (m_isTradeGood && m_isTradeGood(resource)) {
        factor *= getValue("mod_repair_costs_tradegoods");
    }
    return factor;
}

} // namespace game
