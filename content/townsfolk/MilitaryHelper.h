// The military rules that are not tied to one unit or building: the combat values with which
// units fight in raids and duels, the effect of the military supplies that a guard's tower
// holds, the figures of the military pages (supplied towers, coverage, guard and bandit counts,
// average guard strength) and the bandit camp page's two commands. The pages make one on the
// stack for the running game, ask for what they show and drop it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}
namespace game::eco {
class Resource;
}
namespace game::map {
class Building;
class BuildingClass;
class ResourceSlot;
class TileMap;
class Unit;
} // namespace game::map

namespace varnholt {

struct CombatValues {
    int initiative = 0;
    int attack = 0;
    int defence = 0;
};

inline bool operator==(const CombatValues& a, const CombatValues& b)
{
    return a.initiative == b.initiative && a.attack == b.attack && a.defence == b.defence;
}

class MilitaryHelper {
public:
    // The bandits who defend a camp against a soldiers' raid.
    static constexpr int CampDefenders = 4;

    explicit MilitaryHelper(game::GameInstance* game = nullptr) : m_game(game) {}
    virtual ~MilitaryHelper() = default;

    // "bandits" and "townies" fight with their rules; any other side with {0, 0, 0}.
    static CombatValues getCombatValues(const std::string& side, game::map::Unit* unit);
    // {3, 2, 2}; a bandit's camp adds its level to each value.
    static CombatValues getBanditCombatValues(game::map::Unit* unit);
    // {2, 2, 2} raised by each supply the guard's workplace holds: sausage makes every value 3,
    // brew adds 1 to each, armor 1 initiative and 2 defence, weapons 1 initiative and 2 attack.
    static CombatValues getGuardCombatValues(game::map::Unit* unit);
    // For each military supply that the unit's workplace has a supply slot for: 1 when the slot
    // holds some, else 0. Without a workplace the map is empty.
    static std::map<const game::eco::Resource*, float> getSupplyState(game::map::Unit* unit);
    // The first input slot of the building for the resource; null when it has none.
    static game::map::ResourceSlot* findSupplySlot(const game::map::Building* building,
                                                   const game::eco::Resource* resource);
    // What one supply adds, for the building page: {0, 0, 0} without a supply slot for the
    // resource or with an empty one; else sausage and brew {1, 1, 1}, armor {1, 0, 2}, weapons
    // {1, 2, 0}.
    static CombatValues getSupplyBonus(const game::map::Building* building,
                                       const game::eco::Resource* resource);
    // Brew, sausage, weapons, armor.
    static const std::vector<const game::eco::Resource*>& getMilitarySupplies();
    // The level-1 classes of the guard tower and the barracks (all levels match them).
    static const game::map::BuildingClass* getGuardtowerClass();
    static const game::map::BuildingClass* getBarracksClass();

    // ---- Figures of the running game ----
    std::vector<game::map::Building*> getGuardtowers() const;
    std::vector<game::map::Building*> getBarracks() const;
    // The buildings of the map that bandits could attack.
    std::vector<game::map::Building*> getTargets() const;
    // Towers in which some supply slot holds some; towers in which some supply slot is empty
    // (a tower with some supplies counts in both).
    int countSuppliedGuardtowers() const;
    int countUnsuppliedGuardtowers() const;
    int countBarracksWorkers() const;
    // The worker places of every guard tower's class, summed: how many guards the towers take.
    int getSoldierCapacity() const;
    int countGuardtowerWorkers() const;
    // The targets within the influence range of some guard tower, and the others.
    int countCoveredTargets() const;
    int countUncoveredTargets() const;
    // Covered targets over all targets; 0 without targets.
    float getGuardtowerCoverage() const;
    // Guard towers within the range of some barracks over all towers; 0 without towers.
    float getBarracksCoverage() const;
    // The units whose job is the guards'.
    std::vector<game::map::Unit*> getGuardUnits() const;
    int countGuardsOnRaid() const;
    int countRecoveringGuards() const;
    int countRaidingBandits() const;
    // The mean attack and defence of the guards; 2 without guards.
    float getAverageGuardAttack() const;
    float getAverageGuardDefence() const;
    // The guards that are neither ill, nor recovering, nor on a raid, in map order.
    std::vector<game::map::Unit*> getAvailableGuards() const;

    // ---- The bandit camp page ----
    // Sends up to count available guards to attack the camp and answers how many went. A camp
    // without a raid first gets a soldiers' raid (kind 3) with four defenders that join it, all
    // before the raid is added; a camp with a raid gets no new defenders.
    int sendGuardsToCamp(game::map::Building* camp, int count);
    // Calls back the soldiers still on their way to the camp's raid; those who arrived stay.
    void recallGuards(game::map::Building* camp);

private:
    game::map::TileMap* map() const;
    // A bandit of the camp, standing on its origin tile, that joins the camp's raid.
    static game::map::Unit* addCampDefender(game::map::Building* camp);

    game::GameInstance* m_game;
};

} // namespace varnholt
