// Objectives on the town's goods: how much of a resource lies in stock ("stock"), a stock handed
// over when the quest succeeds ("tribute"), how much was produced ("produce"), how full the
// shared stockyard is ("global-stockyard-capacity"), and how much was bought or sold from the
// merchant or through automatic trade, or ordered through automatic trade orders.
#pragma once

#include "game/eco/StockListener.h"
#include "game/eco/StockyardProperty.h"
#include "game/instance/GameListeners.h"
#include "game/quests/Objective.h"

#include <string>

namespace game {

namespace eco {
class Resource;
class ResourceList;
class Stock;
} // namespace eco

// The resource kinds read a required "resource" and an "amount" above 0.
class ObjectiveResourceBase : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return m_amount; }
    void getDefaultIcon(std::string& out) const override;
    void getDefaultDescription(std::string& out) const override;
    const eco::Resource* getResource() const { return m_resource; }
    float getAmount() const { return m_amount; }

protected:
    virtual const char* getTextKey() const = 0;

    const eco::Resource* m_resource = nullptr;
    float m_amount = 0.0f;
};

class ObjectiveResourceStock : public ObjectiveResourceBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override { return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_STOCK"; }
};

class ObjectiveResourceTribute : public ObjectiveResourceBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    bool isRevocable() const override { return true; }

protected:
    const char* getTextKey() const override { return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_TRIBUTE"; }
};

class ObjectiveResourceProduced : public ObjectiveResourceBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override { return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_PRODUCE"; }
};

// The trade kinds; the direction (2 buy, 1 sell) is fixed by the class.
class ObjectiveTradeResource : public ObjectiveResourceBase {
public:
    explicit ObjectiveTradeResource(int direction) : m_direction(direction) {}
    int getDirection() const { return m_direction; }

private:
    int m_direction;
};

class ObjectiveBuyResource : public ObjectiveTradeResource {
public:
    ObjectiveBuyResource() : ObjectiveTradeResource(2) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override { return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_BUY_GOODS"; }
};

class ObjectiveSellResource : public ObjectiveTradeResource {
public:
    ObjectiveSellResource() : ObjectiveTradeResource(1) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override { return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_SELL_GOODS"; }
};

class ObjectiveAutoTradeBuyResource : public ObjectiveTradeResource {
public:
    ObjectiveAutoTradeBuyResource() : ObjectiveTradeResource(2) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override
    {
        return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_AUTOTRADE_CREATE_BUY_RESOURCE";
    }
};

class ObjectiveAutoTradeSellResource : public ObjectiveTradeResource {
public:
    ObjectiveAutoTradeSellResource() : ObjectiveTradeResource(1) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override
    {
        return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_AUTOTRADE_CREATE_SELL_RESOURCE";
    }
};

class ObjectiveAutoTradeBuyCreated : public ObjectiveTradeResource {
public:
    ObjectiveAutoTradeBuyCreated() : ObjectiveTradeResource(2) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override
    {
        return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_AUTOTRADE_CREATE_BUY_RESOURCE";
    }
};

class ObjectiveAutoTradeSellCreated : public ObjectiveTradeResource {
public:
    ObjectiveAutoTradeSellCreated() : ObjectiveTradeResource(1) {}
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;

protected:
    const char* getTextKey() const override
    {
        return "T_STATISTICS_MENU_QUESTS_OBJECTIVE_AUTOTRADE_CREATE_SELL_RESOURCE";
    }
};

class ObjectiveGlobalStockyardCapacity : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_amount); }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_stock_crates.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_GLOBALSTOCK";
    }
    bool isPercent() const { return m_percent; }
    int getAmount() const { return m_amount; }

private:
    bool m_percent = true;
    int m_amount = 0;
};

// Follows the unreserved amount of the town's stock of the resource, both ways. Without a town
// stock of the resource it stays unreached.
class ObjectiveResourceStockTracker : public TObjectiveTracker<ObjectiveResourceBase>,
                                      public eco::StockListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    void stockChanged(eco::Stock* stock, float oldAmount, float newAmount) override;

protected:
    eco::Stock* findStock() const;
    void check();
};

// Hands the amount over when the quest succeeds.
class ObjectiveResourceTributeTracker : public ObjectiveResourceStockTracker {
public:
    using ObjectiveResourceStockTracker::ObjectiveResourceStockTracker;
    bool questFinished(int finalState) override;
    float getProgress() const override;
};

class ObjectiveResourceProducedTracker : public TObjectiveTracker<ObjectiveResourceBase>,
                                         public ProductionListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    bool save(DataChunk& chunk) override;
    bool load(DataChunk& chunk) override;
    void onResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount) override;
    float getProduced() const { return m_produced; }

private:
    void check();

    float m_produced = 0.0f;
};

// Counts whole units of the resource traded in the objective's direction; the merchant's trades
// for the plain kinds.
class ObjectiveTradeResourceTracker : public TObjectiveTracker<ObjectiveTradeResource>, public TradeListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    bool save(DataChunk& chunk) override;
    bool load(DataChunk& chunk) override;
    void onResourcesTraded(const eco::ResourceList& goods) override;
    int getCount() const { return m_count; }

protected:
    // Adds the list's entries of the resource that go the objective's way, truncating after each.
    void countTraded(const eco::ResourceList& goods);
    void check();

    int m_count = 0;
};

// The automatic trade's executed orders.
class ObjectiveAutoTradeResourceTracker : public ObjectiveTradeResourceTracker {
public:
    using ObjectiveTradeResourceTracker::ObjectiveTradeResourceTracker;
    void onResourcesTraded(const eco::ResourceList&) override {}
    void onAutoTradeExecuted(const eco::ResourceList& goods) override;
};

// Automatic trade orders set in the objective's direction, their amounts counted with their sign.
class ObjectiveAutoTradeCreatedTracker : public ObjectiveTradeResourceTracker {
public:
    using ObjectiveTradeResourceTracker::ObjectiveTradeResourceTracker;
    void onResourcesTraded(const eco::ResourceList&) override {}
    void onAutoTradeSet(const eco::ResourceList& goods, int mode) override;
};

class ObjectiveGlobalStockyardCapacityTracker : public TObjectiveTracker<ObjectiveGlobalStockyardCapacity>,
                                                public widgets::StockyardProperty {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    // Leaving the stockyard reports it empty; the quest is going, so that report changes nothing.
    void unregister() override;
    float getProgress() const override;
    int getValue() const { return m_value; }

protected:
    void onFillChanged(float stored, float capacity) override;

private:
    int m_value = 0;
    bool m_leaving = false;
};

} // namespace game
