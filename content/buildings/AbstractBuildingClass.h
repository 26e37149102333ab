// The base of every catalogue building with workers or visitors. Its constructor sets up the
// shared defaults (initCommon); its hooks give experience for a finished building, hand out
// construction sites and placeholders, unlock the "_constructed" key of the type, and decide what
// a destroyed building leaves behind: a rebuild site, burned ground or rubble.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"

#include <string>
#include <vector>

namespace varnholt {

class AbstractBuildingClass : public TownMenuBuildingClass {
public:
    // Bit 0 of a building's flag word: rebuild the building when it is destroyed.
    static constexpr std::int32_t RebuildFlag = 0x1;

    AbstractBuildingClass(const std::string& baseId, std::int32_t level, std::int32_t width,
                          std::int32_t height, std::uint32_t flags);

    // The defaults every catalogue class starts from; the constructor runs it with the base id.
    void initCommon(const std::string& baseId);

    // A whole number that tells kinds of catalogue classes apart for the code that reads it (0 by
    // default; the residences are 2).
    std::int32_t getKindNumber() const { return m_kindNumber; }
    void setKindNumber(std::int32_t kind) { m_kindNumber = kind; }

    // max(5, 5 * price value of the modified construction costs + 0.5), truncated.
    static std::uint64_t computeExperience(const game::map::BuildingClass* buildingClass,
                                           game::GameInstance* game);

    std::uint64_t getConstructionExperience(game::GameInstance* game) const override;
    game::map::Building* createConstructionSite(game::GameInstance* game, const std::string& name) override;
    game::map::Building* createConstructionSite2(game::GameInstance* game, const std::string& name) override;
    // A rebuild site for a building with the rebuild flag, else burned ground after a fire, a
    // disaster or a bandit raid; null otherwise.
    game::map::Building* createRemains(game::map::Building* building, game::map::TileMap* map,
                                       const std::string& cause) override;
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    void onDemolished(game::map::Building* building, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    void onDestroyedByUser(game::map::Building* building, game::map::TileMap* map) override;

    // Half of the modified construction costs come back as ruin piles on the footprint the
    // building left.
    static void spillRubble(game::map::Building* building, game::map::TileMap* map);

    // One new "CheeringCrowd" visitor slot per tile of a footprint edge (side 0 north-west, 1
    // north-east, 2 south-west, 3 south-east), appended to out; the caller adds them to the class.
    static void makeCrowdSlots(int side, std::vector<game::map::VisitorSlotInfo*>& out,
                               const game::map::BuildingClass* buildingClass);

    // What onDemolished does for any building class: tells the construction listeners, spills
    // rubble for a plain user demolition, places the class's remains and posts the burnt-down
    // ticket after a fire.
    static void handleDemolition(game::map::BuildingClass* buildingClass, game::map::Building* building,
                                 game::map::TileMap* map, int x, int y, const std::string& cause);

    // A further class value kept beside the accommodation: 0 unless a class sets it.
    std::int32_t getClassValue() const { return m_classValue; }
    void setClassValue(std::int32_t value) { m_classValue = value; }

private:
    std::int32_t m_kindNumber = 0;
    std::int32_t m_classValue = 0;
};

} // namespace varnholt
