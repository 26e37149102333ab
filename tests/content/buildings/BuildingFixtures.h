// A catalogue-like building class and a game on a real tile map for the building tests.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "tests/game/world/WorldFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace buildingtest {

using game::eco::Resources;
using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlot;
using game::map::TileMap;

// A class with levels, costs and workers like the catalogue's.
class Workshop : public varnholt::AbstractBuildingClass {
public:
    Workshop(int level, int width, int height, Workshop* next = nullptr)
        : AbstractBuildingClass("building_workshop", level, width, height, 0)
    {
        setMaxWorkers(1);
        if (next) {
            getMemberClasses().push_back(next);
        }
    }
};

// Everything the game tells its construction listeners, as text.
struct ConstructionLog : game::ConstructionListener {
    void onBuildingConstructed(TileMap*, Building* building) override
    {
        events.push_back("constructed " + building->getBuildingClass()->getId());
    }
    void onBuildingRemoved(TileMap*, Building* building, const std::string& reason) override
    {
        events.push_back("removed " + building->getBuildingClass()->getId() + " " + reason);
    }
    std::vector<std::string> events;
};

struct BuildingsFixture : ::testing::Test {
    BuildingsFixture()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        game::setupEconomy(world.game);
        world.game.addListener(static_cast<game::ConstructionListener*>(&log));
        world.game.getTypes()->addPackage(
            "test", game::TypesList::makeUnownedPackage("test", {&workshop, &workshop2, &bare}));
    }
    ~BuildingsFixture() override
    {
        world.game.removeListener(static_cast<game::ConstructionListener*>(&log));
    }

    // The classes outlive the map and its buildings.
    Workshop workshop2{2, 2, 2};
    Workshop workshop{1, 2, 2, &workshop2};
    Workshop bare{1, 1, 1};
    ConstructionLog log;
    worldtest::GameMap world{60, 60};
    TileMap& map = *world.map;
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();

    // Places a fresh building of the class; null when the map refuses it.
    Building* place(BuildingClass& type, int x, int y, const std::string& name = "")
    {
        Building* building = type.createBuilding(&world.game, name);
        if (!map.placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
    Building* placeSite(BuildingClass& target, int x, int y)
    {
        Building* site = target.createConstructionSite(&world.game, "site");
        if (!site || !map.placeBuilding(x, y, site)) {
            delete site;
            return nullptr;
        }
        site->getBuildingClass()->onConstructed(site, &map, x, y);
        return site;
    }
    // The buildings on the map of the class, in map order.
    std::vector<Building*> buildingsOf(const BuildingClass& type) const
    {
        return map.findBuildings([&](Building* b) { return b->getBuildingClass() == &type; });
    }
    // The amounts over every pile on the map, by resource id.
    std::map<std::string, float> pileContents() const
    {
        std::map<std::string, float> contents;
        for (Building* pile : buildingsOf(statics.ruin)) {
            for (ResourceSlot* slot : pile->getResourceSlots()) {
                if (slot->getStock()->getAmount() > 0.0f) {
                    contents[slot->getDefinition()->resource->getId()] += slot->getStock()->getAmount();
                }
            }
        }
        return contents;
    }
    static void fill(Building* site, const game::eco::Resource* resource, float amount)
    {
        site->findResourceSlot(resource, game::map::ResourceSlotInfo::ConstructionMaterial)
            ->getStock()
            ->setClamped(amount);
    }
};

} // namespace buildingtest
