// Objectives on the town's buildings and streets: buildings present, constructed, started,
// repaired, workers assigned or withdrawn, one named building's stock, streets built, buildings
// kept alive and buildings destroyed. The counting kinds keep their count through saves as four
// raw bytes and check it again on load.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/quests/Objective.h"
#include "game/world/Building.h"
#include "game/world/TileMapListener.h"

#include <string>

namespace game {

namespace map {
// A forward declaration is enough, since the header only holds and returns pointers to StreetType;
// code that looks inside one needs the full type.
class StreetType;
}

// "type" (a building selector, resolved to a class when it is a class id) and "count" above 0.
class ObjectiveBuildingBase : public Objective {
public:
    // Reads the attributes shared by the building kinds. Subclasses with attributes of their own
    // override it, so a new shared attribute belongs here and not in each of them.
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_count); }
    void getDefaultIcon(std::string& out) const override { out = "info_icon_house.png"; }
    map::BuildingClass* getBuildingClass() const { return m_buildingClass; }
    const std::string& getSelector() const { return m_selector; }
    int getCount() const { return m_count; }

protected:
    // The key with "BUILDING" the class's name; the second key, when given, serves without a class.
    void describe(std::string& out, const char* key, const char* keyWithoutClass = nullptr) const;

    // Stays null when the selector is not a class id, so code that uses the class must test it
    // first and fall back on m_selector.
    map::BuildingClass* m_buildingClass = nullptr;
    std::string m_selector;
    // Starts at 1, which is already a valid count, so an objective asks for a single building
    // unless parse stores another number.
    int m_count = 1;
};

class ObjectiveBuildingAvailable : public ObjectiveBuildingBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultDescription(std::string& out) const override
    {
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_BUILDING");
    }
};

class ObjectiveBuildingConstructed : public ObjectiveBuildingBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultDescription(std::string& out) const override
    {
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_CONSTRUCT");
    }
};

class ObjectiveBuildingConstructionStarted : public ObjectiveBuildingBase {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultDescription(std::string& out) const override
    {
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_CONSTRUCT_STARTED");
    }
    // Concerns the tracker's second callback: ObjectiveBuildingConstructionStartedTracker hears
    // both the start of a site and the finished building.
    bool includesConstructed() const { return m_includeConstructed; }

private:
    bool m_includeConstructed = true;
};

class ObjectiveBuildingRepaired : public ObjectiveBuildingBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_repair.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        // Two keys are passed because the selector need not name a class; the second text has no
        // "BUILDING" to fill in.
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_REPAIR",
                 "T_STATISTICS_MENU_QUESTS_OBJECTIVE_REPAIR_2");
    }
};

// Trigger modes: 0 the player's assign command, 1 a unit took up the work, 2 the workers now in
// the matching buildings.
class ObjectiveBuildingAssigned : public ObjectiveBuildingBase {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_workerslots.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_ASSIGN",
                 "T_STATISTICS_MENU_QUESTS_OBJECTIVE_ASSIGN_2");
    }
    // One of the modes listed above the class. The tracker overrides both assign callbacks and
    // check, because the modes differ in the event they follow and mode 2 follows a present number
    // instead of events.
    int getTrigger() const { return m_trigger; }
    const std::string& getJobFilter() const { return m_jobFilter; }

private:
    int m_trigger = 1;
    std::string m_jobFilter;
};

// Trigger modes: 0 the player's withdraw command, 1 a unit left its work.
class ObjectiveBuildingDeassigned : public ObjectiveBuildingBase {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_workerslots.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        describe(out, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_DEASSIGN",
                 "T_STATISTICS_MENU_QUESTS_OBJECTIVE_DEASSIGN_2");
    }
    int getTrigger() const { return m_trigger; }

private:
    // The default is the unit having left its work, not the player's command; mode 2 of the assign
    // objective has no counterpart here.
    int m_trigger = 1;
};

// Stands apart from ObjectiveBuildingBase because it asks for one building by name and for a
// fractional amount in one slot, not for a whole number of buildings of a kind.
class ObjectiveBuildingStock : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return m_amount; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    // Clears the string instead of leaving it alone, so text the caller already had in it cannot
    // pass for an icon name.
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_STOCK_REACHED";
    }
    const std::string& getBuildingName() const { return m_buildingName; }
    const std::string& getSlotName() const { return m_slotName; }
    float getAmount() const { return m_amount; }

private:
    std::string m_buildingName;
    std::string m_slotName;
    float m_amount = 0.0f;
};

class ObjectiveStreetConstructed : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_count); }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override;
    void getDefaultDescription(std::string& out) const override;
    // Null for every street type.
    const map::StreetType* getStreetType() const { return m_streetType; }
    int getCount() const { return m_count; }

private:
    const map::StreetType* m_streetType = nullptr;
    // Starts at 0, unlike the building count. CountingTracker::getProgress reports 0 for such a
    // target instead of dividing by it.
    int m_count = 0;
};

// "target" (a building selector) and "count", any count accepted.
class ObjectiveBuildingLifeState : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    const std::string& getSelector() const { return m_selector; }
    int getCount() const { return m_count; }
    bool isRevocable() const override { return true; }

protected:
    std::string m_selector;
    int m_count = 1;
};

class ObjectiveBuildingAlive : public ObjectiveBuildingLifeState {
public:
    // There is no number to work towards, so the target is 0 whatever "count" says; the wanted
    // count itself is read through getCount.
    float getTargetValue() const override { return 0.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override
    {
        out = "quest_icon_categories_protect_building.png";
    }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_PROTECT";
    }
};

class ObjectiveBuildingDestroy : public ObjectiveBuildingLifeState {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    // Since any count is accepted, this can be 0 or negative; CountingTracker::getProgress then
    // gives 0, and the tracker has its own check to decide the state.
    float getTargetValue() const override { return static_cast<float>(m_count); }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override
    {
        out = "quest_icon_categories_destroy_building.png";
    }
    void getDefaultDescription(std::string& out) const override;
    const std::string& getReason() const { return m_reason; }

private:
    // Goes with the cause text that the tracker receives in onBuildingDemolished; it is empty
    // until parse fills it.
    std::string m_reason;
};

// A tracker that counts matching events and keeps the count through saves; reached once the
// count reaches the objective's target.
template <typename T> class CountingTracker : public TObjectiveTracker<T> {
public:
    using TObjectiveTracker<T>::TObjectiveTracker;
    // Progress is the plain ratio: 3 events of 4 give 0.75. Nothing is capped here, so a count of
    // 5 against 4 would give 1.25, and a display that needs at most 1 must limit it itself.
    float getProgress() const override
    {
        // The base class depends on T, so m_objective is found only through this->; without it the
        // name would not compile.
        const float target = this->m_objective->getTargetValue();
        return target > 0.0f ? static_cast<float>(m_count) / target : 0.0f;
    }
    // Writes the four bytes that load reads back. Changing the type or size of m_count, or writing
    // anything more, changes the save format and has to be matched in load.
    bool save(DataChunk& chunk) override;
    bool load(DataChunk& chunk) override;
    int getCount() const { return m_count; }

protected:
    // Virtual because a count against a target does not suit every kind: the assigned and
    // destroyed trackers replace it with their own rule.
    virtual void check();

    // Protected so that the event callbacks of the derived trackers can raise it; a callback that
    // changes it needs check afterwards for the state to follow.
    int m_count = 0;
};

// Not a CountingTracker: what counts is how many buildings stand on the map, which can be found
// again at any time. It therefore overrides load but adds no save of its own.
class ObjectiveBuildingAvailableTracker : public TObjectiveTracker<ObjectiveBuildingAvailable>,
                                          public map::TileMapListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    // Matching buildings over the count; may exceed 1.
    float getProgress() const override;
    void onObjectAdded(map::MapObject* object) override;

private:
    void recount();

    // The number last found, kept so that the const getProgress need not search the map. With 3
    // present and a count of 2 the progress is 1.5.
    int m_present = 0;
};

// Finished buildings and upgrades reach the listener through separate callbacks, so a change to
// what counts as a match has to be made with both in mind.
class ObjectiveBuildingConstructedTracker : public CountingTracker<ObjectiveBuildingConstructed>,
                                            public ConstructionListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    void onBuildingConstructed(map::TileMap* map, map::Building* building) override;
    void onBuildingUpgraded(map::TileMap* map, map::Building* building, int value) override;
};

class ObjectiveBuildingConstructionStartedTracker
    : public CountingTracker<ObjectiveBuildingConstructionStarted>,
      public ConstructionListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // The class to be built comes as its own argument beside the site, so a match on the class
    // should use targetClass and not assume that the site already has it.
    void onConstructionStarted(map::TileMap* map, map::Building* site,
                               map::BuildingClass* targetClass) override;
    void onBuildingConstructed(map::TileMap* map, map::Building* building) override;
};

class ObjectiveBuildingRepairedTracker : public CountingTracker<ObjectiveBuildingRepaired>,
                                         public BuildingRepairedListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // The callback also brings a cause, but the repair objective holds no filter for one, only the
    // selector, class and count of its base.
    void onBuildingRepaired(map::Building* building, const std::string& cause) override;
};

class ObjectiveBuildingAssignedTracker : public CountingTracker<ObjectiveBuildingAssigned>,
                                         public BuildingAssignListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // Comes while the unit is being assigned, onUnitAssigned once it has been. One assignment may
    // pass through both, so a trigger mode must count in only one of them or the same worker
    // counts twice.
    void onUnitAssigning(map::Unit* unit, map::Building* workplace, map::UnitClass* job) override;
    void onUnitAssigned(map::Unit* unit, map::Building* workplace, map::UnitClass* job) override;

protected:
    // Replaces the base rule because in trigger mode 2 the number is the workers now in the
    // buildings, which can fall again, while the other modes add up events.
    void check() override;
};

class ObjectiveBuildingDeassignedTracker : public CountingTracker<ObjectiveBuildingDeassigned>,
                                           public BuildingAssignListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    void onUnitLeaving(map::Unit* unit, map::Building* workplace) override;
    // By now the unit has left, so the building is handed over as the former workplace; it can no
    // longer be asked of the unit.
    void onUnitDeassigned(map::Unit* unit, map::Building* formerWorkplace) override;
};

// Watches the one building named so when the tracker starts; never looks again.
class ObjectiveBuildingStockTracker : public TObjectiveTracker<ObjectiveBuildingStock>,
                                      public map::BuildingListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    // The building calls this tracker through its BuildingListener base, so the tracker must be
    // off the building's listeners before it is destroyed.
    ~ObjectiveBuildingStockTracker() override;
    void start(GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    void onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    // The watched building is going away, so neither m_building nor m_slot may be used after this.
    void onRemovedFromMap() override;

private:
    void check();
    void forget();

    // Borrowed from the map, not owned, and null while nothing is watched. It and m_slot belong
    // together: set or clear both, never one alone.
    map::Building* m_building = nullptr;
    map::ResourceSlot* m_slot = nullptr;
};

class ObjectiveStreetConstructedTracker : public CountingTracker<ObjectiveStreetConstructed>,
                                          public StreetConstructionListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // The type arrives as an int while the objective holds a StreetType pointer that may be null
    // for every type, so the two cannot be compared directly.
    void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType) override;
};

// Works from the buildings now standing, not from a tally of events, so it keeps no count member
// and overrides load without adding to save.
class ObjectiveBuildingAliveTracker : public TObjectiveTracker<ObjectiveBuildingAlive>,
                                      public map::TileMapListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    void onObjectRemoved(map::MapObject* object) override;

private:
    void recount();
};

class ObjectiveBuildingDestroyedTracker : public CountingTracker<ObjectiveBuildingDestroy>,
                                          public map::TileMapListener {
public:
    using CountingTracker::CountingTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // Brings both the building and the cause, so a demolition can be tested against the
    // objective's selector and its reason.
    void onBuildingDemolished(map::Building* building, const std::string& cause) override;

protected:
    // Overrides the base rule, so a change to CountingTracker::check does not by itself reach this
    // tracker.
    void check() override;
};

} // namespace game
