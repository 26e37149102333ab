// The guard and military tests' town: the raid town with the catalogue's guard tower, barracks,
// bandit camp and battleground, a decaying house class that bandits could attack, and guards and
// bandits placed on it.
#pragma once

#include "RaidFixtures.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/GuardUnit.h"
#include "content/townsfolk/RaidFx.h"
#include "game/eco/GlobalStock.h"

namespace guardtest {

using namespace raidtest;

struct GuardFixture : RaidFixture {
    GuardFixture() : statics(varnholt::getStaticBuildings())
    {
        varnholt::setRaidBuildingClasses(
            {&statics.guardtowers[0], &statics.banditcamps[0], &statics.battleGround});
        target.setDecayRate(0.001f);
        game.getTypes()->addPackage("guard-test",
                                    game::TypesList::makeUnownedPackage("guard-test", {&target}));
    }

    // The map goes before this fixture's building class does.
    ~GuardFixture() override { map.clear(); }

    Building* tower(int x, int y) { return place(statics.guardtowers[0], x, y); }

    // A man of the town working as a guard at the tower, idle at (x, y).
    Unit* guard(Building* workplace, float x, float y)
    {
        Unit* unit = addUnit<varnholt::TownieController>(x, y);
        unit->setJob(statics.guardtowers[0].getJob(), workplace);
        unit->setState(Unit::StateIdle);
        return unit;
    }
    Unit* bandit(float x, float y) { return addUnit<TestBanditController>(x, y); }

    // Puts goods into the town's stock.
    void stock(const char* name, float amount)
    {
        const auto yard = game.getGlobalStock()->getStockyard();
        yard->setBaseCapacity(1000.0f);
        yard->updateCapacity();
        game.getGlobalStock()->getStock(game::eco::Resource::findByName(name))->setClamped(amount);
    }
    // The tower's supply slot of the resource.
    static game::map::ResourceSlot* supply(Building* building, const char* name)
    {
        return building->findResourceSlot(game::eco::Resource::findByName(name),
                                          game::map::ResourceSlotInfo::Input);
    }

    // Saves the task and reads it back through the registry; the bytes written go to `bytes`.
    std::unique_ptr<game::map::UnitTask> roundTrip(game::map::UnitTask& task, Unit* unit, std::string& bytes)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        task.write(chunk, saving);
        bytes = chunk.getData();
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return std::unique_ptr<game::map::UnitTask>(game::map::UnitTask::loadTask(chunk, unit, loading));
    }
    std::string bytesOf(game::map::UnitTask& task)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        task.write(chunk, saving);
        return chunk.getData();
    }

    // A raid of bandits (one present) on the building.
    RaidAction* banditRaid(Building* building, int kind = RaidAction::KindFire)
    {
        RaidAction* raid = raidOn(building, kind);
        raid->join("bandits", bandit(static_cast<float>(building->getTileX()),
                                     static_cast<float>(building->getTileY())));
        return raid;
    }

    varnholt::StaticBuildings& statics;
    // A 2 x 2 class that decays, so that bandits could attack it.
    BuildingClass target{"test_target", 2, 2, BuildingClass::UserContextMenu};
};

} // namespace guardtest
