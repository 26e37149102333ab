// The "info" tab of a building's context menu: one scrolling column with the building's
// description, the goods it stores, its properties and the notifications that concern it. A
// construction site describes the building being built. The storage and notification sections
// are left out when they would be empty; the properties always show. A snapshot: it reads the
// building when it is built.
#pragma once

#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/framework/TableLayoutWidget.h"

#include <string>

namespace game {
struct TicketEntry;
}
namespace game::map {
class BuildingClass;
}

namespace vhui {

class BuildingInfoPage : public BuildingContextMenuBasePage {
public:
    static constexpr int SectionTextStyle = 9;
    static constexpr const char* StorageTitle = "T_CONTEXT_LIST_STORAGE";
    static constexpr const char* PropertiesTitle = "T_CONTEXT_LIST_PROPERTIES";
    static constexpr const char* NotificationsTitle = "T_BUILDING_CONTEXT_NOTIFICATIONS";
    static constexpr const char* StorageSectionId = "info_storage";
    static constexpr const char* PropertiesSectionId = "info_properties";
    static constexpr const char* NotificationsSectionId = "info_notifications";
    static constexpr const char* DescriptionId = "info_description";

    void build() override;

    // The description text of the class: a residence fills "FAMILIES" with half its resident
    // capacity (rounded down).
    static std::string describe(const game::map::BuildingClass* displayClass, game::GameInstance* game);
    // ">" and whole minutes from 60 s on ("45s", ">3m").
    static std::string formatAge(float seconds);
    // The ticket-centre entries that name the building (as affected object or sender), the most
    // severe first, the youngest first at equal severity.
    static std::vector<game::TicketEntry> collectNotifications(game::GameInstance* game,
                                                               const game::map::Building* building);

    bool isConstructionSite() const { return constructionSite; }
    game::map::BuildingClass* getDisplayClass() const { return displayClass; }

protected:
    friend class glimmerix::ui::Widget;
    BuildingInfoPage() = default;

    glimmerix::ui::Widget* buildDescription();
    glimmerix::ui::Widget* buildStorageList();
    glimmerix::ui::Widget* buildPropertiesList();
    glimmerix::ui::Widget* buildNotificationsList();
    void addNotificationRows(glimmerix::ui::TableLayoutWidget* table);

private:
    glimmerix::ui::Widget* tableSection(const std::string& title, glimmerix::ui::TableLayoutWidget* table,
                                        const char* id);

    bool constructionSite = false;
    game::map::BuildingClass* displayClass = nullptr;
};

} // namespace vhui
