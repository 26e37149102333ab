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

struct StaticBuildings {
    StaticBuildings();
    // From the last made to the first: the ambient objects, the two decorative forests, the class
    // objects.
    ~StaticBuildings();
    StaticBuildings(const StaticBuildings&) = delete;
    StaticBuildings& operator=(const StaticBuildings&) = delete;

    Ruin ruin;
    std::array<BurnedGround, BurnedGround::MaxSize> burnedGrounds;
    ConstructionSite constructionSite;
    ConstructionSitePlaceholder constructionPlaceholder;
    // The seven ambient ruins and the waypoint, made before the dixi.
    std::vector<std::unique_ptr<VolatileDecoration>> ruinsAndWaypoint;
    DecoDixi dixi;
    // The battlefield remains, made after the dixi.
    std::vector<std::unique_ptr<VolatileDecoration>> battlefieldRemains;
    // The two decorative forests, small first.
    std::vector<std::unique_ptr<DecoBuildingClass>> decoForests;
    // The ambient-object catalogue; some entries name the decorations above.
    std::vector<std::unique_ptr<game::map::AmbientObject>> ambientObjects;

    // ---- Storage and trade ----
    // The trade guild's levels 1 to 3, each the upgrade target of the one before.
    std::vector<std::unique_ptr<TradeGuild>> tradeGuilds;
    // The headquarters' levels 1 to 3.
    std::vector<std::unique_ptr<Headquarters>> headquarters;
    HeadquartersPlace headquartersPlace;
    // ---- end of storage and trade ----

    // --- Town services and public buildings (one object per level, level 1 first) ---
    std::array<Church, 3> churches{Church(1), Church(2), Church(3)};
    std::array<Marketplace, 3> markets{Marketplace(1), Marketplace(2), Marketplace(3)};
    std::array<Jousting, 3> joustingSites{Jousting(1), Jousting(2), Jousting(3)};
    std::array<Collector, 3> collectors{Collector(1), Collector(2), Collector(3)};
    std::array<Carpenter, 3> carpenters{Carpenter(1), Carpenter(2), Carpenter(3)};
    std::array<Firestation, 3> firestations{Firestation(1), Firestation(2), Firestation(3)};
    std::array<MedicalCenter, 3> medicalCenters{MedicalCenter(1), MedicalCenter(2), MedicalCenter(3)};
    std::array<Goldsmith, 3> goldsmiths{Goldsmith(1), Goldsmith(2), Goldsmith(3)};
    std::array<Armory, 3> armories{Armory(1), Armory(2), Armory(3)};
    std::array<Barracks, 3> barracks{Barracks(1), Barracks(2), Barracks(3)};
    std::array<Guardtower, 3> guardtowers{Guardtower(1), Guardtower(2), Guardtower(3)};
    std::array<Banditcamp, 3> banditcamps{Banditcamp(1), Banditcamp(2), Banditcamp(3)};
    std::array<Fairground, 3> fairgrounds{Fairground(1), Fairground(2), Fairground(3)};
    std::array<Archerycontest, 3> archeryContests{Archerycontest(1), Archerycontest(2), Archerycontest(3)};
    BattleGround battleGround;
    // --- end of the town services and public buildings ---
    // ---- Producers and gatherers ----
    // The two forests, small first, and the fields the farms plant.
    Forest smallForest{1, 1};
    Forest bigForest{2, 2};
    Cornfield cornfield;
    Hopsfield hopsfield;
    // The veins of nuggets and of ore.
    std::vector<std::unique_ptr<OreVein>> oreVeins;
    // Each class's levels 1 to 3, each the upgrade target of the one before.
    std::vector<std::unique_ptr<Farm>> farms;
    std::vector<std::unique_ptr<Lumberjack>> lumberjacks;
    std::vector<std::unique_ptr<HuntersHome>> huntersHomes;
    std::vector<std::unique_ptr<Bakery>> bakeries;
    std::vector<std::unique_ptr<Mine>> mines;
    std::vector<std::unique_ptr<Blacksmith>> blacksmiths;
    std::vector<std::unique_ptr<Coaler>> coalers;
    std::vector<std::unique_ptr<FisherHut>> fisherHuts;
    std::vector<std::unique_ptr<Butcher>> butchers;
    std::vector<std::unique_ptr<Hopsfarm>> hopsfarms;
    // The sites of the mine and the fisher hut.
    ConstructionSiteMine mineSite;
    ConstructionSiteFisherHut fisherHutSite;
    // ---- end of producers and gatherers ----
    // ---- Residences ----
    // The townhouse's and the country home's levels 1 to 3, each the upgrade target of the one
    // before.
    std::vector<std::unique_ptr<Residence>> residences;
    std::vector<std::unique_ptr<Residence01>> countryHomes;
    // ---- end of residences ----
    // ---- Production, storage and well ----
    // Each class's levels 1 to 3, each the upgrade target of the one before.
    std::vector<std::unique_ptr<Sawmill>> sawmills;
    std::vector<std::unique_ptr<Mint>> mints;
    std::vector<std::unique_ptr<Monastery>> monasteries;
    std::vector<std::unique_ptr<Pigfarm>> pigfarms;
    std::vector<std::unique_ptr<Tailor>> tailors;
    std::vector<std::unique_ptr<Tannery>> tanneries;
    std::vector<std::unique_ptr<Tavern>> taverns;
    std::vector<std::unique_ptr<Travelingartist>> artistCamps;
    std::vector<std::unique_ptr<Warehouse>> warehouses;
    Well well;
    // ---- end of production, storage and well ----
    // ---- Fields and second production table ----
    Vinefield vinefield;
    Herbgarden herbgarden;
    Sheepwalk sheepwalk;
    // Each class's levels 1 to 3, each the upgrade target of the one before.
    std::vector<std::unique_ptr<Vineyard>> vineyards;
    std::vector<std::unique_ptr<Weaver>> weavers;
    std::vector<std::unique_ptr<Windmill>> windmills;
    std::vector<std::unique_ptr<Winefarm>> winefarms;
    // ---- end of fields and second production table ----
    // ---- Streets, mines and ruins ----
    Street dirtStreet{Street::DirtId, game::map::StreetType::getBuiltIn('g')};
    Street stoneStreet{Street::StoneId, game::map::StreetType::getBuiltIn('s')};
    // What a mine leaves behind.
    RuinMine ruinMine;
    // ---- end of streets, mines and ruins ----

    // The contents of the game's type package "global/buildings", in package order: the class
    // objects, the two decorative forests, then every ambient object.
    std::vector<game::Type*> packageTypes() const;

    // Told of each object that the constructor's body made, and of each ambient decoration, just
    // before it is destroyed (the members made before them follow in the reverse order of their
    // declaration).
    using DestructionObserver = std::function<void(const game::Type*)>;
    static void setDestructionObserver(DestructionObserver observer);

private:
    // Keeps an object the constructor's body makes, and how to destroy it.
    template <typename Class, typename Made>
    void made(std::vector<std::unique_ptr<Class>>& list, std::unique_ptr<Made> object)
    {
        list.push_back(std::move(object));
        m_destroyers.push_back([&list, index = list.size() - 1] {
            notifyDestroyed(list[index].get());
            list[index].reset();
        });
    }
    static DestructionObserver& destructionObserver();
    static void notifyDestroyed(const game::Type* object);

    std::vector<std::function<void()>> m_destroyers;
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
