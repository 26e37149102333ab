/*
 * Moves a quest through three places: a tracker in the active list while it runs, the retired list
 * once it finishes, and an id in the finished list that outlives the tracker. startQuest only
 * creates a tracker, so its caller must follow with begin(), or with load() for a saved one. The
 * handler listens to its own trackers, so a state change arrives in questStateChanged, which may
 * call finishQuest while the tracker is still in the middle of its own step. Trackers point into
 * the database, which therefore has to outlive them.
 */
#include "game/quests/QuestHandler.h"

#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTracker.h"
#include "game/world/RewardList.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// Sandbox chains: a saved game in which the first quest has finished gets the second.
const std::pair<const char*, const char*> SandboxPairs[] = {
    {"SANDBOX_QUEST_MONEY_02", "SANDBOX_QUEST_MONEY_03"},
    {"SANDBOX_QUEST_PLANKS_02", "SANDBOX_QUEST_PLANKS_03"},
    {"SANDBOX_QUEST_BREAD_02", "SANDBOX_QUEST_BREAD_03"},
    {"SANDBOX_QUEST_TOOLS_02", "SANDBOX_QUEST_TOOLS_03"},
    {"SANDBOX_QUEST_CLOTHES_02", "SANDBOX_QUEST_CLOTHES_03"},
    {"SANDBOX_QUEST_JEWELS_02", "SANDBOX_QUEST_JEWELS_03"},
};

} // namespace

QuestHandler::QuestHandler(GameInstance* game) : m_game(game)
{
    // Has to come before any database load, because the parser creates objectives and rewards by
    // looking up their names in the registries filled here.
    registerQuestKinds();
    // Being in its own list attaches the handler to each tracker startQuest makes; without this,
    // no state change would post a ticket or finish a quest.
    m_listeners.push_back(this);
}

QuestHandler::~QuestHandler()
{
    clear();
}

// The old database goes even when the new path does not exist, so a false result leaves none
// loaded. The finished ids stay, since clear does not touch them.
bool QuestHandler::loadDatabase(const std::string& path)
{
    if (!m_activeTrackers.empty() || !m_retiredTrackers.empty()) {
        clear();
    }
    m_database.reset();
    const qvutil::FilePath file(path, qvutil::Resources);
    if (file.isValid() && file.exists()) {
        m_database = loadQuestDatabase(file, m_game ? m_game->getTypes() : nullptr);
    }
    return m_database != nullptr;
}

void QuestHandler::withdrawTickets(QuestTracker* tracker)
{
    if (m_game && m_game->getTicketCenter()) {
        m_game->getTicketCenter()->removeTicketsOf(tracker);
    }
}

void QuestHandler::clear()
{
    // Retired trackers need no such call: finishQuest withdraws their tickets as its last step.
    for (const auto& tracker : m_activeTrackers) {
        withdrawTickets(tracker.get());
    }
    // The trackers stop and delete their objective trackers as they go.
    std::vector<std::unique_ptr<QuestTracker>> active = std::move(m_activeTrackers);
    // With both lists moved to locals, the members are already empty while trackers are destroyed,
    // so a call back into the handler meets no half-deleted list.
    std::vector<std::unique_ptr<QuestTracker>> retired = std::move(m_retiredTrackers);
    m_activeTrackers.clear();
    m_retiredTrackers.clear();
    active.clear();
    retired.clear();
    // Last, because the trackers hold pointers to quests that this database owns.
    m_database.reset();
}

// Retired trackers are not searched, so a quest counts as inactive from the moment finishQuest
// retires it.
QuestTracker* QuestHandler::findActive(const std::string& id) const
{
    for (const auto& tracker : m_activeTrackers) {
        if (tracker->getQuest()->id == id) {
            return tracker.get();
        }
    }
    return nullptr;
}

bool QuestHandler::isFinished(const std::string& id) const
{
    return std::find(m_finishedIds.begin(), m_finishedIds.end(), id) != m_finishedIds.end();
}

QuestTracker* QuestHandler::startQuest(Quest* quest)
{
    return startQuest(quest, true);
}

QuestTracker* QuestHandler::startQuest(Quest* quest, bool requireKeys)
{
    if (!quest) {
        return nullptr;
    }
    if (requireKeys) {
        for (const std::string& key : quest->requiredKeys) {
            // Without a game no key counts as unlocked: a quest with required keys is refused, one
            // without them passes.
            if (!m_game || !m_game->isKeyUnlocked(key)) {
                return nullptr;
            }
        }
    }
    if (quest->repeatMode == Quest::RepeatNo && isFinished(quest->id)) {
        return nullptr;
    }
    // Ids are compared as well as pointers, so two quest objects with the same id cannot run side
    // by side.
    for (size_t i = m_activeTrackers.size(); i-- > 0;) {
        const Quest* active = m_activeTrackers[i]->getQuest();
        if (active == quest || active->id == quest->id) {
            return nullptr;
        }
    }
    // A repeating quest leaves the finished list while it runs, so save stores it as a tracker and
    // not also as a finished id.
    m_finishedIds.erase(std::remove(m_finishedIds.begin(), m_finishedIds.end(), quest->id),
                        m_finishedIds.end());
    m_activeTrackers.push_back(std::make_unique<QuestTracker>(quest));
    QuestTracker* tracker = m_activeTrackers.back().get();
    for (QuestListener* listener : m_listeners) {
        tracker->addListener(listener);
    }
    tracker->setGame(m_game);
    return tracker;
}

int QuestHandler::startInstantQuests()
{
    if (!m_database) {
        return 0;
    }
    int started = 0;
    // By index: a started quest's rewards may not change the list, but stay safe if they do.
    std::vector<Quest*> quests;
    for (const auto& quest : m_database->getQuests()) {
        quests.push_back(quest.get());
    }
    for (Quest* quest : quests) {
        // Asked at each quest's turn, since begin() of an earlier quest may have started this one
        // already.
        if (findActive(quest->id)) {
            continue;
        }
        // A finished quest is judged by its repeat mode alone, an unfinished one by its start
        // mode. A quest with StartInstant and RepeatNo qualifies at first; once finished, it is
        // tested against RepeatInstant and skipped.
        const bool qualifies = isFinished(quest->id) ? quest->repeatMode == Quest::RepeatInstant
                                                     : quest->startMode == Quest::StartInstant;
        if (!qualifies) {
            continue;
        }
        if (QuestTracker* tracker = startQuest(quest)) {
            ++started;
            tracker->begin();
        }
    }
    return started;
}

void QuestHandler::finishQuest(QuestTracker* tracker)
{
    if (!tracker) {
        return;
    }
    const int state = tracker->getState();
    for (const auto& objective : tracker->getObjectiveTrackers()) {
        objective->questFinished(state);
    }
    for (const auto& objective : tracker->getFailTrackers()) {
        objective->questFinished(state);
    }
    auto it = std::find_if(
        m_activeTrackers.begin(), m_activeTrackers.end(),
        [tracker](const std::unique_ptr<QuestTracker>& active) { return active.get() == tracker; });
    // A tracker that is already retired stops here, so a second call pays no rewards and restarts
    // nothing.
    if (it == m_activeTrackers.end()) {
        return;
    }
    // Kept alive in the retired list until the next update: listeners and tickets may still
    // refer to it during the finishing calls.
    m_retiredTrackers.push_back(std::move(*it));
    m_activeTrackers.erase(it);
    Quest* quest = tracker->getQuest();
    // Finished before its rewards pay: an unlocked key starts the instant quests, and this one,
    // neither running nor finished, would start over with its conversation and tooltip.
    if (!isFinished(quest->id)) {
        m_finishedIds.push_back(quest->id);
    }
    // A failed quest earns neither rewards nor experience, although its id has just been recorded
    // as finished.
    if (tracker->getState() == QuestTracker::Successful) {
        applyRewards(quest->rewards, m_game);
        const std::uint64_t experience = quest->getExperience(m_game);
        if (experience != 0 && m_game) {
            m_game->addExperience(experience, 3, quest, "T_GAME_TOWNLEVEL_QUEST");
        }
    }
    // The size is checked again at each step because a listener may remove itself or others during
    // the call.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (i < m_listeners.size()) {
            m_listeners[i]->questFinished(tracker);
        }
    }
    // Applies after failure as well as success. The old tracker has left the active list, so
    // startQuest can accept the quest; if a reward has restarted it meanwhile, the result is null
    // and nothing begins twice.
    if (quest->repeatMode == Quest::RepeatInstant) {
        if (QuestTracker* again = startQuest(quest)) {
            again->begin();
        }
    }
    withdrawTickets(tracker);
}

void QuestHandler::addQuestListener(QuestListener* listener)
{
    // The pointer is kept but not owned, so a listener has to be removed before it is destroyed.
    m_listeners.push_back(listener);
    for (const auto& tracker : m_activeTrackers) {
        tracker->addListener(listener);
    }
}

void QuestHandler::removeQuestListener(QuestListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) {
        m_listeners.erase(it);
    }
    for (const auto& tracker : m_activeTrackers) {
        tracker->removeListener(listener);
    }
}

void QuestHandler::update(float dt)
{
    // A tracker's step may finish its quest or start others; the walk stays inside the list.
    for (size_t i = m_activeTrackers.size(); i-- > 0;) {
        // With three trackers, if the step at index 2 finishes its quest and starts another, the
        // new tracker takes index 2 and the walk goes on at 1, so the newcomer waits for the next
        // update.
        if (i < m_activeTrackers.size()) {
            m_activeTrackers[i]->tick(dt);
        }
    }
    // Only after the walk, since a tracker that finished during its own tick must exist until that
    // tick returns.
    m_retiredTrackers.clear();
}

void QuestHandler::questStateChanged(QuestTracker* tracker, int, int newState)
{
    TicketCenter* tickets = m_game ? m_game->getTicketCenter() : nullptr;
    Quest* quest = tracker->getQuest();
    switch (newState) {
    case QuestTracker::InProgress:
        if (tickets) {
            tickets->removeTicket(tracker, QuestFinishedTicket::getTicketInfo());
            if (quest->customTicket) {
                tickets->postTicket(tracker, quest->customTicket);
            }
        }
        // The flag lives on the tracker, so the new-quest ticket is posted at most once per run,
        // even if this state is entered again.
        if (quest->ticket && !tracker->isNewTicketPosted()) {
            tracker->setNewTicketPosted(true);
            if (tickets) {
                tickets->postTicket(tracker, QuestNewTicket::getTicketInfo());
            }
        }
        break;
    case QuestTracker::Successful:
        if (tickets) {
            tickets->removeTicket(tracker, QuestNewTicket::getTicketInfo());
            if (quest->customTicket) {
                tickets->removeTicket(tracker, quest->customTicket);
            }
        }
        // A hidden quest finishes at once too. A visible one without finishInstant stays active,
        // its rewards unpaid, until finishQuest is called from elsewhere.
        if (quest->finishInstant || !quest->visible) {
            finishQuest(tracker);
        } else if (quest->ticket && tickets) {
            tickets->postTicket(tracker, QuestFinishedTicket::getTicketInfo());
        }
        break;
    case QuestTracker::Failed:
        if (tickets) {
            tickets->removeTicket(tracker, QuestNewTicket::getTicketInfo());
            if (quest->customTicket) {
                tickets->removeTicket(tracker, quest->customTicket);
            }
            if (quest->visible) {
                tickets->postTicket(tracker, QuestFailedTicket::getTicketInfo());
            }
        }
        finishQuest(tracker);
        break;
    default:
        break;
    }
}

std::shared_ptr<DataChunk> QuestHandler::save() const
{
    auto container = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, ChunkTag, ChunkVersion);
    auto finished = std::make_shared<DataChunk>(DataChunk::KindData, 0, FinishedIdsTag, FinishedIdsVersion);
    // The capped count is the one written, so it matches the strings that follow; ids past the
    // cap, the last ones added, are left out.
    const size_t count = std::min<size_t>(m_finishedIds.size(), DataChunk::MaxChildren);
    finished->write16(static_cast<std::uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        finished->writeString(m_finishedIds[i]);
    }
    // Ahead of the trackers, because load takes the children in order and startQuest checks each
    // saved quest against the finished ids.
    container->addChild(finished);
    for (const auto& tracker : m_activeTrackers) {
        container->addChild(tracker->save());
    }
    return container;
}

// The database has to be loaded first, since a saved quest that is not found in it is skipped
// without failing the load. Only a wrong container tag returns false.
bool QuestHandler::load(DataChunk& chunk)
{
    if (chunk.getTag() != ChunkTag) {
        return false;
    }
    for (const auto& child : chunk.getChildren()) {
        if (child->getTag() == QuestTracker::ChunkTag) {
            const std::string id = child->readString();
            Quest* quest = m_database ? m_database->findQuest(id) : nullptr;
            if (!quest) {
                continue;
            }
            // The unlock keys are read after the quests, so a saved quest does not ask for its
            // keys again: they were unlocked when it was saved.
            if (QuestTracker* tracker = startQuest(quest, false)) {
                tracker->load(*child);
            }
        } else if (child->getTag() == FinishedIdsTag) {
            m_finishedIds.clear();
            std::uint16_t count = 0;
            child->read16(count);
            for (std::uint16_t i = 0; i < count; ++i) {
                const std::string id = child->readString();
                if (!isFinished(id)) {
                    m_finishedIds.push_back(id);
                }
            }
        }
    }
    // Runs after the children are read, so both lists are complete. startQuest refuses a second
    // quest that the save holds as active, or as finished without repeating.
    if (m_database) {
        for (const auto& [first, second] : SandboxPairs) {
            Quest* firstQuest = m_database->findQuest(first);
            Quest* secondQuest = m_database->findQuest(second);
            if (firstQuest && secondQuest && isFinished(first)) {
                if (QuestTracker* tracker = startQuest(secondQuest)) {
                    tracker->begin();
                }
            }
        }
    }
    return true;
}

} // namespace game
