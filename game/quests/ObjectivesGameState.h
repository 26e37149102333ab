// Objectives on the state of the game rather than its goods: the merchant's state, the town's
// happiness or one need's satisfaction, the season, the theme, another quest being finished, a
// game property's value, a random draw, a quest flag, the town level and a finished research.
// Most trackers re-check whenever the game tells them that their input changed, so they follow
// it both ways; "quest-done" and "property" only ever reach, and "random" settles once.
#pragma once

#include "game/eco/Economy.h"
#include "game/eco/Merchant.h"
#include "game/instance/GameListeners.h"
#include "game/quests/Objective.h"
#include "game/quests/QuestListener.h"

#include <string>

namespace game {

class Season;

// The goal is a state number and not an amount, so the objective carries one int and leaves all
// watching to its tracker.
class ObjectiveMerchantState : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    // There is nothing to count up to, so the target is 0, as it is for the quest flag objective.
    // A caller must not divide by this value.
    float getTargetValue() const override { return 0.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    int getWantedState() const { return m_state; }

private:
    int m_state = 0;
};

// The tracker is itself the merchant's listener. The three merchant events end in the same
// check(), which gets no argument and so has to work from the current state, not from the event
// that woke it.
class ObjectiveMerchantStateTracker : public TObjectiveTracker<ObjectiveMerchantState>,
                                      public eco::MerchantListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    // Counterpart of start(). The merchant side knows this object only as a listener, so the link
    // has to be cut before the tracker is destroyed, or a later event would call into freed
    // memory.
    void unregister() override;
    bool load(DataChunk& chunk) override;
    void merchantArrived() override { check(); }
    void merchantLeavingSoon() override { check(); }
    void merchantLeft() override { check(); }

private:
    void check();
};

// Covers two measurements with one class: m_type selects what is measured and m_value is the level
// to reach.
class ObjectiveHappyness : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    // The target is given as a percentage while getValue() stays unscaled: a value of 0.75 gives a
    // target of 75. Code that compares a measurement with the goal must not mix the two scales.
    float getTargetValue() const override { return m_value * 100.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override;
    void getDefaultDescription(std::string& out) const override;
    const std::string& getType() const { return m_type; }
    float getValue() const { return m_value; }

private:
    std::string m_type;
    float m_value = 0.0f;
};

class ObjectiveHappynessTracker : public TObjectiveTracker<ObjectiveHappyness>,
                                  public eco::HappynessListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    // measured / value; for a value of 0, 1 when reached and 0 otherwise.
    float getProgress() const override;
    // Both callbacks drop their arguments, so a change of any need leads to a check, not just a
    // change of the one named by m_type. The tracker takes its own reading through measure().
    void satisfactionChanged(const std::string&, float) override { check(); }
    void happinessChanged(float) override { check(); }

private:
    // Gives the current reading on the scale of getValue(), not of getTargetValue(), since
    // progress is this reading divided by the value: 0.3 measured against 0.6 is a progress of
    // 0.5.
    float measure() const;
    void check();
};

// Keeps a pointer to the season, where the theme objective below keeps an id.
class ObjectiveSeason : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    // Null for "none".
    const Season* getSeason() const { return m_season; }

private:
    // A plain pointer that owns nothing, so the season has to outlive this objective. It is also
    // null until parse() has run, which looks the same as "none"; users must test it before
    // following it.
    const Season* m_season = nullptr;
};

class ObjectiveSeasonTracker : public TObjectiveTracker<ObjectiveSeason>, public GameListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    // Has to cope with a null season, since "none" is a valid goal.
    void getDisplayText(std::string& out) const override;
    // The old and the new season are ignored; check() looks at the season for itself, so start,
    // load and a change can share one path.
    void onSeasonChanged(const Season*, const Season*) override { check(); }

private:
    void check();
};

// The theme is held by id, so the objective does not depend on the lifetime of a Theme object.
class ObjectiveTheme : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    const std::string& getThemeId() const { return m_themeId; }

private:
    std::string m_themeId;
};

class ObjectiveThemeTracker : public TObjectiveTracker<ObjectiveTheme>, public GameListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    // Shows the raw id, with no lookup of a translated name.
    void getDisplayText(std::string& out) const override { out = getTypedObjective()->getThemeId(); }
    void onThemeChanged(const Theme*, const Theme*) override { check(); }

private:
    void check();
};

class ObjectiveQuestDone : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    const std::string& getQuestId() const { return m_questId; }

private:
    std::string m_questId;
};

// Listens to quests other than the one that owns it, and so has two functions called
// questFinished: one tells it that some quest ended, the other, inherited, that its own quest did.
class ObjectiveQuestDoneTracker : public TObjectiveTracker<ObjectiveQuestDone>, public QuestListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    // Declaring this overload would hide the inherited questFinished(int), which the owning
    // quest's end goes through. The using line below brings it back; without it, a call with a
    // final state on this class would not compile.
    void questFinished(QuestTracker* tracker) override;
    using TObjectiveTracker::questFinished;

private:
    void check();
};

class ObjectiveGameProperty : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    const std::string& getName() const { return m_name; }
    const std::string& getValue() const { return m_value; }

private:
    // Name and expected value are both kept as text, so numbers in the quest data are not
    // converted here.
    std::string m_name;
    std::string m_value;
};

// Looks at the property only at start and load.
class ObjectiveGamePropertyTracker : public TObjectiveTracker<ObjectiveGameProperty> {
public:
    using TObjectiveTracker::TObjectiveTracker;
    // The class has no listener base, so it has no unregister() of its own either. A property that
    // changes in between goes unnoticed until the next load.
    void start(GameInstance* game) override;
    bool load(DataChunk& chunk) override;

private:
    void check();
};

class ObjectiveRandomChance : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    float getChance() const { return m_chance; }

private:
    float m_chance = 0.0f;
};

// Draws its roll once, when created; the roll is what a save keeps.
class ObjectiveRandomChanceTracker : public TObjectiveTracker<ObjectiveRandomChance> {
public:
    // Written out, where the other trackers inherit their constructor, because the roll has to
    // exist from the moment of creation.
    ObjectiveRandomChanceTracker(QuestTracker* owner, ObjectiveRandomChance* objective);
    void start(GameInstance* game) override;
    // The one save() declared among these trackers: a roll cannot be worked out again from the
    // state of the game, as a season or a town level can.
    bool save(DataChunk& chunk) override;
    // A tracker made for a saved game has already drawn a new roll in its constructor. The stored
    // roll must replace it, or reloading would give the player another try.
    bool load(DataChunk& chunk) override;
    float getRoll() const { return m_roll; }

private:
    void check();

    float m_roll = 0.0f;
};

// The wanted value may be true or false, so a quest can wait for a flag to be cleared as well as
// for it to be set.
class ObjectiveGlobalKey : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 0.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    const std::string& getKey() const { return m_key; }
    bool getValue() const { return m_value; }

private:
    std::string m_key;
    bool m_value = false;
};

class ObjectiveGlobalKeyTracker : public TObjectiveTracker<ObjectiveGlobalKey>, public QuestFlagListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    bool load(DataChunk& chunk) override;
    void getDisplayText(std::string& out) const override;
    // The flag's name is dropped as well, so a change of any flag causes a check of the one named
    // by the objective.
    void onQuestFlagChanged(GameInstance*, const std::string&, bool) override { check(); }

private:
    void check();
};

class ObjectiveTownLevel : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    // The level itself is the target, so level 5 gives 5.
    float getTargetValue() const override { return static_cast<float>(m_level); }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    void getDefaultDescription(std::string& out) const override;
    int getLevel() const { return m_level; }

private:
    int m_level = 0;
};

// Unlike the season and theme trackers, this one and the research tracker declare no load() and
// rely on the inherited one.
class ObjectiveTownLevelTracker : public TObjectiveTracker<ObjectiveTownLevel>, public GameListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    void onTownLevelChanged(int, int) override { check(); }

private:
    void check();
};

class ObjectiveResearched : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    void getDefaultDescription(std::string& out) const override;
    const std::string& getResearchId() const { return m_researchId; }

private:
    std::string m_researchId;
};

class ObjectiveResearchedTracker : public TObjectiveTracker<ObjectiveResearched>, public GameListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(GameInstance* game) override;
    void unregister() override;
    // Called for whichever research finishes; check() has to look up the objective's own id and
    // must not assume that it was the one.
    void onResearchFinished(GameInstance*, Research*, bool) override { check(); }

private:
    void check();
};

} // namespace game
