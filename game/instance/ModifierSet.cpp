#include "game/instance/ModifierSet.h"

#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"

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

namespace {

bool isTradeGood(GameInstance* game, const eco::Resource* resource)
{
    const eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    return prices && prices->isTradeGood(resource);
}

} // namespace

float ModifierSet::getMerchantSellFactor(const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    float factor = getValue("mod_merchant_sell_resource_" + resource->getId());
    if (isTradeGood(m_game, resource)) {
        factor *= getValue("mod_merchant_sell_tradegoods");
    }
    return factor;
}

float ModifierSet::getMerchantBuyFactor(const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    float factor = getValue("mod_merchant_buy_resource_" + resource->getId());
    if (isTradeGood(m_game, resource)) {
        factor *= getValue("mod_merchant_buy_tradegoods");
    }
    return factor;
}

float ModifierSet::getMerchantSellFactorWithResearch(const eco::Resource* resource) const
{
    return getMerchantSellFactor(resource) * getValue("mod_merchant_sell_tradegoods_research");
}

float ModifierSet::getMerchantBuyFactorWithResearch(const eco::Resource* resource) const
{
    return getMerchantBuyFactor(resource) * getValue("mod_merchant_buy_tradegoods_research");
}

float ModifierSet::getMerchantSellGroupFactor(const eco::Resource* resource) const
{
    float factor = 1.0f;
    for (const eco::ResourceGroup* group : eco::ResourceGroup::getAll()) {
        if (group->contains(resource)) {
            factor *= getValue("mod_merchant_sell_resource_group_" + group->getId());
        }
    }
    return factor;
}

float ModifierSet::getMerchantBuyGroupFactor(const eco::Resource* resource) const
{
    float factor = 1.0f;
    for (const eco::ResourceGroup* group : eco::ResourceGroup::getAll()) {
        if (group->contains(resource)) {
            factor *= getValue("mod_merchant_buy_resource_group_" + group->getId());
        }
    }
    return factor;
}

} // namespace game
