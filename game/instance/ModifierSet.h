// Modifiers are named factors that scale the simulation ("mod_decay", "mod_production_<class>",
// "season.<id>.multiplier"), each stored under a tag naming its source ("map", a season or a
// quest). The game's ModifierSet keeps at most one modifier per (name, tag), caches the product
// of every name's values and keeps the factors read every tick in members.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace game {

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

    // --- Building costs ---
    // "mod_construction_costs_resource_" + id, times "mod_construction_costs_tradegoods" for a
    // trade good.
    float getConstructionCostsFactor(const eco::Resource* resource) const;
    // The same with "mod_repair_costs_resource_" and "mod_repair_costs_tradegoods".
    float getRepairCostsFactor(const eco::Resource* resource) const;
    // Which resources are trade goods (the price list knows); without a test none is.
    void setTradeGoodTest(std::function<bool(const eco::Resource*)> test) { m_isTradeGood = std::move(test); }
    // --- end of building costs ---

private:
    std::map<std::string, std::map<std::string, Modifier>> m_modifiers;
    std::map<std::string, float> m_cache;
    float m_decay = 1.0f;
    float m_publicBuildingsCapacity = 1.0f;
    float m_effort = 1.0f;
    float m_rest = 1.0f;
    std::function<bool(const eco::Resource*)> m_isTradeGood;
};

} // namespace game
