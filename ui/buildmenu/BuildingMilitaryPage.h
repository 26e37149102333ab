// The "military" tab of a guard tower's context menu: how the military supplies the tower holds
// raise its soldiers' offense and defense, as two trees (a header with the sum, one entry per
// supply). Every figure carries its sign, "+0" included. Read once, when the page is built.
#pragma once

#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"

#include <string>
#include <utility>
#include <vector>

namespace vhui {

class BuildingMilitaryPage : public BuildingContextMenuBasePage {
public:
    static constexpr const char* OffenseIcon = "info_icon_offense.png";
    static constexpr const char* DefenseIcon = "info_icon_defense.png";
    static constexpr const char* OffenseText = "T_CONTEXT_LIST_MILITARY_OFFENSE";
    static constexpr const char* DefenseText = "T_CONTEXT_LIST_MILITARY_DEFENSE";

    // The supplies of each tree, in their order.
    static const std::vector<std::string>& offenseSupplies();
    static const std::vector<std::string>& defenseSupplies();
    // "+" and the decimal value, whatever its sign ("+0" for nothing).
    static std::string signedValue(int value);

    void build() override;

    AttributeTreeWidget* getOffenseTree() const { return offenseTree.get(); }
    AttributeTreeWidget* getDefenseTree() const { return defenseTree.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingMilitaryPage() = default;
    ~BuildingMilitaryPage() override;

private:
    // The tree of one side: `offense` picks the offense bonus, else the defense bonus.
    AttributeTreeWidget* buildTree(bool offense);

    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> list;
    glimmerix::ui::RefPtr<AttributeTreeWidget> offenseTree;
    glimmerix::ui::RefPtr<AttributeTreeWidget> defenseTree;
};

} // namespace vhui
