/*
 * Adds up a quest's experience and looks quests up by id.
 */
#include "game/quests/Quest.h"

#include "game/quests/QuestTickets.h"

namespace game {

Quest::~Quest() = default;

std::uint64_t Quest::getExperience(GameInstance* game) const
{
    if (!giveExperience) {
        return 0;
    }
    std::uint64_t sum = 0;
    for (const auto& reward : rewards) {
        // An empty slot in the list counts as zero.
        sum += reward ? reward->getExperience(game) : 0;
    }
    return sum;
}

Quest* QuestDatabase::findQuest(const std::string& id) const
{
    for (const auto& quest : m_quests) {
        // Ids are compared exactly, one quest after another, so the cost grows with the database.
        if (quest->id == id) {
            return quest.get();
        }
    }
    return nullptr;
}

} // namespace game
