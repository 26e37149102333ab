// Objectives are the conditions of a quest: the static description read from the quest database
// (what to count or test and the target), made by XML element name through the objective
// registry. Each running quest asks its objectives for live trackers; a tracker listens to the
// game, switches between unreached (1) and reached (2) and makes its quest re-check itself.
#pragma once

#include "game/quests/Attributes.h"
#include "game/world/TypeFactory.h"

#include <memory>
#include <string>

namespace game {

class DataChunk;
class GameInstance;
class ObjectiveTracker;
class QuestTracker;

class Objective : public TypeFactory<std::string, Objective> {
public:
    // Whether a sprite frame of that name is loaded. The presentation installs the engine's
    // sprite-frame cache at start-up; without a look-up no frame counts as loaded.
    using FrameLookup = bool (*)(const std::string& frameName);
    static void setFrameLookup(FrameLookup lookup);

    Objective() = default;
    ~Objective() override = default;
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    // Reads the settings; false when the objective cannot work (the database then drops it).
    virtual bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) = 0;
    // The count or amount to reach; 1 for yes-or-no kinds.
    virtual float getTargetValue() const = 0;
    virtual std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) = 0;
    // True when the icon names a loaded sprite frame, else when the target is above 1.
    virtual bool hasIconOrCount() const;
    // A reached outcome can be lost again after the quest succeeded.
    virtual bool isRevocable() const { return false; }
    virtual void getDefaultIcon(std::string& out) const = 0;
    virtual void getDefaultDescription(std::string& out) const { out.clear(); }

    // Reads "custom-icon" and "custom-description"; every kind's parse calls it first.
    void parseCommon(AttributeMap& attributes);
    void getIcon(std::string& out) const;
    void getDescription(std::string& out) const;
    const std::string& getCustomIcon() const { return m_customIcon; }
    const std::string& getCustomDescription() const { return m_customDescription; }

private:
    std::string m_customIcon;
    std::string m_customDescription;
};

class ObjectiveTracker {
public:
    // States: 1 unreached, 2 reached; any other value counts as unreached.
    static constexpr int Unreached = 1;
    static constexpr int Reached = 2;

    ObjectiveTracker(QuestTracker* owner, Objective* objective) : m_owner(owner), m_objective(objective) {}
    virtual ~ObjectiveTracker() = default;
    ObjectiveTracker(const ObjectiveTracker&) = delete;
    ObjectiveTracker& operator=(const ObjectiveTracker&) = delete;

    // Stores the game; kinds register with their listener lists here.
    virtual void start(GameInstance* game) { m_game = game; }
    // Unregisters when started; the game stays stored, so stop may run twice.
    virtual void stop();
    virtual void unregister() {}
    // The quest ended with that state.
    virtual bool questFinished(int finalState) { return true; }
    // 1 when reached, else 0.
    virtual float getProgress() const { return m_state == Reached ? 1.0f : 0.0f; }
    virtual void getProgressText(std::string& out) const { formatProgress(out, getProgress()); }
    // "reached / target" with whole numbers when the target is above 0, else empty.
    virtual void formatProgress(std::string& out, float fraction) const;
    virtual bool save(DataChunk& chunk) { return true; }
    virtual bool load(DataChunk& chunk) { return true; }
    virtual void getDisplayText(std::string& out) const { getProgressText(out); }

    // On a change: tells the owner's quest listeners first to last, then the owner re-checks
    // its quest.
    void setState(int newState);
    int getState() const { return m_state; }
    bool isReached() const { return m_state == Reached; }
    GameInstance* getGame() const { return m_game; }
    QuestTracker* getOwner() const { return m_owner; }
    Objective* getObjective() const { return m_objective; }

protected:
    GameInstance* m_game = nullptr;
    QuestTracker* m_owner;
    Objective* m_objective;
    int m_state = Unreached;
};

// A tracker that sees its objective as the concrete kind T.
template <typename T> class TObjectiveTracker : public ObjectiveTracker {
public:
    TObjectiveTracker(QuestTracker* owner, T* objective) : ObjectiveTracker(owner, objective) {}
    T* getTypedObjective() const { return static_cast<T*>(m_objective); }
};

} // namespace game
