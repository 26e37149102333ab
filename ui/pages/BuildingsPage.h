// The statistics page of the town's building kinds: each kind of the build menu (single
// buildings, not the decorations nor the hidden category) with its buildings at levels 1, 2 and 3
// and in all; a row with buildings offers the way to them on the map (the building view). The
// counts are taken when the page is built.
#pragma once

#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <map>

namespace game::map {
class BuildingClass;
}

namespace vhui {

class BuildingsPage : public window::PageContentWidget {
public:
    class BuildingEntry : public glimmerix::ui::Widget {
    public:
        void setup(BuildingsPage* owner, const game::map::BuildingClass* type);
        void enableAction();
        void goToBuildings();
        void count(int level);

        const game::map::BuildingClass* getBuildingClass() const { return buildingClass; }
        int getCount(int level) const { return level >= 1 && level <= 3 ? counts[level - 1] : 0; }
        int getTotal() const { return counts[0] + counts[1] + counts[2]; }
        bool hasBuildings() const { return withBuildings; }

    protected:
        friend class glimmerix::ui::Widget;
        BuildingEntry() = default;

    private:
        const game::map::BuildingClass* buildingClass = nullptr;
        int counts[3] = {0, 0, 0};
        bool withBuildings = false;
        BuildingsPage* page = nullptr;
        glimmerix::ui::Action action;
    };

    void build() override;

    const std::map<const game::map::BuildingClass*, glimmerix::ui::RefPtr<BuildingEntry>>& getEntries() const
    {
        return entries;
    }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingsPage() = default;

private:
    glimmerix::ui::TableLayoutWidget* createColumnSet();
    void buildHeaderRow(glimmerix::ui::Widget* external);
    void addBuildingRow(BuildingEntry* entry);

    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    std::map<const game::map::BuildingClass*, glimmerix::ui::RefPtr<BuildingEntry>> entries;
};

} // namespace vhui
