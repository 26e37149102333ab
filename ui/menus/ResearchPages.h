// The research category's pages: a scrolling column of research cards ("research_root" inside
// "research_selector" inside "research_scrolllayer"), and one page per category of the research
// catalogue listing that category's visible items, the research in progress first, then the
// items the player has not yet looked at, then those that can be started, then the unresearched,
// then by required town level (stable: ties keep the catalogue's order). A page shows the items
// of the moment it was built; each card follows the town level itself and leaves the game's
// listeners when it goes. A catalogue without the page's category shows an empty page.
#pragma once

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>
#include <vector>

namespace game {
class GameInstance;
class Research;
} // namespace game

namespace vhui {

// True when a comes first in a category page.
bool compareResearchItems(game::GameInstance* game, const game::Research* a, const game::Research* b);

class ResearchBasePage : public window::PageContentWidget {
public:
    static constexpr const char* PageId = "research_page";
    static constexpr const char* RootId = "research_root";
    static constexpr const char* SelectorId = "research_selector";
    static constexpr const char* ScrollLayerId = "research_scrolllayer";

    void build() override;

    // The category's items, sorted; empty (and logged) when the catalogue has no such category.
    std::vector<game::Research*> getSortedResearch(const std::string& category) const;
    // The card of one item in a frame named after the research.
    glimmerix::ui::Widget* createResearchItem(game::Research* research);

    glimmerix::ui::LinearLayoutWidget* getRootColumn() const { return rootColumn.get(); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchBasePage() = default;
    ~ResearchBasePage() override = default;

    // The catalogue's list of the category; null (logged) without one.
    const std::vector<game::Research*>* findCategory(const std::string& category) const;
    // Base build, then the category's visible items.
    void buildCategory(const std::string& category);

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rootColumn;
};

class ResearchBuildingsPage : public ResearchBasePage {
public:
    static constexpr const char* Category = "buildings";
    void build() override { buildCategory(Category); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchBuildingsPage() = default;
};

class ResearchFinancesPage : public ResearchBasePage {
public:
    static constexpr const char* Category = "finances";
    void build() override { buildCategory(Category); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchFinancesPage() = default;
};

class ResearchPopulationPage : public ResearchBasePage {
public:
    static constexpr const char* Category = "population";
    void build() override { buildCategory(Category); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchPopulationPage() = default;
};

class ResearchMilitaryPage : public ResearchBasePage {
public:
    static constexpr const char* Category = "military";
    void build() override { buildCategory(Category); }

protected:
    friend class glimmerix::ui::Widget;
    ResearchMilitaryPage() = default;
};

} // namespace vhui
