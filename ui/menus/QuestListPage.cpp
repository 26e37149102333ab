#include "ui/menus/QuestListPage.h"

#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/QuestPage.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/SimpleMessagePage.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

bool compareQuestListEntries(const game::QuestTracker* a, const game::QuestTracker* b)
{
    const bool aReached = a->getState() == game::QuestTracker::Successful;
    const bool bReached = b->getState() == game::QuestTracker::Successful;
    if (aReached != bReached) {
        return aReached;
    }
    return a->getQuest()->isKeyQuest && !b->getQuest()->isKeyQuest;
}

QuestListPage::~QuestListPage()
{
    game::GameInstance* game = getPageContext().gameInstance;
    if (registered && game && game->getQuestHandler()) {
        game->getQuestHandler()->removeQuestListener(this);
    }
}

void QuestListPage::build()
{
    PageContentTabbedWidget::build();
    game::GameInstance* game = getPageContext().gameInstance;
    game::QuestHandler* handler = game ? game->getQuestHandler() : nullptr;
    const window::Tab empty(EmptyTabId, "", qvutil::Localization::getTextRef(EmptyMessage),
                            SimpleMessagePage::createFactory(EmptyMessage));
    setDefaultTab(empty);
    listQuests();
    if (handler) {
        handler->addQuestListener(this);
        registered = true;
    }
}

void QuestListPage::listQuests(const game::QuestTracker* leaving)
{
    game::GameInstance* game = getPageContext().gameInstance;
    game::QuestHandler* handler = game ? game->getQuestHandler() : nullptr;
    std::vector<game::QuestTracker*> mainList;
    std::vector<game::QuestTracker*> sideList;
    if (handler) {
        for (const auto& tracker : handler->getActiveTrackers()) {
            if (tracker.get() == leaving || !isListed(tracker.get())) {
                continue;
            }
            (tracker->getQuest()->isKeyQuest ? mainList : sideList).push_back(tracker.get());
        }
    }
    if (!mainList.empty()) {
        addQuestGroup(MainGroupTitle, mainList);
    }
    if (!mainList.empty() && !sideList.empty()) {
        auto* gap = makeWidget<FrameWidget>();
        gap->setMinSize(0.0f, GroupGap);
        getTabList()->addChild(gap);
    }
    if (!sideList.empty()) {
        addQuestGroup(SideGroupTitle, sideList);
    }
    if (mainList.empty() && sideList.empty()) {
        addTextTab(window::Tab(EmptyTabId, "", qvutil::Localization::getTextRef(EmptyMessage),
                               SimpleMessagePage::createFactory(EmptyMessage)));
    }
}

bool QuestListPage::isListed(const game::QuestTracker* tracker)
{
    return tracker->getState() != game::QuestTracker::Pending && tracker->getQuest()->visible;
}

void QuestListPage::questStarted(game::QuestTracker* tracker)
{
    // A quest that starts while the page is open (the next one, right after a claim) is listed at
    // once: the page never says there is no quest while the new quest's notice shows.
    if (!tracker || !isListed(tracker) || questTabs.count(tracker) != 0) {
        return;
    }
    relist();
}

// Made again whole: the group headers and the gap between them follow the quests listed, and the
// chosen quest stays chosen, or the quest now in its place when it went.
void QuestListPage::relist(const game::QuestTracker* leaving)
{
    RefPtr<Widget> hold(this);
    std::string selected;
    const int index = getSelectedIndex();
    if (index >= 0 && size_t(index) < getEntries().size()) {
        selected = getEntries()[size_t(index)].first.getId();
    }
    std::vector<std::string> ids;
    for (const auto& entry : getEntries()) {
        ids.push_back(entry.first.getId());
    }
    for (const std::string& id : ids) {
        removeTab(id);
    }
    questTabs.clear();
    const std::vector<RefPtr<Widget>> headers = getTabList()->getChildrenWidgets();
    for (const RefPtr<Widget>& header : headers) {
        getTabList()->removeChild(header.get());
    }
    listQuests(leaving);
    const auto& entries = getEntries();
    const bool stillListed = std::any_of(entries.begin(), entries.end(), [&selected](const auto& entry) {
        return entry.first.getId() == selected;
    });
    if (!stillListed || selected == EmptyTabId) {
        // The chosen quest went while the list was made again (a claim whose reward starts the
        // next quest): the quest now in its place is shown, not the no-quest message.
        const int place = index >= 0 && selected != EmptyTabId ? index : 0;
        selected = entries.empty() ? std::string()
                                   : entries[size_t(std::min(place, int(entries.size()) - 1))].first.getId();
    }
    if (!selected.empty()) {
        selectTabById(selected);
    }
}

void QuestListPage::addQuestGroup(const std::string& titleKey, std::vector<game::QuestTracker*> trackers)
{
    std::stable_sort(trackers.begin(), trackers.end(), compareQuestListEntries);
    auto* title = makeWidget<TextWidget>();
    title->setFontStyle(TextStyles::getInstance()->getStyle(1));
    title->setText(qvutil::Localization::getTextRef(titleKey));
    getTabList()->addChild(title);
    auto* divider = makeWidget<DividerHorizontalSmallWidget>();
    divider->setHorizontalAlignment(AlignFill);
    getTabList()->addChild(divider);
    // The header and divider are no tab buttons: no separator before the group's first button.
    for (game::QuestTracker* tracker : trackers) {
        if (!tracker->getQuest()->visible) {
            continue;
        }
        const window::Tab tab = createQuestTab(tracker);
        auto* label = makeWidget<TextAreaWidget>();
        const bool reached = tracker->getState() == game::QuestTracker::Successful;
        label->setFontStyle(TextStyles::getInstance()->getStyle(reached ? 3 : 2));
        label->setText(tab.getTitle());
        addTab(label, tab);
        questTabs[tracker] = tab;
    }
}

window::Tab QuestListPage::createQuestTab(game::QuestTracker* tracker)
{
    game::Quest* quest = tracker->getQuest();
    // The page is made later, when its tab is first chosen: it gets the quest's id, not the
    // tracker, which may be gone by then.
    const std::string id = quest->id;
    return window::Tab(id, "", qvutil::Localization::getTextRef(quest->title),
                       [id](const window::Tab& tab, window::PageContext context) -> window::PageView* {
                           return QuestPage::create(tab, context, id);
                       });
}

void QuestListPage::addTextTab(const window::Tab& tab)
{
    auto* label = makeWidget<TextAreaWidget>();
    label->setFontStyle(TextStyles::getInstance()->getStyle(LabelTextStyle));
    label->setText(tab.getTitle());
    addTab(label, tab);
}

void QuestListPage::questFinished(game::QuestTracker* tracker)
{
    onQuestRemoved(tracker);
}

void QuestListPage::onQuestRemoved(game::QuestTracker* tracker)
{
    auto it = questTabs.find(tracker);
    if (it == questTabs.end()) {
        return;
    }
    RefPtr<Widget> hold(this);
    // Dropped from the map as well: a later tracker may be made at the same address.
    questTabs.erase(it);
    // The last quest of a group takes its header with it.
    relist(tracker);
}

} // namespace vhui
