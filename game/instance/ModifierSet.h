// Modifiers are named factors that scale the simulation ("mod_decay", "mod_production_<class>",
// "season.<id>.multiplier"), each stored under a tag naming its source ("map", a season or a
// quest). The game's ModifierSet keeps at most one modifier per (name, tag), caches the product
// of every name's values and keeps the factors read every tick in members.
#pragma once

#include <map>
#include <string>

namespace game {

class GameInstance;

namespace eco {
class Resource;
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

class ModifierSet {
public:
    ModifierSet() = default;
    virtual ~ModifierSet() = default;

    // Stores a copy under (name, tag), replacing one with the same name and tag, and recomputes.
    void add(const Modifier& modifier);
    // Removes the modifiers of that tag from every name and recomputes.
    void removeByTag(const std::string& tag);
    void recompute();

    // The product of all modifiers of the name; 1.0 when there is none.
    float getValue(const std::string& name) const;
    // The value stored under exactly (name, tag); 1.0 when there is none.
    float getValueWithTag(const std::string& name, const std::string& tag) const;

    float getDecay() const { return m_decay; }
    float getPublicBuildingsCapacity() const { return m_publicBuildingsCapacity; }
    float getEffort() const { return m_effort; }
    float getRest() const { return m_rest; }

    const std::map<std::string, std::map<std::string, Modifier>>& getModifiers() const { return m_modifiers; }

    // The owning game; its price list decides which resources are trade goods.
    void setGame(GameInstance* game) { m_game = game; }

    // Merchant price factors of a resource: "mod_merchant_<sell|buy>_resource_" + id, times
    // "mod_merchant_<sell|buy>_tradegoods" for a trade good (a price-list entry whose sell and
    // buy prices are both non-zero); the research variants also multiply by
    // "mod_merchant_<sell|buy>_tradegoods_research".
    float getMerchantSellFactor(const eco::Resource* resource) const;
    float getMerchantBuyFactor(const eco::Resource* resource) const;
    float getMerchantSellFactorWithResearch(const eco::Resource* resource) const;
    float getMerchantBuyFactorWithResearch(const eco::Resource* resource) const;
    // The product over every resource group containing the resource of
    // "mod_merchant_<sell|buy>_resource_group_" + group id; 1.0 when it is in none.
    float getMerchantSellGroupFactor(const eco::Resource* resource) const;
    float getMerchantBuyGroupFactor(const eco::Resource* resource) const;

private:
    std::map<std::string, std::map<std::string, Modifier>> m_modifiers;
    std::map<std::string, float> m_cache;
    float m_decay = 1.0f;
    float m_publicBuildingsCapacity = 1.0f;
    float m_effort = 1.0f;
    float m_rest = 1.0f;
    GameInstance* m_game = nullptr;
};

} // namespace game
