// The needs page: the town's needs satisfaction in the header, a row for food and one for water,
// and below them what feeds those needs: the town's stock of fish, bread and meat and its number
// of wells. Read once, when the page is built.
#pragma once

#include "ui/pages/HappinessBasePage.h"

#include <map>

namespace game {
class GameInstance;
namespace eco {
class GlobalStock;
class Resource;
} // namespace eco
} // namespace game

namespace vhui {

class HappinessNeedsPage : public HappinessBasePage {
public:
    void build() override;

    // A satisfaction row whose icon is "res_water.png" for water, "satisfaction_icon_<name>.png"
    // otherwise.
    void addNeedRow(const std::string& name);
    std::map<std::string, glimmerix::ui::RefPtr<glimmerix::ui::Widget>>
    makeResourceTableCells(const std::string& icon, const std::string& name, const std::string& tooltip,
                           int count);
    void addResourceRow(glimmerix::ui::TableLayoutWidget* table, game::eco::GlobalStock* stock,
                        const game::eco::Resource* resource);
    void addWellsRow(glimmerix::ui::TableLayoutWidget* table, game::GameInstance* game);
    // Buildings whose class has the well's name text.
    static int countWells(game::GameInstance* game);

    glimmerix::ui::TableLayoutWidget* getResourceTable() const { return resourceTable.get(); }
    const std::vector<glimmerix::ui::RefPtr<RowEntryBaseWidget>>& getResourceRows() const
    {
        return resourceRows;
    }

protected:
    friend class glimmerix::ui::Widget;
    HappinessNeedsPage() = default;
    ~HappinessNeedsPage() override = default;

private:
    void addResourceTableRow(glimmerix::ui::TableLayoutWidget* table, const std::string& rowId,
                             std::map<std::string, glimmerix::ui::RefPtr<glimmerix::ui::Widget>> cells);

    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> resourceTable;
    std::vector<glimmerix::ui::RefPtr<RowEntryBaseWidget>> resourceRows;
};

} // namespace vhui
