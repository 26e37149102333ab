// The quests category of the in-game menu: the running quests, key quests in a main group and the
// others in a side group, each quest a tab whose page is its quest page. Quests whose objectives
// are reached come first in their group, otherwise the handler's order is kept. A quest the
// handler removes (claimed, failed) loses its tab at once, and one that starts while the page is
// open gets its tab at once; with none running the page shows that there is no quest.
#pragma once

#include "game/quests/QuestListener.h"
#include "ui/window/PageContentTabbedWidget.h"

#include <map>
#include <string>
#include <vector>

namespace game {
class QuestTracker;
}

namespace vhui {

// The order inside a group: reached objectives first, then key quests before the others.
bool compareQuestListEntries(const game::QuestTracker* a, const game::QuestTracker* b);

class QuestListPage : public window::PageContentTabbedWidget, public game::QuestListener {
public:
    static constexpr const char* EmptyTabId = "no_quest";
    static constexpr const char* EmptyMessage = "T_GAME_QUEST_NOQUEST";
    static constexpr const char* MainGroupTitle = "T_STATISTICS_MENU_QUESTS_MAIN_QUEST";
    static constexpr const char* SideGroupTitle = "T_STATISTICS_MENU_QUESTS_SIDE_QUEST";
    static constexpr float GroupGap = 16.0f;

    void build() override;

    void addQuestGroup(const std::string& titleKey, std::vector<game::QuestTracker*> trackers);
    window::Tab createQuestTab(game::QuestTracker* tracker);
    void addTextTab(const window::Tab& tab);

    // The handler has taken the quest out of its active list.
    void questFinished(game::QuestTracker* tracker) override;
    // A quest has begun: the list is made again with it, the chosen tab kept.
    void questStarted(game::QuestTracker* tracker) override;
    void onQuestRemoved(game::QuestTracker* tracker);

    const std::map<game::QuestTracker*, window::Tab>& getQuestTabs() const { return questTabs; }

protected:
    friend class glimmerix::ui::Widget;
    QuestListPage() = default;
    ~QuestListPage() override;

private:
    // The list made again, without `leaving` (a quest on its way out).
    void relist(const game::QuestTracker* leaving = nullptr);
    // Steps of the build that list the running quests, or the no-quest tab without one.
    void listQuests(const game::QuestTracker* leaving = nullptr);
    // Running (no longer waiting for its start) and visible.
    static bool isListed(const game::QuestTracker* tracker);

    std::map<game::QuestTracker*, window::Tab> questTabs;
    bool registered = false;
};

} // namespace vhui
