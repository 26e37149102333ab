// Modifiers are named factors that scale the simulation ("mod_decay", "mod_production_<class>",
// "season.<id>.multiplier"), each stored under a tag naming its source ("map", a season or a
// quest). The game's ModifierSet keeps at most one modifier per (name, tag), caches the product
// of every name's values together with the factors of researched items, keeps the factors read
// every tick in members, and tells its listeners when a combined factor changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DataChunk;
class GameInstance;

namespace eco {
class Resource;
}

namespace map {
class BuildingClass;
}

class IModifier {
public:
    virtual ~IModifier() = default;
    virtual std::string getName() const = 0;
    virtual std::string getTag() const = 0;
    virtual float getValue() const = 0;
    virtual void apply() {}
};

class Modifier : public IModifier {
public:
    Modifier() = default;
    Modifier(std::string name, std::string tag, float value);

    std::string getName() const override { return m_name; }
    std::string getTag() const override { return m_tag; }
    float getValue() const override { return m_value; }

private:
    std::string m_name;
    std::string m_tag;
    float m_value = 1.0f;
};

class ModifierListener {
public:
    virtual ~ModifierListener() = default;
    // The previous combined value is null for a new name, the new one null for a name gone.
    virtual void onModifierChanged(const std::string& name, const float* previous, const float* current) {}
};

class ModifierSet {
public:
    static constexpr std::uint16_t ChunkTag = 15;

    explicit ModifierSet(GameInstance* game = nullptr) : m_game(game) {}
    virtual ~ModifierSet() = default;
    ModifierSet(const ModifierSet&) = delete;
    ModifierSet& operator=(const ModifierSet&) = delete;

    // Listeners hear changes in registration order; a listener is added once.
    void addListener(ModifierListener* listener);
    void removeListener(ModifierListener* listener);

    // Stores a copy under (name, tag), replacing one with the same name and tag, and recomputes.
    void add(const Modifier& modifier);
    // Removes the modifiers of that tag from every name and recomputes.
    void removeByTag(const std::string& tag);
    // Rebuilds the cache, tells the listeners of every changed factor and, when anyone was told,
    // refreshes the game.
    void recompute();

    // The combined factor of the name; 1.0 when there is none.
    float getValue(const std::string& name) const;
    // The value stored under exactly (name, tag); 1.0 when there is none. No research factors.
    float getValueWithTag(const std::string& name, const std::string& tag) const;

    float getDecay() const { return m_decay; }
    float getPublicBuildingsCapacity() const { return m_publicBuildingsCapacity; }
    float getEffort() const { return m_effort; }
    float getRest() const { return m_rest; }

    // Keyed queries on a building class's base id.
    float getFactorFor(const std::string& prefix, const map::BuildingClass* buildingClass) const;
    float getProductionFactor(const map::BuildingClass* buildingClass) const;
    float getBuildingRangeFactor(const map::BuildingClass* buildingClass) const;

    // Keyed queries on a resource: prefix + resource id, times the "tradegoods" factor of the
    // same family for a trade good (a price-list entry whose sell and buy prices are both
    // non-zero). Null resources answer 1.0.
    float getConstructionCostsFactor(const eco::Resource* resource) const;
    float getRepairCostsFactor(const eco::Resource* resource) const;
    float getQuestRewardsFactor(const eco::Resource* resource) const;
    float getMerchantSellFactor(const eco::Resource* resource) const;
    float getMerchantBuyFactor(const eco::Resource* resource) const;
    // The merchant factors times "mod_merchant_<sell|buy>_tradegoods_research".
    float getMerchantSellFactorWithResearch(const eco::Resource* resource) const;
    float getMerchantBuyFactorWithResearch(const eco::Resource* resource) const;
    // The product over every resource group containing the resource of
    // "mod_merchant_<sell|buy>_resource_group_" + group id; 1.0 when it is in none.
    float getMerchantSellGroupFactor(const eco::Resource* resource) const;
    float getMerchantBuyGroupFactor(const eco::Resource* resource) const;

    // Tag 15: the count of modifiers, then (name, tag, value) in name and tag order.
    std::shared_ptr<DataChunk> createChunk() const;
    // Adds every modifier of the chunk; modifiers absent from it stay. False, with nothing added,
    // for a damaged chunk: a count larger than the bytes left, a short read or a value that is
    // not finite.
    bool loadChunk(DataChunk& chunk);

    const std::map<std::string, std::map<std::string, Modifier>>& getModifiers() const { return m_modifiers; }

private:
    // prefix + "resource_" + id, times prefix + "tradegoods" for a trade good.
    float getResourceFactor(const std::string& prefix, const eco::Resource* resource) const;

    std::vector<ModifierListener*> m_listeners;
    std::map<std::string, std::map<std::string, Modifier>> m_modifiers;
    std::map<std::string, float> m_cache;
    GameInstance* m_game;
    float m_decay = 1.0f;
    float m_publicBuildingsCapacity = 1.0f;
    float m_effort = 1.0f;
    float m_rest = 1.0f;
};

} // namespace game
