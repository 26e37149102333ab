// The three military statistics pages: the overview (combat power, the two coverages, soldiers
// and bandits), the buildings (coverages, supplied towers, barracks, guarded buildings, camps) and
// the supplies (the town's stock of the four military supplies and the buildings that make and
// carry them). Every figure is taken once, when the page is built.
#pragma once

#include "ui/pages/MilitaryBasePage.h"

#include <string>
#include <utility>
#include <vector>

namespace game {
class GameInstance;
}

namespace vhui {

class AttributeTreeWidget;

// The figures of the military pages, computed once for the running game.
struct MilitaryFigures {
    int soldierCapacity = 0;
    int soldiers = 0;
    int dazed = 0;
    int inCombat = 0;
    int roamingBandits = 0;
    int banditCamps = 0;
    int barracks = 0;
    int armories = 0;
    int monasteries = 0;
    int butchers = 0;
    int suppliedTowers = 0;
    int unsuppliedTowers = 0;
    int guardedBuildings = 0;
    int unguardedBuildings = 0;
    int distributors = 0;
    float barracksCoverage = 0.0f;
    float guardtowerCoverage = 0.0f;
    float combatPower = 0.0f;

    static MilitaryFigures compute(game::GameInstance* game);
    // ((attack - 2) x 0.25 + (defence - 2) x 0.25) x 0.5 x 100: 0 without supplies, 100 with all.
    static float combatPowerOf(float averageAttack, float averageDefence);
};

class MilitaryOverviewPage : public MilitaryBasePage {
public:
    void build() override;
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    MilitaryOverviewPage() = default;
    ~MilitaryOverviewPage() override = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
};

class MilitaryBuildingsPage : public MilitaryBasePage {
public:
    void build() override;
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    MilitaryBuildingsPage() = default;
    ~MilitaryBuildingsPage() override = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
};

class MilitarySuppliesPage : public MilitaryBasePage {
public:
    void build() override;
    // A stock amount as the tree shows it: default stream formatting (12.5, 3).
    static std::string formatStock(float amount);
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }
    AttributeTreeWidget* getSuppliesTree() const;

protected:
    friend class glimmerix::ui::Widget;
    MilitarySuppliesPage() = default;
    ~MilitarySuppliesPage() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> suppliesTree;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
};

} // namespace vhui
