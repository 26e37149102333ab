// The quest tests' own objective and reward kinds and a game whose quest handler reads a database
// written into a scratch resource folder.
//
// "test-flag" is an objective the test drives by hand: its tracker is found by the objective's
// "name" and set reached or unreached; "revocable" makes it revocable, "refuse" makes its parse
// fail, "target" sets its target value. Its tracker saves a count as four raw bytes.
// "test-log" is a reward that writes its "text" into the shared log when applied and is worth
// "xp" experience; an empty text makes its parse fail.
#pragma once

#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/Reward.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace questtest {

std::vector<std::string>& rewardLog();

class TestObjective : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes) override
    {
        parseCommon(attributes);
        game::readAttribute(attributes, name, "name");
        game::readAttribute(attributes, target, "target", false, 1.0f);
        game::readAttribute(attributes, revocable, "revocable");
        bool refuse = false;
        game::readAttribute(attributes, refuse, "refuse");
        return !refuse;
    }
    float getTargetValue() const override { return target; }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    bool isRevocable() const override { return revocable; }
    void getDefaultIcon(std::string& out) const override { out = "test_icon.png"; }

    std::string name;
    float target = 1.0f;
    bool revocable = false;
};

class TestTracker : public game::TObjectiveTracker<TestObjective> {
public:
    TestTracker(game::QuestTracker* owner, TestObjective* objective) : TObjectiveTracker(owner, objective)
    {
        live().push_back(this);
    }
    ~TestTracker() override { live().erase(std::find(live().begin(), live().end(), this)); }
    void start(game::GameInstance* game) override
    {
        ObjectiveTracker::start(game);
        started = true;
    }
    void unregister() override { stopped = true; }
    bool save(game::DataChunk& chunk) override
    {
        chunk.write32(count);
        chunk.write32(static_cast<std::int32_t>(getState()));
        return true;
    }
    bool load(game::DataChunk& chunk) override
    {
        std::int32_t state = Unreached;
        chunk.read32(count);
        chunk.read32(state);
        setState(state);
        return true;
    }
    void set(bool reached) { setState(reached ? Reached : Unreached); }

    static std::vector<TestTracker*>& live()
    {
        static std::vector<TestTracker*> trackers;
        return trackers;
    }
    // The newest live tracker of the objective with that name.
    static TestTracker* find(const std::string& name)
    {
        for (auto it = live().rbegin(); it != live().rend(); ++it) {
            if ((*it)->getTypedObjective()->name == name) {
                return *it;
            }
        }
        return nullptr;
    }

    bool started = false;
    bool stopped = false;
    std::int32_t count = 0;
};

inline std::unique_ptr<game::ObjectiveTracker> TestObjective::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<TestTracker>(owner, this);
}

class TestReward : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes) override
    {
        game::readAttribute(attributes, text, "text");
        game::readAttribute(attributes, xp, "xp");
        return !text.empty();
    }
    std::string describe() const override { return getTypeName() + ": " + text; }
    bool apply(game::GameInstance*) override
    {
        rewardLog().push_back(text);
        if (onApply) {
            onApply();
        }
        return true;
    }
    std::uint64_t getExperience(game::GameInstance*) const override { return static_cast<std::uint64_t>(xp); }

    std::string text;
    int xp = 0;
    // Set by tests that act from inside a reward.
    static inline std::function<void()> onApply;
};

// Writes every quest event into a log.
class EventLog : public game::QuestListener {
public:
    void questStarted(game::QuestTracker* t) override { log.push_back("started " + t->getQuest()->id); }
    void questStateChanged(game::QuestTracker* t, int from, int to) override
    {
        log.push_back(t->getQuest()->id + " " + std::to_string(from) + ">" + std::to_string(to));
    }
    void questFinished(game::QuestTracker* t) override { log.push_back("finished " + t->getQuest()->id); }
    void objectiveStateChanged(game::QuestTracker* t, game::ObjectiveTracker*, int from, int to) override
    {
        log.push_back("objective " + std::to_string(from) + ">" + std::to_string(to));
    }
    void objectivesTimerStarted(game::QuestTracker* t) override
    {
        log.push_back("timer+ " + t->getQuest()->id);
    }
    void objectivesTimerStopped(game::QuestTracker* t) override
    {
        log.push_back("timer- " + t->getQuest()->id);
    }
    void failTimerStarted(game::QuestTracker* t) override { log.push_back("fail+ " + t->getQuest()->id); }
    void failTimerStopped(game::QuestTracker* t) override { log.push_back("fail- " + t->getQuest()->id); }

    std::vector<std::string> log;
};

// Writes documents into a scratch resource folder for as long as it lives.
class ResourceFolder {
public:
    ResourceFolder() : m_previous(qvutil::getLocationRoot(qvutil::Resources))
    {
        qvutil::setLocationRoot(qvutil::Resources, m_dir.path());
    }
    ~ResourceFolder() { qvutil::setLocationRoot(qvutil::Resources, m_previous); }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir.path() + "/" + name, std::ios::binary) << text;
    }

private:
    vhtest::TempDir m_dir;
    std::string m_previous;
};

// A test game whose quest handler has loaded the document.
struct QuestGame {
    explicit QuestGame(const std::string& document = "<questdb/>")
    {
        rewardLog().clear();
        TestReward::onApply = nullptr;
        files.write("quests.xml", document);
        loaded = handler().loadDatabase("quests.xml");
        handler().addQuestListener(&events);
    }
    ~QuestGame() { TestReward::onApply = nullptr; }

    game::QuestHandler& handler() { return *game.getQuestHandler(); }
    game::Quest* quest(const std::string& id) { return handler().getDatabase()->findQuest(id); }
    game::QuestTracker* active(const std::string& id) { return handler().findActive(id); }
    // The ticket keys posted for a sender, in posting order.
    std::vector<std::string> ticketsOf(game::QuestTracker* tracker) const
    {
        std::vector<std::string> keys;
        for (const game::TicketEntry& entry : game.getTicketCenter()->getEntries()) {
            if (entry.sender == tracker) {
                keys.push_back(entry.ticket->getKey());
            }
        }
        return keys;
    }
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            handler().update(1.0f);
        }
    }

    ResourceFolder files;
    EventLog events;
    gametest::TestGameInstance game;
    bool loaded = false;
};

} // namespace questtest
