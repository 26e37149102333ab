/*
 * Fills the military page with two attribute trees, one for offense and one for defense. build()
 * lays out the frame and list, and buildTree() asks MilitaryHelper for the tower's bonus per
 * supply and sums the figures for the header. The page keeps counted references to the list and
 * both trees, and the getters hand out the trees from them.
 */
#include "ui/buildmenu/BuildingMilitaryPage.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "game/eco/Resource.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"

namespace vhui {

using namespace glimmerix::ui;

BuildingMilitaryPage::~BuildingMilitaryPage()
{
    defenseTree = nullptr;
    offenseTree = nullptr;
    list = nullptr;
}

const std::vector<std::string>& BuildingMilitaryPage::offenseSupplies()
{
    static const std::vector<std::string> ids{"brew", "sausage", "weapons"};
    return ids;
}

// Differs from the offense list only in its third entry; the order here is the order of the rows.
const std::vector<std::string>& BuildingMilitaryPage::defenseSupplies()
{
    static const std::vector<std::string> ids{"brew", "sausage", "armor"};
    return ids;
}

std::string BuildingMilitaryPage::signedValue(int value)
{
    return "+" + std::to_string(value);
}

void BuildingMilitaryPage::build()
{
    // The base build has to come first, as in the other pages, before anything is added to the
    // content list.
    BuildingContextMenuBasePage::build();
    setHorizontalAlignment(AlignFill);
    list = makeWidget<LinearLayoutWidget>();
    list->setHorizontalAlignment(AlignFill);
    list->setGap(10.0f);
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setInnerBorder(10.0f, 10.0f, 5.0f, 5.0f);
    frame->setContent(list.get());

    offenseTree = buildTree(true);
    defenseTree = buildTree(false);
    list->addChild(offenseTree.get());
    list->addChild(defenseTree.get());
    getContentList()->addChild(frame);
}

AttributeTreeWidget* BuildingMilitaryPage::buildTree(bool offense)
{
    const game::map::Building* tower = getBuilding();
    struct Entry {
        const game::eco::Resource* resource;
        int bonus;
    };
    // The bonuses are collected before the tree is made because the root row needs their sum.
    // Bonuses of 2, 0 and 3 give a root of "+5" followed by "+2", "+0" and "+3".
    std::vector<Entry> entries;
    int sum = 0;
    for (const std::string& id : offense ? offenseSupplies() : defenseSupplies()) {
        const game::eco::Resource* resource = game::eco::Resource::findByName(id);
        const varnholt::CombatValues bonus = varnholt::MilitaryHelper::getSupplyBonus(tower, resource);
        const int value = offense ? bonus.attack : bonus.defence;
        entries.push_back({resource, value});
        sum += value;
    }
    AttributeTreeWidget* tree = AttributeTreeWidget::create();
    tree->setHorizontalAlignment(AlignFill);
    tree->addRootAttribute(offense ? OffenseIcon : DefenseIcon, offense ? OffenseText : DefenseText,
                           signedValue(sum));
    // A supply whose resource was not found still gets its row, with empty icon and name, so the
    // rows keep adding up to the sum.
    for (const Entry& entry : entries) {
        tree->addAttribute(entry.resource ? entry.resource->getIconFile() : std::string(),
                           entry.resource ? entry.resource->getName() : std::string(),
                           signedValue(entry.bonus));
    }
    return tree;
}

} // namespace vhui
