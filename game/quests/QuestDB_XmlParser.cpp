/*
 * Reads quest XML into a QuestDatabase. The document is parsed as a whole, then TagWalker replays
 * it as start and end tags. startElement puts the current frame on a stack and opens a new one for
 * the element; endElement files what that frame built into the open quest and brings the outer
 * frame back. The quest itself moves into the database at its own end tag. An include runs a
 * nested parser that writes into the same database. Objectives and rewards come from factories by
 * element name and may refuse their attributes.
 */
#include "game/quests/QuestDB_XmlParser.h"

#include "game/quests/Quest.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTypeRegistry.h"
#include "platform/files/FilePath.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

namespace game {

namespace {

using State = QuestDB_XmlParser::State;

// Feeds a parsed document to the parser as start and end tags in document order.
class TagWalker : public tinyxml2::XMLVisitor {
public:
    explicit TagWalker(QuestDB_XmlParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override
    {
        std::vector<const char*> atts;
        // Builds the flat list that startElement expects: name, value, name, value and a closing
        // null. id="a" title="b" gives five entries. The pointers belong to the document and are
        // only needed during the call.
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        m_parser->startElement(m_parser, element.Name(), atts.data());
        // True makes tinyxml2 go on into the children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        m_parser->endElement(m_parser, element.Name());
        return true;
    }

private:
    QuestDB_XmlParser* m_parser;
};

// Fills bytes only on success. An empty file counts as a failure, just like one that cannot be
// opened.
bool readFileBytes(const qvutil::FilePath& path, std::string& bytes)
{
    if (!path.isValid()) {
        return false;
    }
    qvutil::InputStreamHandle stream = path.openInputStream();
    if (!stream.isOpen()) {
        return false;
    }
    qvutil::DataBuffer data = stream.readAll();
    stream.reset();
    if (!data.data || data.size <= 0) {
        // The buffer is released on this path too, since readAll may have handed one over without
        // usable data.
        qvutil::freeBuffer(data);
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data.data), static_cast<size_t>(data.size));
    qvutil::freeBuffer(data);
    return true;
}

QuestConditionOperator parseOperator(const std::string& text)
{
    if (text == "or") {
        return QuestConditionOperator::Or;
    }
    if (text == "and_not") {
        return QuestConditionOperator::AndNot;
    }
    if (text == "or_not") {
        return QuestConditionOperator::OrNot;
    }
    // "and", an empty text and any unknown word all end here, which matches the default operator
    // of a quest.
    return QuestConditionOperator::And;
}

// The three outcomes that can own a conversation. Rewards is left out because the final rewards
// have none.
bool isQuestState(State state)
{
    return state == State::OnStarted || state == State::OnSuccess || state == State::OnFailed;
}

} // namespace

QuestDB_XmlParser::QuestDB_XmlParser(TypesList* types, QuestDatabase& quests)
    : m_types(types), m_quests(quests)
{
    // Has to happen before the first element is read, because createObjective and createReward
    // look kinds up by name.
    registerQuestKinds();
}

QuestDB_XmlParser::~QuestDB_XmlParser() = default;

bool QuestDB_XmlParser::parseFile(const qvutil::FilePath& path, TypesList* types, QuestDatabase& quests)
{
    return parseFile(path, types, quests, nullptr);
}

// When unregistered is given, it collects the names that produced nothing: "objective x" for an
// unknown kind and "objective x (refused)" for one whose parse returned false, and likewise for
// rewards. Included documents add to the same list.
bool QuestDB_XmlParser::parseFile(const qvutil::FilePath& path, TypesList* types, QuestDatabase& quests,
                                  std::vector<std::string>* unregistered)
{
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        return false;
    }
    QuestDB_XmlParser parser(types, quests);
    parser.m_unregistered = unregistered;
    // The starting document heads the chain, so a file that it includes cannot include it back.
    parser.m_includeChain.push_back(path.getPath());
    return parser.parseDocument(bytes.data(), bytes.size());
}

bool QuestDB_XmlParser::parseData(const char* data, std::size_t size, TypesList* types, QuestDatabase& quests)
{
    // Data in memory has no path, so the include chain starts empty here.
    QuestDB_XmlParser parser(types, quests);
    return parser.parseDocument(data, size);
}

bool QuestDB_XmlParser::parseDocument(const char* data, std::size_t size)
{
    if (!data || size == 0) {
        return false;
    }
    tinyxml2::XMLDocument document;
    // Parsing finishes before the first tag is replayed, so malformed XML adds no quests at all
    // from that document.
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    TagWalker walker(this);
    return document.Accept(&walker);
}

void QuestDB_XmlParser::readInclude(const std::string& file)
{
    // Include paths are resolved against the resources, not against the including document. The
    // chain also counts the starting document, hence the + 1 in the limit: with a depth of 2, the
    // start and two nested includes make three paths, and a further include is skipped.
    const qvutil::FilePath path(file, qvutil::Resources);
    // A chain of includes stops at its depth limit, and a document never includes itself again,
    // so a cycle ends at its first repetition.
    if (m_includeChain.size() >= static_cast<size_t>(MaxIncludeDepth) + 1 || !path.isValid() ||
        std::find(m_includeChain.begin(), m_includeChain.end(), path.getPath()) != m_includeChain.end()) {
        return;
    }
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        return;
    }
    // The nested parser has its own stack, group and quest, so a group around the include element
    // does not reach the included quests. They enter the database at once, ahead of a quest that
    // is still open here.
    QuestDB_XmlParser included(m_types, m_quests);
    included.m_unregistered = m_unregistered;
    included.m_includeChain = m_includeChain;
    included.m_includeChain.push_back(path.getPath());
    // The result is dropped on purpose of the flow: a malformed include adds nothing and the
    // including document carries on.
    included.parseDocument(bytes.data(), bytes.size());
}

void QuestDB_XmlParser::startElement(void*, const char* name, const char** atts)
{
    AttributeMap attributes;
    for (const char** a = atts; a && a[0] && a[1]; a += 2) {
        attributes.emplace(a[0], a[1]);
    }
    // The parent's state has to be read before the frame is moved away. The new frame then starts
    // empty, while the outer one waits on the stack with its unfinished conversation, objective or
    // reward.
    const State parent = m_current.state;
    m_stack.push_back(std::move(m_current));
    m_current = Frame();
    const std::string element = name ? name : "";
    // Null means the attribute is absent, while an empty one gives a pointer to an empty text, so
    // callers can tell the two apart.
    auto value = [&attributes](const char* key) -> const std::string* {
        auto it = attributes.find(key);
        return it == attributes.end() ? nullptr : &it->second;
    };

    if (element == "questdb") {
        m_current.state = State::Root;
    } else if (element == "group") {
        m_current.state = State::Group;
        // Each quest keeps a shared pointer to its group, so the group outlives the reset at its
        // end tag.
        m_group = std::make_shared<QuestGroup>();
        readAttribute(attributes, m_group->id, "id");
        readAttribute(attributes, m_group->avatar, "avatar");
    } else if (element == "include") {
        m_current.state = State::Include;
        const std::string* file = value("file");
        if (file && !file->empty()) {
            readInclude(*file);
        }
    } else if (element == "quest") {
        if (m_quest) {
            // A quest inside a quest: the outer one stays current.
            m_current.state = State::IgnoredQuest;
        } else {
            m_current.state = State::Quest;
            m_quest = std::make_unique<Quest>();
            m_quest->group = m_group;
            // The group's avatar goes in first, so that an avatar attribute of the quest itself
            // overrides it in readQuestAttributes.
            if (m_group && !m_group->avatar.empty()) {
                m_quest->avatar = m_group->avatar;
            }
            readQuestAttributes(attributes);
        }
    } else if (element == "onStarted" || element == "onSuccess" || element == "onFailed") {
        m_current.state = element == "onStarted"   ? State::OnStarted
                          : element == "onSuccess" ? State::OnSuccess
                                                   : State::OnFailed;
        const std::string* notification = value("notification");
        // The notification attribute is a short form for a conversation with one statement, spoken
        // by the quest's avatar. A conversation element inside the same outcome replaces it,
        // because that one is stored later, at its end tag.
        if (m_quest && notification && !notification->empty()) {
            auto conversation = std::make_unique<QuestConversation>();
            QuestConversationStatement statement;
            statement.avatar = m_quest->avatar;
            statement.message = *notification;
            conversation->push_back(statement);
            (m_current.state == State::OnStarted   ? m_quest->onStartedConversation
             : m_current.state == State::OnSuccess ? m_quest->onSuccessConversation
                                                   : m_quest->onFailedConversation) = std::move(conversation);
        }
    } else if (element == "ticket") {
        m_current.state = State::Ticket;
        if (m_quest) {
            m_quest->customTicket = QuestCustomTicketInfo::fromAttributes(attributes);
        }
    } else if (element == "requires") {
        m_current.state = State::Requires;
    } else if (element == "key") {
        m_current.state = State::Key;
        // A key counts wherever it stands inside a quest, and the set keeps a repeated one only
        // once.
        if (const std::string* key = value("key"); m_quest && key) {
            m_quest->requiredKeys.insert(*key);
        }
    } else if (element == "start_condition") {
        readCondition(attributes, State::StartCondition);
    } else if (element == "objectives") {
        readCondition(attributes, State::Objectives);
    } else if (element == "fail_condition") {
        readCondition(attributes, State::FailCondition);
    } else if (element == "rewards") {
        m_current.state = State::Rewards;
        // Only the exact text "off" switches experience off; nothing here switches it back on.
        if (const std::string* xp = value("xp"); m_quest && xp && *xp == "off") {
            m_quest->giveExperience = false;
        }
    } else if (element == "conversation") {
        startConversation(parent);
    } else if (element == "statement") {
        startStatement(attributes);
    } else if (parent == State::StartCondition || parent == State::Objectives ||
               parent == State::FailCondition) {
        // Only names that matched none of the branches above get here, so an objective or reward
        // kind named like a structural element, such as "key" or "ticket", would never reach its
        // factory.
        createObjective(element, attributes, parent);
    } else if (parent == State::OnStarted || parent == State::OnSuccess || parent == State::OnFailed ||
               parent == State::Rewards) {
        createReward(element, attributes, parent);
    } else {
        // Children of an ignored element see Ignored as their parent, so unknown names below it
        // are ignored too. Structural names are still recognised there.
        m_current.state = State::Ignored;
    }
}

void QuestDB_XmlParser::readQuestAttributes(AttributeMap& attributes)
{
    Quest& quest = *m_quest;
    auto value = [&attributes](const char* key) -> const std::string* {
        auto it = attributes.find(key);
        return it == attributes.end() ? nullptr : &it->second;
    };
    // A present attribute is copied even when it is empty, so avatar="" removes the avatar taken
    // from the group.
    for (auto [key, field] : {std::pair<const char*, std::string*>{"id", &quest.id},
                              {"title", &quest.title},
                              {"summary", &quest.summary},
                              {"description", &quest.description},
                              {"avatar", &quest.avatar}}) {
        if (const std::string* text = value(key)) {
            *field = *text;
        }
    }
    // An unknown word keeps the mode the quest already has, StartCustom by default. The yes-or-no
    // attributes below differ: for them any text but the expected one means false.
    if (const std::string* start = value("start")) {
        if (*start == "instant") {
            quest.startMode = Quest::StartInstant;
        } else if (*start == "random") {
            quest.startMode = Quest::StartRandom;
        } else if (*start == "custom") {
            quest.startMode = Quest::StartCustom;
        }
    }
    if (const std::string* keyQuest = value("isKeyQuest")) {
        quest.isKeyQuest = *keyQuest == "true";
    }
    if (const std::string* finish = value("finish")) {
        quest.finishInstant = *finish == "instant";
    }
    if (const std::string* repeat = value("repeatable")) {
        if (*repeat == "instant") {
            quest.repeatMode = Quest::RepeatInstant;
        } else if (*repeat == "custom" || *repeat == "true") {
            // "true" is read as the custom mode, not as the instant one.
            quest.repeatMode = Quest::RepeatCustom;
        } else if (*repeat == "no" || *repeat == "false") {
            quest.repeatMode = Quest::RepeatNo;
        }
    }
    if (const std::string* visible = value("visible")) {
        quest.visible = *visible == "true";
    }
    const std::string* ticket = value("ticket");
    // Must follow the reading of visible, which is the default here. visible="false" alone also
    // turns the standard notifications off, while ticket="true" beside it keeps them for a hidden
    // quest.
    quest.ticket = ticket ? *ticket == "true" : quest.visible;
}

void QuestDB_XmlParser::readCondition(AttributeMap& attributes, State state)
{
    m_current.state = state;
    if (!m_quest) {
        return;
    }
    // Picks the operator and the timeout that belong to the same list of objectives. An absent
    // attribute leaves the quest's value as it was.
    QuestConditionOperator* op = state == State::StartCondition ? &m_quest->startOperator
                                 : state == State::Objectives   ? &m_quest->objectivesOperator
                                                                : &m_quest->failOperator;
    float* timeout = state == State::StartCondition ? &m_quest->startTimeout
                     : state == State::Objectives   ? &m_quest->objectivesTimeout
                                                    : &m_quest->failTimeout;
    auto it = attributes.find("operator");
    if (it != attributes.end()) {
        *op = parseOperator(it->second);
    }
    it = attributes.find("timeout");
    if (it != attributes.end()) {
        *timeout = parseFloatText(it->second);
    }
}

void QuestDB_XmlParser::startConversation(State parent)
{
    m_current.state = State::Conversation;
    m_current.conversation = std::make_unique<QuestConversation>();
    // Outside marks a conversation that belongs to no outcome of an open quest. Its statements are
    // still collected, but finishFrame drops it.
    m_current.conversationFor = isQuestState(parent) && m_quest ? parent : State::Outside;
}

void QuestDB_XmlParser::startStatement(AttributeMap& attributes)
{
    m_current.state = State::Statement;
    m_current.statement = std::make_unique<QuestConversationStatement>();
    QuestConversationStatement& statement = *m_current.statement;
    readAttribute(attributes, statement.message, "message");
    readAttribute(attributes, statement.avatar, "avatar");
    readAttribute(attributes, statement.mood, "mood");
    readAttribute(attributes, statement.sound, "sound");
    readAttribute(attributes, statement.image, "image");
    auto align = attributes.find("align");
    // Anything other than "right", including a missing attribute, means left.
    statement.align = align != attributes.end() && align->second == "right" ? 1 : 0;
    // Checked after the attributes are read, so a statement's own avatar wins, then the quest's,
    // which may in turn come from the group.
    if (statement.avatar.empty() && m_quest) {
        statement.avatar = m_quest->avatar;
    }
}

void QuestDB_XmlParser::createObjective(const std::string& name, AttributeMap& attributes, State parent)
{
    // The state is set even if no objective results, so children and the end tag are handled the
    // same way. finishFrame then finds an empty pointer and adds nothing.
    m_current.state = parent == State::StartCondition ? State::StartObjective
                      : parent == State::Objectives   ? State::Objective
                                                      : State::FailObjective;
    if (!m_quest) {
        return;
    }
    std::unique_ptr<game::Objective> objective(ObjectiveFactory::create(name));
    if (!objective && m_unregistered) {
        m_unregistered->push_back("objective " + name);
    }
    if (!objective) {
        return;
    }
    // The objective waits in the frame until its end tag. A refused one is destroyed on return,
    // and the quest is read on without it.
    if (objective->parse(*this, attributes)) {
        m_current.objective = std::move(objective);
    } else if (m_unregistered) {
        m_unregistered->push_back("objective " + name + " (refused)");
    }
}

void QuestDB_XmlParser::createReward(const std::string& name, AttributeMap& attributes, State parent)
{
    m_current.state = parent == State::OnStarted   ? State::OnStartedReward
                      : parent == State::OnSuccess ? State::OnSuccessReward
                      : parent == State::OnFailed  ? State::OnFailedReward
                                                   : State::FinalReward;
    if (!m_quest) {
        return;
    }
    std::unique_ptr<game::Reward> reward(RewardFactory::create(name));
    if (!reward && m_unregistered) {
        m_unregistered->push_back("reward " + name);
    }
    if (!reward) {
        return;
    }
    // This is where a false from a reward's parse ends up. RewardSpawnBandits with an unknown
    // intention, for instance, is reported as refused and left out, while its neighbours stay.
    if (reward->parse(*this, attributes)) {
        m_current.reward = std::move(reward);
    } else if (m_unregistered) {
        m_unregistered->push_back("reward " + name + " (refused)");
    }
}

// Stores what a closing element has built. States without a case, such as IgnoredQuest, need
// nothing here; that is also why the end of an inner quest does not close the outer one.
void QuestDB_XmlParser::finishFrame(Frame& frame)
{
    switch (frame.state) {
    case State::Group:
        // Quests after the end tag get no group; those already read keep theirs.
        m_group.reset();
        break;
    case State::Quest:
        if (m_quest) {
            // The move leaves m_quest null, which is what lets the next quest element start a new
            // quest.
            m_quests.getQuests().push_back(std::move(m_quest));
        }
        break;
    case State::Conversation:
        if (m_quest && frame.conversation && isQuestState(frame.conversationFor)) {
            (frame.conversationFor == State::OnStarted   ? m_quest->onStartedConversation
             : frame.conversationFor == State::OnSuccess ? m_quest->onSuccessConversation
                                                         : m_quest->onFailedConversation) =
                std::move(frame.conversation);
        }
        break;
    case State::Statement:
        // The open elements around the statement are on the stack, innermost last.
        for (auto it = m_stack.rbegin(); it != m_stack.rend() && frame.statement; ++it) {
            if (it->state == State::Conversation && it->conversation) {
                it->conversation->push_back(std::move(*frame.statement));
                break;
            }
        }
        break;
    case State::StartObjective:
    case State::Objective:
    case State::FailObjective:
        if (m_quest && frame.objective) {
            (frame.state == State::StartObjective ? m_quest->startConditions
             : frame.state == State::Objective    ? m_quest->objectives
                                                  : m_quest->failConditions)
                .push_back(std::move(frame.objective));
        }
        break;
    case State::OnStartedReward:
    case State::OnSuccessReward:
    case State::OnFailedReward:
    case State::FinalReward:
        if (m_quest && frame.reward) {
            (frame.state == State::OnStartedReward   ? m_quest->onStartedRewards
             : frame.state == State::OnSuccessReward ? m_quest->onSuccessRewards
             : frame.state == State::OnFailedReward  ? m_quest->onFailedRewards
                                                     : m_quest->rewards)
                .push_back(std::move(frame.reward));
        }
        break;
    default:
        break;
    }
}

void QuestDB_XmlParser::endElement(void*, const char*)
{
    // Must run before the stack is popped: a statement looks for its conversation on the stack,
    // and popping would already have moved that frame into m_current.
    finishFrame(m_current);
    // An end tag without a matching start resets the frame, because there is nothing to pop.
    if (m_stack.empty()) {
        m_current = Frame();
        return;
    }
    m_current = std::move(m_stack.back());
    m_stack.pop_back();
}

// Gives null only when the starting document cannot be read or parsed; failed includes do not
// count. Unknown and refused kinds go unreported on this route, since the shorter parseFile passes
// no list for them.
std::unique_ptr<QuestDatabase> loadQuestDatabase(const qvutil::FilePath& path, TypesList* types)
{
    auto database = std::make_unique<QuestDatabase>();
    if (!QuestDB_XmlParser::parseFile(path, types, *database)) {
        return nullptr;
    }
    return database;
}

} // namespace game
