/*
 * Turns tagged modifiers and researched items into one combined factor per name. Changes to
 * m_modifiers end in recompute, which alone rewrites m_cache and the four factors kept in members,
 * so a query is a lookup and multiplies no tags again. The building and resource getters differ in
 * the key they build before they ask getValue, where an unknown key is neutral at 1.0. Saving
 * writes the tagged modifiers, not the products, and loading feeds them back through add.
 */
#include "game/instance/ModifierSet.h"

#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ResearchHandler.h"
#include "game/world/BuildingClass.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace game {

Modifier::Modifier(std::string name, std::string tag, float value)
    : m_name(std::move(name)), m_tag(std::move(tag)), m_value(value)
{
}

void ModifierSet::addListener(ModifierListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

void ModifierSet::removeListener(ModifierListener* listener)
{
    // The search runs from the back, and std::next(it).base() turns the reverse iterator into the
    // forward iterator of the same element; it.base() alone would point one past it.
    auto it = std::find(m_listeners.rbegin(), m_listeners.rend(), listener);
    if (it != m_listeners.rend()) {
        m_listeners.erase(std::next(it).base());
    }
}

void ModifierSet::add(const Modifier& modifier)
{
    // The index operators create what is missing, so a first modifier and a replacement take the
    // same path. Under one name and tag, 0.5 followed by 0.8 leaves 0.8; under two tags they
    // combine to 0.4.
    m_modifiers[modifier.getName()][modifier.getTag()] = modifier;
    recompute();
}

void ModifierSet::removeByTag(const std::string& tag)
{
    for (auto it = m_modifiers.begin(); it != m_modifiers.end();) {
        it->second.erase(tag);
        // A name left without tags is dropped. The loop goes on from the iterator that erase
        // returns, because the erased one is no longer valid.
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
    // The old factors are compared with the new ones below. Listeners receive pointers into this
    // copy and into m_cache, so one that wants to keep a value must copy it during the call.
    std::map<std::string, float> old = m_cache;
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

    // Researched items add their factors; of a chain only the highest researched level counts.
    ResearchHandler* research = m_game ? m_game->getResearchHandler() : nullptr;
    // Research factors multiply onto the tag products: 0.5 and 0.8 from two tags and 1.5 from an
    // item give 0.6. The set stores none of them apart from the cache, so a newly researched item
    // counts from the next recompute on.
    if (research && research->getCatalogue()) {
        for (const auto& [category, items] : *research->getCatalogue()) {
            for (const Research* item : items) {
                // With levels 1 and 2 of a chain researched and level 3 not, level 1 is skipped
                // because its next level is researched, and level 2 counts.
                if (!research->isResearched(item) ||
                    (item->nextLevel && research->isResearched(item->nextLevel))) {
                    continue;
                }
                for (const auto& [name, factor] : item->modifiers) {
                    auto entry = cache.find(name);
                    if (entry == cache.end()) {
                        cache[name] = factor;
                    } else {
                        entry->second *= factor;
                    }
                }
            }
        }
    }

    // The cache and the member factors are replaced before anyone is told, so a listener that
    // queries the set gets the new values.
    m_cache = std::move(cache);
    m_decay = getValue("mod_decay");
    m_publicBuildingsCapacity = getValue("mod_public_buildings_capacity");
    m_effort = getValue("mod_effort");
    m_rest = getValue("mod_rest");

    bool told = false;
    // Over a copy: a listener may remove itself while it is told.
    const std::vector<ModifierListener*> listeners = m_listeners;
    for (const auto& [name, value] : m_cache) {
        auto previous = old.find(name);
        // The comparison is exact. A new name is reported even when its product is 1.0, although
        // getValue answered 1.0 before as well.
        if (previous != old.end() && previous->second == value) {
            continue;
        }
        for (ModifierListener* listener : listeners) {
            listener->onModifierChanged(name, previous == old.end() ? nullptr : &previous->second, &value);
            told = true;
        }
    }
    // What remains are names with neither a modifier nor a research factor left; getValue answers
    // 1.0 for them again.
    for (const auto& [name, value] : old) {
        if (m_cache.count(name) != 0) {
            continue;
        }
        for (ModifierListener* listener : listeners) {
            listener->onModifierChanged(name, &value, nullptr);
            told = true;
        }
    }
    // The game is refreshed once after the whole round, however many names changed. With no
    // listener registered, told stays false and there is no refresh.
    if (told && m_game) {
        m_game->refreshAll();
    }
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

float ModifierSet::getFactorFor(const std::string& prefix, const map::BuildingClass* buildingClass) const
{
    // The class must not be null, unlike the resource in getResourceFactor. A base id "mill" with
    // the prefix "mod_production_" gives the key "mod_production_mill".
    return getValue(prefix + buildingClass->getBaseId());
}

float ModifierSet::getProductionFactor(const map::BuildingClass* buildingClass) const
{
    return getFactorFor("mod_production_", buildingClass);
}

float ModifierSet::getBuildingRangeFactor(const map::BuildingClass* buildingClass) const
{
    return getFactorFor("mod_building_range_", buildingClass);
}

float ModifierSet::getResourceFactor(const std::string& prefix, const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    // For the prefix "mod_repair_costs_" and the id "wood" the keys are
    // "mod_repair_costs_resource_wood" and, for a trade good, "mod_repair_costs_tradegoods"; 0.8
    // and 0.5 there give 0.4. Without a game or a price list the second key is left out.
    float factor = getValue(prefix + "resource_" + resource->getId());
    const eco::PriceList* prices = m_game ? m_game->getPriceList() : nullptr;
    if (prices && prices->isTradeGood(resource)) {
        factor *= getValue(prefix + "tradegoods");
    }
    return factor;
}

float ModifierSet::getConstructionCostsFactor(const eco::Resource* resource) const
{
    return getResourceFactor("mod_construction_costs_", resource);
}

float ModifierSet::getRepairCostsFactor(const eco::Resource* resource) const
{
    return getResourceFactor("mod_repair_costs_", resource);
}

float ModifierSet::getQuestRewardsFactor(const eco::Resource* resource) const
{
    return getResourceFactor("mod_quest_rewards_", resource);
}

float ModifierSet::getMerchantSellFactor(const eco::Resource* resource) const
{
    return getResourceFactor("mod_merchant_sell_", resource);
}

float ModifierSet::getMerchantBuyFactor(const eco::Resource* resource) const
{
    return getResourceFactor("mod_merchant_buy_", resource);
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
    // Groups may overlap: a resource in two groups with factors 1.2 and 0.5 gets 0.6. The
    // resource's own factor is not included; getMerchantSellFactor answers that.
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

std::shared_ptr<DataChunk> ModifierSet::createChunk() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, 0);
    // The count goes in front of the records, so the tags are summed first: one name with two tags
    // and one with a single tag give 3.
    std::uint32_t count = 0;
    for (const auto& [name, byTag] : m_modifiers) {
        count += static_cast<std::uint32_t>(byTag.size());
    }
    chunk->write32(count);
    for (const auto& [name, byTag] : m_modifiers) {
        for (const auto& [tag, modifier] : byTag) {
            chunk->writeString(name);
            chunk->writeString(tag);
            chunk->write32(modifier.getValue());
        }
    }
    return chunk;
}

bool ModifierSet::loadChunk(DataChunk& chunk)
{
    std::uint32_t count = 0;
    chunk.read32(count);
    // A record is at least two empty strings and the value: the count is checked against the
    // bytes left before anything is read.
    if (!eco::payloadHolds(chunk, count, 8)) {
        return false;
    }
    // The records are collected here and added after the last one has been read, so a failure
    // halfway leaves the set as it was.
    std::vector<Modifier> loaded;
    loaded.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = chunk.readString();
        std::string tag = chunk.readString();
        float value = 1.0f;
        chunk.read32(value);
        if (eco::payloadReadFailed(chunk) ||
            !eco::savedFloatIn(value, -eco::MaxSavedFactor, eco::MaxSavedFactor)) {
            return false;
        }
        loaded.emplace_back(std::move(name), std::move(tag), value);
    }
    // Each add recomputes, so listeners can be told several times during a load and see products
    // that still lack the later modifiers.
    for (Modifier& modifier : loaded) {
        add(modifier);
    }
    return true;
}

} // namespace game
