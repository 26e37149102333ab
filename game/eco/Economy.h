// The town's needs and desires and what follows from them: happiness, the tax factor, the
// productivity of work and the chance of strikes. Each time a townie is served (or finds nothing)
// a sample is recorded; a changed sample marks the economy dirty and it recomputes at once. The
// formulas are the product's (VarnholtEconomy); this base holds the mechanism, the notices and
// the save form (chunk tag 10). Main thread only.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
namespace map {
class Building;
class Unit;
} // namespace map
} // namespace game

namespace game::eco {

class HappynessListener {
public:
    virtual ~HappynessListener() = default;
    virtual void satisfactionChanged(const std::string& name, float value) {}
    virtual void happinessChanged(float value) {}
};

class Economy : public ITicketSender, public glimmerix::ListenerSupport<HappynessListener> {
public:
    static constexpr int ChunkTag = 10;
    static constexpr int ChunkVersion = 0;
    // The tax rate's range, the taxes page's slider's; a loaded rate is kept within it.
    static constexpr float MinTaxRate = 0.0f;
    static constexpr float MaxTaxRate = 2.0f;

    explicit Economy(GameInstance* instance);
    // Withdraws the tickets the economy and its satisfactions posted, then deletes them.
    ~Economy() override;
    Economy(const Economy&) = delete;
    Economy& operator=(const Economy&) = delete;

    // Recomputes what the dirty flags ask for.
    virtual void update() = 0;
    // How a workplace's durability (0..1) scales its harvest and its production.
    virtual float getNeedFactor(float durability) const = 0;
    virtual float getDesireFactor(float durability) const = 0;
    virtual std::shared_ptr<DataChunk> save() const;
    // Restores the samples of every known name and the tax rate; names the maps lack are read
    // and dropped. False, with the economy unchanged, for another tag, a count its bytes cannot
    // hold or a chunk that ends early.
    virtual bool load(DataChunk& chunk);

    // A need of 10 samples; nothing when the name is known already.
    void addNeed(float initialValue, const std::string& name);
    void addDesire(const std::string& name, int sampleCount, Satisfaction::SampleCallback callback,
                   float initialValue);
    // The composite "tavern_complete" of existing desires; false (and nothing made) when it
    // exists already or a name is no desire.
    bool addCompositeDesire(const std::vector<std::string>& names);

    // Records a sample; a changed one recomputes, updates the need's ticket and tells listeners.
    void satisfyNeed(map::Unit* unit, const std::string& name, float value);
    // A visit: the value counts only when a building served it (without one the townie found
    // nothing and 0 is recorded).
    void consume(map::Unit* unit, map::Building* building, const std::string& name, float value);

    Satisfaction* getSatisfaction(const std::string& name) const;
    float getSatisfactionValue(const std::string& name) const;
    // Posts the need's ticket while its value is 0.5 or less, else withdraws it.
    void updateNeedTicket(Satisfaction* satisfaction);
    void notifySatisfactionChanged(const std::string& name, Satisfaction* satisfaction);

    void setTaxRate(float rate);
    // Sets all three flags (the game's full recomputation sets them before update).
    void markAllDirty();

    const std::map<std::string, std::unique_ptr<Satisfaction>>& getNeeds() const { return m_needs; }
    const std::map<std::string, std::unique_ptr<Satisfaction>>& getDesires() const { return m_desires; }
    float getTaxRate() const { return m_taxRate; }
    float getTaxFactor() const { return m_taxFactor; }
    float getNeedsSatisfaction() const { return m_needsSatisfaction; }
    float getDesiresSatisfaction() const { return m_desiresSatisfaction; }
    float getRawHappiness() const { return m_rawHappiness; }
    float getRawHappinessClamped() const { return m_rawHappinessClamped; }
    float getHappiness() const { return m_happiness; }
    float getHappinessClamped() const { return m_happinessClamped; }
    float getProductivity() const { return m_productivity; }
    float getStrikeChance() const { return m_strikeChance; }
    GameInstance* getInstance() const { return m_instance; }

protected:
    // The product of the game's modifiers of the name; 1.0 without a game.
    float mod(const std::string& name) const;
    // Tells the happiness listeners, last registered first, over the live list.
    void notifyHappinessChanged(float value);

    GameInstance* m_instance;
    std::map<std::string, std::unique_ptr<Satisfaction>> m_needs;
    std::map<std::string, std::unique_ptr<Satisfaction>> m_desires;
    float m_taxRate = 0.0f;
    float m_taxFactor = 0.0f;
    float m_needsSatisfaction = 0.0f;
    float m_desiresSatisfaction = 0.0f;
    float m_rawHappiness = 0.0f;
    float m_rawHappinessClamped = 0.0f;
    float m_happiness = 0.0f;
    float m_happinessClamped = 0.0f;
    float m_productivity = 0.0f;
    float m_strikeChance = 0.0f;
    bool m_satisfactionDirty = true;
    bool m_happinessDirty = true;
    bool m_taxesDirty = true;
};

} // namespace game::eco
