// The five actions a building's context menu offers on its building, each with whether it may run.
// An empty action is not offered. The pages fill the header's set; the drop-down copies it.
#pragma once

#include <functional>

namespace vhui {

struct BuildingActionSet {
    std::function<void()> repair;
    std::function<void()> demolish;
    std::function<void()> coverage;
    std::function<void()> workers;
    std::function<void()> buildings;
    bool repairEnabled = false;
    bool demolishEnabled = false;
    bool coverageEnabled = false;
    bool workersEnabled = false;
    bool buildingsEnabled = false;
};

} // namespace vhui
