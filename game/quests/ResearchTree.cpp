#include "game/quests/ResearchTree.h"

#include <utility>

namespace varnholt {

ResearchTree& ResearchTree::getInstance()
{
    static ResearchTree tree;
    return tree;
}

ResearchTree::ResearchTree()
{
    for (const char* category : {"buildings", "finances", "military", "population"}) {
        m_categories[category];
    }
}

game::Research* ResearchTree::add(const std::string& category, std::unique_ptr<game::Research> item)
{
    if (!item) {
        return nullptr;
    }
    game::Research* added = item.get();
    m_items.push_back(std::move(item));
    m_categories[category].push_back(added);
    return added;
}

} // namespace varnholt
