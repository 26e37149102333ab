// The new-game window's tabs: "tutorial", "scenario" and "sandbox", each a tabbed page with one
// picture tab per scenario of that mode in the order of the map list (rows of other modes are
// listed nowhere), each opening the scenario's page.
#pragma once

#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/Tab.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
class Scenario;
}

namespace vhui {

// The page of a mode tab; nothing of its own.
class ScenarioSelectionMenuTabbedWidget : public window::PageContentTabbedWidget {
protected:
    friend class glimmerix::ui::Widget;
    ScenarioSelectionMenuTabbedWidget() = default;
};

} // namespace vhui

namespace vhui::window {

std::vector<std::shared_ptr<game::Scenario>> loadScenarioList();
// The sub-tab of one scenario: its id, the soldiers icon for a military map outside the sandbox,
// its title, its banner as background and the factory of its page.
Tab createScenarioTab(const std::shared_ptr<game::Scenario>& scenario);
Tab createScenarioKindTab(const std::vector<std::shared_ptr<game::Scenario>>& scenarios,
                          const std::string& mode, const std::string& title);
std::vector<Tab> createScenarioSelectionTabs(const std::vector<std::shared_ptr<game::Scenario>>& scenarios);

} // namespace vhui::window
