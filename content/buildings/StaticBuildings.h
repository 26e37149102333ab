// The static building-class objects: made once, in one place and in a fixed order, the first time
// anything asks for them (the game's start-up does so before the first game), and kept until the
// program's main ends, which destroys them in the reverse order. Catalogue classes add their
// objects here in their construction order, and their place in the game's type package in
// packageTypes.
#pragma once

#include "content/buildings/Armory.h"
#include "content/buildings/Bakery.h"
#include "content/buildings/Blacksmith.h"
#include "content/buildings/BurnedGround.h"
#include "content/buildings/Butcher.h"
#include "content/buildings/Coaler.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "content/buildings/DecoDixi.h"
#include "content/buildings/EntertainmentBuildings.h"
#include "content/buildings/Farm.h"
#include "content/buildings/FisherHut.h"
#include "content/buildings/Forest.h"
#include "content/buildings/Gatherers.h"
#include "content/buildings/Goldsmith.h"
#include "content/buildings/Guardtower.h"
#include "content/buildings/HappinessBuildings.h"
#include "content/buildings/HarvestFields.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/Hopsfarm.h"
#include "content/buildings/Marketplace.h"
#include "content/buildings/MedicalCenter.h"
#include "content/buildings/MilitaryBuildings.h"
#include "content/buildings/Mine.h"
#include "content/buildings/Mint.h"
#include "content/buildings/Monastery.h"
#include "content/buildings/Pigfarm.h"
#include "content/buildings/Residence.h"
#include "content/buildings/Ruin.h"
#include "content/buildings/Sawmill.h"
#include "content/buildings/SecondProducers.h"
#include "content/buildings/ServiceBuildings.h"
#include "content/buildings/SpecialConstructionSites.h"
#include "content/buildings/Street.h"
#include "content/buildings/Tailor.h"
#include "content/buildings/Tannery.h"
#include "content/buildings/Tavern.h"
#include "content/buildings/TradeGuild.h"
#include "content/buildings/Travelingartist.h"
#include "content/buildings/VolatileDecoration.h"
#include "content/buildings/Warehouse.h"
#include "content/buildings/Well.h"
#include "game/world/AmbientObject.h"
#include "game/world/GroundType.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace game {
class Type;
}

namespace varnholt {

// Told of each object held in an owned list just before it is destroyed.
void notifyStaticDestroyed(const game::Type* object);

// Objects of one kind in the order made, destroyed from the last to the first.
template <typename Class> struct OwnedList : std::vector<std::unique_ptr<Class>> {
    OwnedList() = default;
    OwnedList(std::vector<std::unique_ptr<Class>> objects)
        : std::vector<std::unique_ptr<Class>>(std::move(objects))
    {
    }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList()
    {
        while (!this->empty()) {
            notifyStaticDestroyed(this->back().get());
            this->pop_back();
        }
    }
};

// The members are declared in the order of making, so that they go in the reverse order: the
// ambient objects first, then the decorative forests, then the class objects from the last made
// to the first.
struct StaticBuildings {
    StaticBuildings();
    ~StaticBuildings();
    StaticBuildings(const StaticBuildings&) = delete;
    StaticBuildings& operator=(const StaticBuildings&) = delete;

    // The two forests, small first, and the fields the farms plant.
    Forest smallForest{1, 1};
    Forest bigForest{2, 2};
    Cornfield cornfield;
    Vinefield vinefield;
    Hopsfield hopsfield;
    // The veins of nuggets and of ore.
    OwnedList<OreVein> oreVeins;
    Street dirtStreet{Street::DirtId, game::map::StreetType::getBuiltIn('g')};
    Street stoneStreet{Street::StoneId, game::map::StreetType::getBuiltIn('s')};
    // Each class's levels 1 to 3, each the upgrade target of the one before (arrays and lists
    // alike).
    OwnedList<Headquarters> headquarters;
    HeadquartersPlace headquartersPlace;
    OwnedList<Farm> farms;
    OwnedList<Warehouse> warehouses;
    // The townhouse's and the country home's levels.
    OwnedList<Residence> residences;
    OwnedList<Residence01> countryHomes;
    OwnedList<Lumberjack> lumberjacks;
    OwnedList<HuntersHome> huntersHomes;
    OwnedList<Windmill> windmills;
    OwnedList<Sawmill> sawmills;
    OwnedList<Bakery> bakeries;
    Sheepwalk sheepwalk;
    Herbgarden herbgarden;
    OwnedList<Mine> mines;
    std::array<Church, 3> churches{Church(1), Church(2), Church(3)};
    OwnedList<Tavern> taverns;
    Well well;
    std::array<Marketplace, 3> markets{Marketplace(1), Marketplace(2), Marketplace(3)};
    OwnedList<TradeGuild> tradeGuilds;
    OwnedList<Blacksmith> blacksmiths;
    OwnedList<Tailor> tailors;
    OwnedList<Vineyard> vineyards;
    OwnedList<Mint> mints;
    std::array<Jousting, 3> joustingSites{Jousting(1), Jousting(2), Jousting(3)};
    std::array<Collector, 3> collectors{Collector(1), Collector(2), Collector(3)};
    std::array<Carpenter, 3> carpenters{Carpenter(1), Carpenter(2), Carpenter(3)};
    std::array<Firestation, 3> firestations{Firestation(1), Firestation(2), Firestation(3)};
    std::array<MedicalCenter, 3> medicalCenters{MedicalCenter(1), MedicalCenter(2), MedicalCenter(3)};
    OwnedList<Weaver> weavers;
    OwnedList<Coaler> coalers;
    std::array<Goldsmith, 3> goldsmiths{Goldsmith(1), Goldsmith(2), Goldsmith(3)};
    OwnedList<FisherHut> fisherHuts;
    OwnedList<Butcher> butchers;
    OwnedList<Pigfarm> pigfarms;
    std::array<Armory, 3> armories{Armory(1), Armory(2), Armory(3)};
    OwnedList<Tannery> tanneries;
    OwnedList<Monastery> monasteries;
    std::array<Barracks, 3> barracks{Barracks(1), Barracks(2), Barracks(3)};
    std::array<Guardtower, 3> guardtowers{Guardtower(1), Guardtower(2), Guardtower(3)};
    std::array<Banditcamp, 3> banditcamps{Banditcamp(1), Banditcamp(2), Banditcamp(3)};
    OwnedList<Hopsfarm> hopsfarms;
    OwnedList<Winefarm> winefarms;
    std::array<Fairground, 3> fairgrounds{Fairground(1), Fairground(2), Fairground(3)};
    std::array<Archerycontest, 3> archeryContests{Archerycontest(1), Archerycontest(2), Archerycontest(3)};
    OwnedList<Travelingartist> artistCamps;
    // What is left of a building and of a mine, the battle ground and what a fire leaves.
    Ruin ruin;
    RuinMine ruinMine;
    BattleGround battleGround;
    std::array<BurnedGround, BurnedGround::MaxSize> burnedGrounds{
        BurnedGround(1), BurnedGround(2), BurnedGround(3), BurnedGround(4), BurnedGround(5)};
    // The sites: any class's, the mine's, the fisher hut's, and the placeholder.
    ConstructionSite constructionSite;
    ConstructionSiteMine mineSite;
    ConstructionSiteFisherHut fisherHutSite;
    ConstructionSitePlaceholder constructionPlaceholder;
    // The seven ambient ruins and the waypoint, the dixi, then the battlefield remains.
    OwnedList<VolatileDecoration> ruinsAndWaypoint;
    DecoDixi dixi;
    OwnedList<VolatileDecoration> battlefieldRemains;
    // The two decorative forests, small first.
    OwnedList<DecoBuildingClass> decoForests;
    // The ambient-object catalogue; some entries name the decorations above.
    OwnedList<game::map::AmbientObject> ambientObjects;

    // The contents of the game's type package "global/buildings", in package order: the class
    // objects, the two decorative forests, then every ambient object.
    std::vector<game::Type*> packageTypes() const;

    // Told of each object held in a list, just before it is destroyed (the others, declared
    // between the lists, go in their declaration's reverse order too).
    using DestructionObserver = std::function<void(const game::Type*)>;
    static void setDestructionObserver(DestructionObserver observer);
};

// The objects, made on first use (thread-safe); also registers the decoration classes by name and
// hands the package contents to the product game instance.
StaticBuildings& getStaticBuildings();

// Destroys the objects, if made, after letting go of what points at them (the kept package
// "global/buildings", the raid classes); a later getStaticBuildings makes them anew. No game may
// be left then.
void destroyStaticBuildings();

// Makes the objects for the length of a program's main and destroys them when it ends.
class StaticBuildingsScope {
public:
    StaticBuildingsScope();
    ~StaticBuildingsScope();
    StaticBuildingsScope(const StaticBuildingsScope&) = delete;
    StaticBuildingsScope& operator=(const StaticBuildingsScope&) = delete;
};

} // namespace varnholt
