/*
 * Provides the scrolling column that the research pages share, and fills it with the cards of one
 * category. A category page's build() calls buildCategory(), which makes the empty column, takes a
 * sorted copy of the catalogue's list and adds a framed card for each visible item. Pages that
 * want other content call the base build and add to the root column themselves.
 */
#include "ui/menus/ResearchPages.h"

#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/research/ResearchItemWidget.h"
#include "ui/window/MapSceneView.h"

#include <algorithm>
#include <cstdio>

namespace vhui {

using namespace glimmerix::ui;

namespace {

bool isResearchedInGame(game::GameInstance* game, const game::Research* research)
{
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    return handler && handler->isResearched(research);
}

} // namespace

// Each criterion decides only when the two items differ in it; otherwise the next one is asked.
// Equal items end in a strict comparison that is false both ways, as std::stable_sort requires.
// Both pointers must be valid.
bool compareResearchItems(game::GameInstance* game, const game::Research* a, const game::Research* b)
{
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    const game::Research* current = handler ? handler->getCurrent() : nullptr;
    // With no research in progress, current is null, neither item matches it and this step decides
    // nothing.
    if ((a == current) != (b == current)) {
        return a == current;
    }
    if (a->seen != b->seen) {
        return !a->seen;
    }
    const bool aUnlocked = a->isAvailable(game);
    const bool bUnlocked = b->isAvailable(game);
    if (aUnlocked != bUnlocked) {
        return aUnlocked;
    }
    const bool aDone = isResearchedInGame(game, a);
    const bool bDone = isResearchedInGame(game, b);
    if (aDone != bDone) {
        return !aDone;
    }
    return a->requiredTownLevel < b->requiredTownLevel;
}

void ResearchBasePage::build()
{
    PageContentWidget::build();
    setId(PageId);
    rootColumn = makeWidget<LinearLayoutWidget>();
    rootColumn->setId(RootId);
    rootColumn->setOrientation(0);
    rootColumn->setGap(10.0f);
    rootColumn->setHorizontalAlignment(AlignFill);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setId(SelectorId);
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(rootColumn.get());
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setId(ScrollLayerId);
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(selector);
    getContentBody()->setContent(scroll);
}

const std::vector<game::Research*>* ResearchBasePage::findCategory(const std::string& category) const
{
    game::GameInstance* game = getPageContext().gameInstance;
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    const game::ResearchCatalogue* catalogue = handler ? handler->getCatalogue() : nullptr;
    if (!catalogue) {
        return nullptr;
    }
    auto it = catalogue->find(category);
    if (it == catalogue->end()) {
        std::fprintf(stderr, "The research catalogue has no category \"%s\"; its page stays empty.\n",
                     category.c_str());
        return nullptr;
    }
    // This points into the catalogue itself, so the list is neither owned by the caller nor meant
    // to outlive the catalogue.
    return &it->second;
}

std::vector<game::Research*> ResearchBasePage::getSortedResearch(const std::string& category) const
{
    const std::vector<game::Research*>* list = findCategory(category);
    if (!list) {
        return {};
    }
    // Sorting works on a copy because the catalogue's own order is shared and serves to break
    // ties.
    std::vector<game::Research*> sorted = *list;
    game::GameInstance* game = getPageContext().gameInstance;
    std::stable_sort(sorted.begin(), sorted.end(), [game](const game::Research* a, const game::Research* b) {
        return compareResearchItems(game, a, b);
    });
    return sorted;
}

Widget* ResearchBasePage::createResearchItem(game::Research* research)
{
    const window::PageContext& context = getPageContext();
    // Without a scene the card is still made, but with a null stack.
    UiStack* stack = context.scene ? context.scene->getUiStack() : nullptr;
    // The card joins the game's listeners as it is made and leaves them when it goes.
    ResearchItemWidget* item = ResearchItemWidget::create(context.gameInstance, stack, research);
    auto* frame = makeWidget<FrameWidget>();
    // The frame carries the research id, so a card can be found by the id of its item.
    frame->setId(research->id);
    frame->setHorizontalAlignment(AlignFill);
    frame->setContent(item);
    return frame;
}

void ResearchBasePage::buildCategory(const std::string& category)
{
    // The qualified call is essential: a plain build() would dispatch to the category page's
    // override, which calls this method again without end.
    ResearchBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    for (game::Research* research : getSortedResearch(category)) {
        // Visibility is checked once, here; an item that becomes visible later appears only when
        // the page is built again.
        if (research->isVisible(game)) {
            rootColumn->addChild(createResearchItem(research));
        }
    }
}

} // namespace vhui
