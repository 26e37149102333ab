// The product's research catalogue: 75 items in four categories, built in code by the first
// getInstance call and kept until the process ends. The same catalogue serves every game; the
// research handler of the running game receives `categories` and keeps the researched flags.
// The tree owns the items; handlers, pages and tickets keep plain pointers to them.
#pragma once

#include "game/instance/ResearchHandler.h"

#include <string>

namespace varnholt {

class ResearchTree {
public:
    // The catalogue, built once on the first call; concurrent first callers wait for the build.
    static ResearchTree& getInstance();

    ResearchTree();
    // Deletes every item at exit.
    ~ResearchTree();
    ResearchTree(const ResearchTree&) = delete;
    ResearchTree& operator=(const ResearchTree&) = delete;

    const game::ResearchCatalogue& getCategories() const { return categories; }
    // Appends the item to the category's list (made when missing); the tree takes ownership.
    void addResearch(const std::string& category, game::Research* item);

    std::string populationName;
    std::string financesName;
    std::string buildingsName;
    std::string militaryName;
    // Category name to its items in list order.
    game::ResearchCatalogue categories;

private:
    void build();
};

} // namespace varnholt
