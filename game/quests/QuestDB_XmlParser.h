// Reads a quest database document into a list of quests. The document is taken as a stream of
// start and end tags: every start tag pushes the current state and every end tag runs the end
// action of its state and restores the one before. An element's meaning comes from its name
// wherever it stands; the state decides what an unknown name means (an objective inside a
// condition element, a reward inside a reward element, nothing elsewhere). Objectives and
// rewards are made by name through their registries and read their own attributes.
//
// Damaged or hostile documents: a document that is not well-formed fails as a whole; elements
// that belong to a quest do nothing outside one; a quest inside a quest is ignored; includes nest
// at most eight deep and a document already being read is not read again.
#pragma once

#include "engine/xml/SAXParser.h"
#include "game/quests/Attributes.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qvutil {
class FilePath;
}

namespace game {

class Objective;
class Quest;
class QuestDatabase;
class Reward;
class TypesList;
struct QuestConversationStatement;
struct QuestGroup;

class QuestDB_XmlParser : public cocos2d::SAXDelegator {
public:
    // The deepest chain of included documents that is read.
    static constexpr int MaxIncludeDepth = 8;

    QuestDB_XmlParser(TypesList* types, QuestDatabase& quests);
    ~QuestDB_XmlParser() override;
    QuestDB_XmlParser(const QuestDB_XmlParser&) = delete;
    QuestDB_XmlParser& operator=(const QuestDB_XmlParser&) = delete;

    // Parses one document of the resource tree into the list; whether the document was read.
    // Quests completed before a failure stay in the list.
    static bool parseFile(const qvutil::FilePath& path, TypesList* types, QuestDatabase& quests);
    // The same for a document in memory; its includes are read from the resource tree.
    static bool parseData(const char* data, std::size_t size, TypesList* types, QuestDatabase& quests);

    // Collects, for a check of a database, the names of the objective and reward elements of
    // quests that no registered kind reads ("objective stock", "reward set-season"), and of those
    // whose kind refuses their attributes ("objective stock (refused)"), in document order,
    // includes included. Null stops collecting.
    void setUnregisteredList(std::vector<std::string>* list) { m_unregistered = list; }
    static bool parseFile(const qvutil::FilePath& path, TypesList* types, QuestDatabase& quests,
                          std::vector<std::string>* unregistered);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override {}

    // The game's type list, through which objectives and rewards resolve building types.
    TypesList* getTypes() const { return m_types; }

    enum class State {
        Outside,
        Root,
        Group,
        Include,
        Quest,
        IgnoredQuest,
        OnStarted,
        OnSuccess,
        OnFailed,
        Ticket,
        Requires,
        Key,
        StartCondition,
        Objectives,
        FailCondition,
        Rewards,
        Conversation,
        Statement,
        StartObjective,
        Objective,
        FailObjective,
        OnStartedReward,
        OnSuccessReward,
        OnFailedReward,
        FinalReward,
        Ignored,
    };

private:
    // The state of one open element and what it created that its end tag hands on. What an
    // element builds stays in its own frame until its end tag, so that nothing nested inside it
    // can replace or free it while it is open.
    struct Frame {
        State state = State::Outside;
        std::unique_ptr<game::Objective> objective;
        std::unique_ptr<game::Reward> reward;
        // A conversation being read, and the quest element (OnStarted, OnSuccess, OnFailed) that
        // receives it at its end tag; Outside for a conversation that belongs to no quest.
        std::unique_ptr<std::vector<QuestConversationStatement>> conversation;
        State conversationFor = State::Outside;
        // A statement being read; its end tag appends it to the nearest open conversation.
        std::unique_ptr<QuestConversationStatement> statement;
    };

    bool parseDocument(const char* data, std::size_t size);
    void readInclude(const std::string& file);
    void readQuestAttributes(AttributeMap& attributes);
    void readCondition(AttributeMap& attributes, State state);
    void startConversation(State parent);
    void startStatement(AttributeMap& attributes);
    void createObjective(const std::string& name, AttributeMap& attributes, State parent);
    void createReward(const std::string& name, AttributeMap& attributes, State parent);
    void finishFrame(Frame& frame);

    TypesList* m_types;
    QuestDatabase& m_quests;
    // The documents being read by this parser and the parsers that included it.
    std::vector<std::string> m_includeChain;
    std::vector<std::string>* m_unregistered = nullptr;

    Frame m_current;
    std::vector<Frame> m_stack;
    std::shared_ptr<QuestGroup> m_group;
    std::unique_ptr<Quest> m_quest;
};

// Parses the document into a new list; null when the document cannot be read, after deleting
// every quest read so far.
std::unique_ptr<QuestDatabase> loadQuestDatabase(const qvutil::FilePath& path, TypesList* types);

} // namespace game
