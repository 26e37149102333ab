// The step-cost records: the search's step test must answer from them exactly what the tile map's
// step test answers, also after every kind of map change that the step test reads.
#include "PathFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pathtest;
using pathfinding::PathFinder;

namespace {

constexpr int Centre = 30;

struct StepWorld {
    // The classes outlive the map and its buildings.
    TestClass walkable{"bridge", 1, 1, BuildingClass::Walkable};
    TestClass penalty{"field", 2, 2, BuildingClass::WalkableWithPenalty};
    TestClass loose{"bush", 1, 1, BuildingClass::Volatile};
    TestClass harvestClass{"tree", 1, 1};
    PathWorld w;
    TileMap& map = w.map;

    // Every step out of the tiles within 4 of the centre, answered by the search's step test
    // (from the records) and by the tile map's, entering the destination where the goal says.
    // Answers the costs (-1 for a refusal), so that a change can be seen to change something.
    std::vector<float> expectRecordsMatch(int flags, const Coordinate& target, const std::string& what)
    {
        FindPathTo goal(target, flags);
        auto guard = map.lock();
        std::vector<float> answers;
        pathfinding::StepCostCache& live = map.getStepCostCache();
        pathfinding::StepCostCache fresh(map);
        int mismatches = 0;
        for (int x = Centre - 4; x <= Centre + 4; ++x) {
            for (int y = Centre - 4; y <= Centre + 4; ++y) {
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        const Tile* from = map.getTile(x, y);
                        const Tile* to = map.getTile(x + dx, y + dy);
                        if ((dx == 0 && dy == 0) || !to) {
                            continue;
                        }
                        float recorded = -1.0f;
                        float direct = -1.0f;
                        const bool a = goal.canStep(map, from, to, nullptr, &recorded);
                        const bool isDestination = GoalAnswer::isGoal(goal.evaluate(to, nullptr));
                        const bool b = map.getStepCost(x, y, x + dx, y + dy, isDestination, flags, &direct);
                        if (a != b || recorded != direct) {
                            ++mismatches;
                            ADD_FAILURE() << what << ", flags " << flags << ": step (" << x << "," << y
                                          << ")->(" << x + dx << "," << y + dy << ") records " << a << " "
                                          << recorded << ", map " << b << " " << direct;
                        }
                        answers.push_back(a ? recorded : -1.0f);
                        // The penalties too: the records in use against ones filled now.
                        const int d = Coordinate::toDirection(dx, dy);
                        const std::uint8_t bits = live.get(x, y, flags).bits[static_cast<size_t>(d)];
                        const std::uint8_t expected = fresh.get(x, y, flags).bits[static_cast<size_t>(d)];
                        answers.push_back(static_cast<float>(bits));
                        if (bits != expected) {
                            ++mismatches;
                            ADD_FAILURE() << what << ", flags " << flags << ": step (" << x << "," << y
                                          << ")->(" << x + dx << "," << y + dy << ") bits " << int(bits)
                                          << ", filled now " << int(expected);
                        }
                        if (mismatches > 5) {
                            return answers;
                        }
                    }
                }
            }
        }
        return answers;
    }

    // A harvest building with one unit of wood left.
    Building* placeHarvest(int x, int y)
    {
        if (harvestClass.getResourceSlots().empty()) {
            ResourceSlotInfo info(10.0f, &game::eco::Resources::wood, ResourceSlotInfo::Harvest);
            info.initialMin = info.initialMax = 1.0f;
            harvestClass.addResourceSlot(info);
        }
        return w.place(harvestClass, x, y);
    }
};

struct StepCostFixture : StepWorld, ::testing::Test {};

} // namespace

TEST_F(StepCostFixture, RecordsAnswerLikeTheMapsStepTestForEveryFlag)
{
    // Rocks, a walkable and a volatile building, a field entered only from its north-west side,
    // water, a slope and streets with and without connections, all around the centre.
    w.rock(Centre - 1, Centre - 1);
    w.rock(Centre + 1, Centre + 2);
    w.place(walkable, Centre + 2, Centre - 2);
    w.place(loose, Centre - 3, Centre + 1);
    penalty.setEntryMask(BuildingClass::EntryNorthWest, 0x1);
    w.place(penalty, Centre + 2, Centre);
    w.world.setTileGround(Centre - 2, Centre + 3, GroundType::getBuiltIn('w'));
    map.getGround().setVertexHeights(Centre - 2, 60, 0.5f);
    map.buildStreet({{Centre, Centre + 3}, {Centre + 1, Centre + 3}}, StreetType::getBuiltIn('s'));
    map.buildStreet({{Centre - 4, Centre - 3}}, StreetType::getBuiltIn('s'));

    const std::vector<int> flagSets = {
        PathFlags::Default,
        PathFlags::UseStreets,
        PathFlags::Diagonal,
        PathFlags::Default | PathFlags::StreetBuilding,
        PathFlags::Default | PathFlags::CrossBlockedBuildings,
        PathFlags::Default | PathFlags::IgnorePlayAreaAtDestination | PathFlags::NoCacheStore,
    };
    // A goal on the field (its entrance matters) and one on the water.
    for (const Coordinate& target : {Coordinate(Centre + 2, Centre), Coordinate(Centre - 2, Centre + 3)}) {
        for (int flags : flagSets) {
            expectRecordsMatch(flags, target, "mixed ground");
        }
    }
}

TEST(StepCostRecords, FollowEveryChangeTheStepTestReads)
{
    struct Case {
        const char* name;
        std::function<void(StepWorld&)> setUp;
        std::function<void(StepWorld&)> change;
    };
    const StreetType* stone = StreetType::getBuiltIn('s');
    auto emptyHarvest = [](StepWorld& s, float amount) {
        Building* harvest = s.map.getTile(Centre, Centre)->building;
        harvest->getResourceSlots()[0]->getStock()->setClamped(amount);
    };
    const std::vector<Case> cases = {
        {"rock placed", [](StepWorld&) {}, [](StepWorld& s) { s.w.rock(Centre, Centre); }},
        {"rock removed", [](StepWorld& s) { s.w.rock(Centre, Centre); },
         [](StepWorld& s) { s.map.removeObject(s.map.getTile(Centre, Centre)->building); }},
        {"street built", [](StepWorld&) {},
         [&](StepWorld& s) {
             s.map.buildStreet({{Centre, Centre}, {Centre + 1, Centre}}, stone);
         }},
        {"lone street built", [](StepWorld&) {},
         [&](StepWorld& s) {
             s.map.buildStreet({{Centre, Centre}}, stone);
         }},
        {"street removed",
         [&](StepWorld& s) {
             s.map.buildStreet({{Centre, Centre}, {Centre + 1, Centre}}, stone);
         },
         [](StepWorld& s) { s.map.removeStreet(Centre, Centre); }},
        {"ground turned to water", [](StepWorld&) {},
         [](StepWorld& s) {
             s.map.getGround().setVertexGround(Centre, Centre, 2, 2, GroundType::getBuiltIn('w'), 0);
         }},
        {"vertices raised", [](StepWorld&) {},
         [](StepWorld& s) { s.map.getGround().setVertexHeights(Centre + 1, 60, 1.0f); }},
        {"class changed", [](StepWorld& s) { s.w.rock(Centre, Centre); },
         [](StepWorld& s) {
             s.map.getTile(Centre, Centre)->building->setBuildingClass(&s.w.world.game, &s.walkable);
         }},
        {"harvest emptied", [](StepWorld& s) { s.placeHarvest(Centre, Centre); },
         [&](StepWorld& s) { emptyHarvest(s, 0.0f); }},
        {"harvest regrown",
         [&](StepWorld& s) {
             s.placeHarvest(Centre, Centre);
             emptyHarvest(s, 0.0f);
         },
         [&](StepWorld& s) { emptyHarvest(s, 2.0f); }},
    };
    const Coordinate target(Centre + 5, Centre);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld s;
        c.setUp(s);
        // The records of both tables are filled before the change.
        const int building = PathFlags::Default | PathFlags::StreetBuilding;
        const std::vector<float> walk = s.expectRecordsMatch(PathFlags::Default, target, "before");
        const std::vector<float> street = s.expectRecordsMatch(building, target, "before");
        c.change(s);
        const std::vector<float> walkAfter = s.expectRecordsMatch(PathFlags::Default, target, "after");
        const std::vector<float> streetAfter = s.expectRecordsMatch(building, target, "after");
        EXPECT_TRUE(walk != walkAfter || street != streetAfter) << "the change changes no step";
    }
}
