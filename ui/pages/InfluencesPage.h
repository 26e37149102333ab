// The statistics page of every influence acting on the town: the modifiers set by the map, by
// quests, by the season and by the weather, one titled table per source group with each
// influence's icon, name (with its explanation) and effect in percent. The influences are
// collected once, when the page is built.
#pragma once

#include "game/eco/ModifierCatalogue.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/PageContentWidget.h"

#include <map>
#include <string>
#include <vector>

namespace vhui {

class InfluencesPage : public window::PageContentWidget {
public:
    static constexpr const char* NoInfluencesText = "T_STATISTIC_MENU_INFLUENCES_NO_INFLUENCES";

    void build() override;

    glimmerix::ui::Widget* createGroupTable(const game::eco::ModifierGroup& group,
                                            const std::vector<game::eco::InfluenceEntry>& influences);

    // The value cell of an influence: its text ("+10%", "-20%", "0%", empty without a value) and
    // font style (9 without a descriptor, 12 when favourable, else 15).
    static std::string valueText(const game::eco::InfluenceEntry& influence);
    static int valueStyle(const game::eco::InfluenceEntry& influence);

    glimmerix::ui::LinearLayoutWidget* getList() const { return list.get(); }
    const std::map<std::string, std::vector<game::eco::InfluenceEntry>>& getInfluences() const
    {
        return influences;
    }

protected:
    friend class glimmerix::ui::Widget;
    InfluencesPage() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> list;
    std::map<std::string, std::vector<game::eco::InfluenceEntry>> influences;
};

} // namespace vhui
