#include "ui/hud/timers/ResearchPages.h"

#include "game/instance/GameInstance.h"
#include "game/instance/ResearchHandler.h"
#include "game/quests/ResearchTree.h"

#include <algorithm>

namespace vhui {

std::string findResearchPage(const game::GameInstance* game, const game::Research* research)
{
    if (!research) {
        return {};
    }
    static const std::pair<const char*, const char*> pages[] = {
        {"population", "research_population"},
        {"finances", "research_finances"},
        {"buildings", "research_buildings"},
        {"military", "research_military"},
    };
    // The running game's catalogue; the product's research tree when the game has none.
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    const game::ResearchCatalogue& catalogue = handler && handler->getCatalogue()
                                                   ? *handler->getCatalogue()
                                                   : varnholt::ResearchTree::getInstance().getCategories();
    // The categories in the order of their names, as the catalogue keeps them.
    for (const auto& [name, items] : catalogue) {
        const auto page = std::find_if(std::begin(pages), std::end(pages),
                                       [&name = name](const auto& entry) { return name == entry.first; });
        if (page == std::end(pages)) {
            continue;
        }
        if (std::find(items.begin(), items.end(), research) != items.end()) {
            return page->second;
        }
    }
    return {};
}

} // namespace vhui
