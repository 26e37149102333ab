/*
 * Stores quests by id and hands them out as a list. The map owns one reference to each quest,
 * taken in storeQuest and released in the destructor, while m_questList merely borrows the
 * pointers. storeQuest marks the list as changed, and getQuests rebuilds it on the next call.
 */
#include "platform/social/SocialGamingConnector.h"

#include "platform/social/SocialGamingRecords.h"

namespace qvinternal {

using qvutil::SocialGamingQuest;

SocialGamingConnector::SocialGamingConnector(const std::string& moduleName, const std::string& backendName,
                                             const std::string& extra, int kind)
    : AbstractBackendConnector<qvutil::SocialGamingManager>(moduleName, backendName, extra, kind)
{
}

SocialGamingConnector::~SocialGamingConnector()
{
    for (auto& entry : m_quests) {
        entry.second->release();
    }
    m_quests.clear();
    m_questList.clear();
}

SocialGamingQuest* SocialGamingConnector::findQuest(const std::string& id) const
{
    auto it = m_quests.find(id);
    return it == m_quests.end() ? nullptr : it->second;
}

// The returned reference is to the cached member, so a later call may rewrite its contents after a
// quest has been stored.
const std::vector<SocialGamingQuest*>& SocialGamingConnector::getQuests()
{
    if (m_questsChanged) {
        m_questList.clear();
        for (const auto& entry : m_quests) {
            m_questList.push_back(entry.second);
        }
        m_questsChanged = false;
    }
    return m_questList;
}

void SocialGamingConnector::storeQuest(const std::string& id, const std::string& text1,
                                       const std::string& text2, const std::string& text3, int64_t value1,
                                       int64_t value2, const std::string& text4, const std::string& text5,
                                       int64_t, int64_t, int number, int dataSize, char* data)
{
    auto it = m_quests.find(id);
    if (it == m_quests.end()) {
        auto* quest = new SocialGamingQuest(getName(), id, text1, text2, text3, value1, value2, text4, text5,
                                            number, dataSize, data);
        quest->autorelease();
        // The autorelease pool later drops the creation reference; this retain is the one the map
        // keeps.
        quest->retain();
        m_quests.emplace(id, quest);
    } else {
        // An update doesn't pass on text4 and text5, so those two are supplied only when the quest
        // is created.
        it->second->updateQuest(text1, text2, text3, value1, value2, number, dataSize, data);
    }
    m_questsChanged = true;
}

} // namespace qvinternal
