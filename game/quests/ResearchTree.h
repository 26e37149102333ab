// The product's research catalogue: one tree for the whole run, built on first use. Its categories
// ("buildings", "finances", "military", "population") map to their items in order; the tree owns
// the items, and the research handlers, pages and tickets keep plain pointers to them.
#pragma once

#include "game/instance/ResearchHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace varnholt {

class ResearchTree {
public:
    static ResearchTree& getInstance();

    ResearchTree();
    ResearchTree(const ResearchTree&) = delete;
    ResearchTree& operator=(const ResearchTree&) = delete;

    const game::ResearchCatalogue& getCategories() const { return m_categories; }
    // Appends the item to the category (made when missing) and keeps it; returns the item.
    game::Research* add(const std::string& category, std::unique_ptr<game::Research> item);

private:
    game::ResearchCatalogue m_categories;
    std::vector<std::unique_ptr<game::Research>> m_items;
};

} // namespace varnholt
