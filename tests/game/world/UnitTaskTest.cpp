/*
 * Drives units through tasks, movement, jobs and visitor slots on a small map. Tests that need a
 * route run frames until the path finder's thread has answered; the others call update()
 * themselves or hand the unit a ready path, which makes the number of steps predictable. The test
 * controller offers no task of its own here, so a unit does only what the test gives it. The job
 * tests also cover reading a job from XML and the names, attributes and icons derived from it.
 */
#include "UnitFixtures.h"

#include "framework/xml/XmlParserError.h"
#include "game/world/AssignToTask.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/VisitorSlot.h"
#include "game/world/WalkToTask.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using namespace unittest;

namespace {

struct VisitFixture : ::testing::Test {
    // Comes before the world so that it is destroyed after it, while the map may still hold the
    // tavern.
    worldtest::TestClass tavernClass{"tavern", 2, 2};
    UnitWorld w;
    Building* tavern = nullptr;

    void SetUp() override
    {
        tavern = tavernClass.createBuilding(&w.world.game);
        ASSERT_TRUE(w.map.placeBuilding(22, 20, tavern));
    }
};

} // namespace

TEST_F(VisitFixture, AUnitStandingAtItsTargetVisitsInTheSameUpdateWithoutASearch)
{
    // The unit is put on the tavern's own position, which is why no path request may appear.
    Unit* unit = w.addUnit(22, 20);
    auto* visit = new VisitBuildingTask(unit, tavern, nullptr);
    visit->setWorkTime(3.0f);
    // The priority is the negated work time here: 3 seconds give -3.
    EXPECT_FLOAT_EQ(visit->getPriority(), -3.0f);
    unit->addTask(visit);
    // A step of zero length starts the visit without using up any of the wait, so the timer still
    // reads the full 3 seconds. The later step of 3.0 then ends it exactly.
    unit->update(0.0f);
    EXPECT_EQ(unit->getState(), Unit::StateHiddenWait);
    EXPECT_FLOAT_EQ(unit->getStateTimer(), 3.0f);
    EXPECT_TRUE(unit->getPathRequest().empty());
    EXPECT_EQ(visit->getPhase(), VisitBuildingTask::PhaseVisiting);
    unit->update(3.0f);
    EXPECT_EQ(unit->getCurrentTask(), nullptr) << "the visit ends when the wait is over";
}

TEST_F(VisitFixture, AClassVisitWalksToTheNearestBuildingAndRemembersIt)
{
    Unit* unit = w.addUnit(14, 16);
    // Only a class is given, so the visit has no target building until the search answers.
    auto* visit = new VisitBuildingTask(unit, &tavernClass);
    unit->addTask(visit);
    unit->update(0.0f);
    EXPECT_EQ(unit->getState(), Unit::StateWaitingForPath);
    // There are two waits because two things happen in turn: the search result fixes the building,
    // then the walk has to finish before the visiting phase begins.
    ASSERT_TRUE(w.runUntil([&] { return visit->getTargetBuilding() != nullptr; }));
    EXPECT_EQ(visit->getTargetBuilding(), tavern);
    ASSERT_TRUE(w.runUntil([&] { return visit->getPhase() == VisitBuildingTask::PhaseVisiting; }));
    EXPECT_EQ(unit->getState(), Unit::StateHiddenWait);
    // The straight line from (14, 16) to (22, 20) is about 8.9 tiles, so 5 is a loose lower bound
    // which shows that the unit really walked.
    EXPECT_GT(unit->getWalkedDistance(), 5.0f);
}

TEST_F(VisitFixture, ReleasingTheTargetWhileWalkingAbortsTheVisitAndStopsTheUnit)
{
    Unit* unit = w.addUnit(14, 16);
    unit->addTask(new VisitBuildingTask(unit, tavern, nullptr));
    ASSERT_TRUE(w.runUntil([&] { return unit->getState() == Unit::StateWalking; }));
    {
        // The map is changed under its mutex, as in frame(), because the path finder works on
        // another thread.
        auto lock = w.map.lock();
        w.map.removeObject(tavern);
        w.map.releaseLater(tavern);
    }
    // No frame runs after the removal, so the task must already be gone when the calls above
    // return.
    EXPECT_EQ(unit->getCurrentTask(), nullptr);
    EXPECT_EQ(unit->getState(), Unit::StateIdle) << "the base abort sets the unit idle";
}

TEST_F(VisitFixture, AVisitWithoutTargetFailsAtOnce)
{
    Unit* unit = w.addUnit(14, 16);
    // This constructor gets neither a building nor a class, leaving the visit nothing to look for.
    auto* visit = new VisitBuildingTask("visit_building", unit);
    unit->addTask(visit);
    std::vector<std::string> log;
    unit->update(0.0f);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);
}

TEST_F(VisitFixture, NoPathWaitsVisiblyThenComplainsAndGivesUpAtThreeFailures)
{
    Unit* unit = w.addUnit(14, 16);
    auto* visit = new VisitBuildingTask(unit, tavern, nullptr);
    unit->addTask(visit);
    // Makes the visit current without updating it. The test then plays the path finder's part and
    // reports each failure by hand.
    unit->startNextTask();
    // The failures escalate: the first gives a visible wait, the second the no-path state while
    // the visit goes on looking, and the third ends in the failed phase.
    EXPECT_EQ(visit->onPathNotFound(PathNone), UnitTask::Running);
    EXPECT_EQ(unit->getState(), Unit::StateVisibleWait);
    EXPECT_EQ(visit->onPathNotFound(PathNone), UnitTask::Running);
    EXPECT_EQ(unit->getState(), Unit::StateNoPath);
    EXPECT_EQ(visit->getPhase(), VisitBuildingTask::PhaseLooking);
    visit->onPathNotFound(PathNone);
    EXPECT_EQ(visit->getFailures(), 3);
    EXPECT_EQ(visit->getPhase(), VisitBuildingTask::PhaseFailed);
}

TEST(WalkTask, AWalkToTheUnitsOwnTileEndsAtItsFirstUpdateAndAnotherWalksThere)
{
    UnitWorld w;
    Unit* unit = w.addUnit(18, 18);
    unit->addTask(new WalkToTask("walk_to", unit, 18, 18));
    // One update of zero length is enough; no path finder answer is awaited.
    unit->update(0.0f);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);

    auto* walk = new WalkToTask("walk_to", unit, 23, 18);
    unit->addTask(walk);
    // Both places must be empty. runUntil tests the condition before its first frame, when the new
    // task may still be in the queue and not yet current.
    ASSERT_TRUE(
        w.runUntil([&] { return unit->getTaskQueue().empty() && unit->getCurrentTask() == nullptr; }));
    EXPECT_EQ(unit->getTileX(), 23);
    EXPECT_EQ(unit->getTileY(), 18);
}

TEST(UnitMovement, TheFirstLegHasLengthZeroAndTheSpeedGivesTheTimeOfAWalk)
{
    UnitWorld w;
    Unit* unit = w.addUnit(16, 18);
    Path path;
    for (int x = 16; x <= 20; ++x) {
        path.append(static_cast<float>(x), 18.0f);
    }
    // The path begins on the tile where the unit stands, so the leg to its first node has no
    // length.
    unit->followPath(path);
    EXPECT_EQ(unit->getState(), Unit::StateWalking);
    EXPECT_FLOAT_EQ(unit->getLegLength(), 0.0f);
    unit->update(0.0f);
    EXPECT_EQ(unit->getPathNode(), 1) << "the first update moves the leg start onto the first node";
    EXPECT_GT(unit->getLegLength(), 0.0f);
    int frames = 0;
    // The frame limit turns a unit that never arrives into a failed check instead of an endless
    // loop.
    while (unit->getState() == Unit::StateWalking && frames < 1000) {
        unit->update(0.1f);
        ++frames;
    }
    EXPECT_EQ(unit->getState(), Unit::StateIdle);
    // Four tiles at 1.5 tiles per second, each leg lengthened by the ground's speed factor (the
    // offsets move the points a little).
    const float factor = w.map.getTile(18, 18)->getSpeedFactor(1, true);
    // With a factor of 1 the walk would take 4 / 1.5 = 2.67 seconds, or about 27 frames of 0.1.
    // The tolerance of 0.4 is four frames, and one tile's factor stands for the whole row.
    EXPECT_NEAR(frames * 0.1f, 4.0f * factor / 1.5f, 0.4f);
}

TEST(UnitMovement, AStepBlockedByABuildingEndsTheWalk)
{
    worldtest::TestClass wallClass("wall", 1, 1);
    UnitWorld w;
    Unit* unit = w.addUnit(16, 18);
    Path path;
    for (int x = 16; x <= 20; ++x) {
        path.append(static_cast<float>(x), 18.0f);
    }
    unit->followPath(path);
    // Placed only after the path was handed over, so the route still leads through (18, 18) and
    // the unit has to notice the obstacle while walking.
    ASSERT_TRUE(w.map.placeBuilding(18, 18, wallClass.createBuilding(&w.world.game)));
    for (int i = 0; i < 100 && unit->getState() == Unit::StateWalking; ++i) {
        unit->update(0.1f);
    }
    EXPECT_EQ(unit->getState(), Unit::StateIdle);
    EXPECT_LT(unit->getX(), 18.0f);
}

// ---- Jobs and controllers ----

namespace {

// Replaces parse() just to note the call. A plain TestJob keeps the inherited parse(), which is
// the case that reports "not implemented".
class XmlJob : public TestJob {
public:
    void parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass) override { parsed = true; }
    bool parsed = false;
};

// The element is made in code: "-unit" is no name an XML document may hold.
std::string readError(const std::string& name, const char* className = nullptr)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement(name.c_str());
    document.InsertFirstChild(element);
    if (className) {
        element->SetAttribute("class", className);
    }
    try {
        // The caller owns the returned job. A null building class is enough here, as XmlJob's
        // parse() doesn't look at it.
        delete createUnitClass(element, nullptr);
    } catch (const glimmerix::XmlParserError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(UnitClassXml, ClassNamesComeFromTheElementAndUnknownOnesAreRefused)
{
    // Registers one job that can be parsed and one that can't, so that both outcomes after a
    // successful creation are covered.
    game::TypeFactory<std::string, UnitClass>::registerType<XmlJob>("harvester");
    game::TypeFactory<std::string, UnitClass>::registerType<TestJob>("plain");
    struct Case {
        std::string element;
        const char* className;
        std::string message;
    };
    // One trailing "-unit" is cut off to get the class name, so "harvester-unit-unit" asks for
    // "harvester-unit". With nothing in front of it the tag itself is unknown. "unit-class" takes
    // the name from its attribute instead.
    const std::vector<Case> cases = {
        {"unit", nullptr, "Unknown XML tag: 'unit', expected unit class"},
        {"-unit", nullptr, "Unknown XML tag: '-unit', expected unit class"},
        {"unit-class", nullptr, "Missing required attribute 'class' for XML element 'unit-class'"},
        {"unit-class", "miner", "Unable to create UnitClass 'miner'"},
        {"baker-unit", nullptr, "Unable to create UnitClass 'baker'"},
        {"harvester-unit-unit", nullptr, "Unable to create UnitClass 'harvester-unit'"},
        {"plain-unit", nullptr, "Parsing of UnitClass 'plain' is not implemented"},
        {"unit-class", "harvester", "no error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readError(c.element, c.className), c.message) << c.element;
    }
    tinyxml2::XMLDocument document;
    // The attributes and getters are named differently: "id" is read back by getName() and "name"
    // by getTextKey().
    document.Parse("<harvester-unit id='woodcutter' name='T_WOODCUTTER'/>");
    std::unique_ptr<UnitClass> job(createUnitClass(document.RootElement(), nullptr));
    EXPECT_EQ(job->getName(), "woodcutter");
    EXPECT_EQ(job->getTextKey(), "T_WOODCUTTER");
    EXPECT_TRUE(static_cast<XmlJob*>(job.get())->parsed);
    // The creators table is shared by the whole process, so the entries are taken out for later
    // tests. An ASSERT added above could leave the test early and skip this.
    game::TypeFactory<std::string, UnitClass>::getCreators().erase("harvester");
    game::TypeFactory<std::string, UnitClass>::getCreators().erase("plain");
}

TEST(UnitClassJobs, JobNamesFallBackFromTagsToBodyToTheFallback)
{
    TestJob job;
    UnitAttributes fallback;
    fallback.setTags({"farmer"});
    // A job without attributes uses the fallback's tag, then its body, then an empty name. Once
    // the job has a body of its own, "smith" wins over the fallback's "farmer".
    EXPECT_EQ(job.getJobName(fallback), "farmer");
    EXPECT_EQ(job.getJobName(UnitAttributes("body", "townie")), "townie");
    EXPECT_EQ(job.getJobName(UnitAttributes()), "");
    job.setAttributes(UnitAttributes("body", "smith"));
    EXPECT_EQ(job.getJobName(fallback), "smith");
}

TEST(UnitClassJobs, WorkplacesOfDecayingClassesAtLevelZeroAreRefused)
{
    worldtest::TestClass shed("shed", 1, 1);
    shed.setDecayRate(0.01f);
    // The levels split durability at 0.2 and 0.6: 0.3 lies between them and is level 1, while 0.1
    // lies below both and is level 0.
    shed.setDurabilityLevels({0.2f, 0.6f});
    UnitWorld w;
    Building* building = shed.createBuilding(&w.world.game);
    TestJob job;
    EXPECT_FALSE(job.canWorkAt(nullptr));
    building->setDurability(0.3f);
    EXPECT_TRUE(job.canWorkAt(building)) << "level 1";
    building->setDurability(0.1f);
    EXPECT_FALSE(job.canWorkAt(building));
    // The building was never placed on the map, so the test itself must delete it.
    delete building;
}

TEST(UnitControllers, ContextIconsFollowTheJobTheUnitIsHeadingFor)
{
    worldtest::TestClass workshopClass("workshop", 2, 2);
    auto* smith = new TestJob();
    smith->setAttributes(UnitAttributes("body", "smith"));
    auto* townie = new TestJob();
    townie->setAttributes(UnitAttributes("body", "townie"));
    workshopClass.addJob(smith);
    workshopClass.addJob(townie);
    UnitWorld w;
    TestController* controller = nullptr;
    Unit* unit = w.addUnit(14, 16, &controller);
    // Without a job the unit gets the townie icon and the plain ill icon. A job whose body is
    // "townie" gives that same ill icon below, whereas "smith" puts its name into both file names.
    EXPECT_EQ(controller->getContextIcon(unit), "context_townie.png");
    EXPECT_EQ(controller->getIllContextIcon(unit), "context_ill.png");

    Building* workshop = workshopClass.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(22, 20, workshop));
    unit->setJob(townie, workshop);
    EXPECT_EQ(controller->getIllContextIcon(unit), "context_ill.png");
    // No update follows, so the unit still has the townie job while the smith job is pending.
    unit->assignTo(smith, workshop);
    EXPECT_EQ(controller->getContextIcon(unit), "context_smith.png")
        << "the pending job, not the current one";
    EXPECT_EQ(controller->getIllContextIcon(unit), "context_smith_ill.png");
}

TEST(UnitControllers, ApplyAttributesLeavesAUnitThatWearsThemAlone)
{
    UnitWorld w;
    TestController* controller = nullptr;
    Unit* unit = w.addUnit(14, 16, &controller);
    controller->setAttributes(UnitAttributes("hat", "straw"));
    controller->applyAttributes(unit);
    EXPECT_EQ(unit->getAttributes().get("hat"), std::optional<std::string>("straw"));
    // Adds something the controller doesn't know of. If the second call put the controller's set
    // on again in place of the unit's, this body would be lost.
    unit->getAttributes().set("body", "smith");
    controller->applyAttributes(unit);
    EXPECT_EQ(unit->getAttributes().get("body"), std::optional<std::string>("smith"));
}

TEST(UnitClassJobs, AJobAlreadyWornIsTakenWithoutThePause)
{
    UnitWorld w;
    Unit* unit = w.addUnit(14, 16);
    TestJob job;
    job.setAttributes(UnitAttributes("body", "smith"));
    unit->getAttributes().set("body", "smith");
    // Starts from a waiting state so that idle afterwards can only come from applyTo().
    unit->setState(Unit::StateVisibleWait);
    EXPECT_TRUE(job.applyTo(unit));
    EXPECT_EQ(unit->getState(), Unit::StateIdle);
    // The job is a local declared after the world and is destroyed first, so the unit must let go
    // of it here.
    unit->setUnitClass(nullptr);
}

// Places the building at (20, 20) and lets a unit added at (x, y) in as the visitor of its first
// slot; null when the building does not fit there.
VisitorSlot* placeWithVisitor(UnitWorld& w, Building* building, float x, float y, Unit*& visitor)
{
    if (!w.map.placeBuilding(20, 20, building)) {
        return nullptr;
    }
    VisitorSlot* slot = building->getVisitorSlots()[0];
    visitor = w.addUnit(x, y);
    // The slot is set first because admitVisitor() is given only the unit and no slot.
    visitor->setVisitorSlot(slot);
    building->admitVisitor(visitor);
    return slot;
}

TEST(UnitMovement, AUnitWaitsAtAnOccupiedSlotOfABuildingOnItsPathUntilItIsFree)
{
    // Walkable, so that the path may lead onto the shop's only tile.
    worldtest::TestClass shop("shop", 1, 1, BuildingClass::Walkable);
    auto* counter = new VisitorSlotInfo("counter");
    shop.addVisitorSlot(counter);
    UnitWorld w;
    Unit* first = nullptr;
    VisitorSlot* slot = placeWithVisitor(w, shop.createBuilding(&w.world.game), 20, 20, first);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->getVisitor(), first);

    Unit* second = w.addUnit(18, 20);
    second->setVisitorSlot(slot);
    Path path;
    for (int x = 18; x <= 20; ++x) {
        path.append(static_cast<float>(x), 20.0f);
    }
    second->followPath(path);
    for (int i = 0; i < 60 && second->getState() != Unit::StateQueued; ++i) {
        second->update(0.1f);
    }
    EXPECT_EQ(second->getState(), Unit::StateQueued);
    // One more step with the first visitor still inside shows that waiting alone doesn't win the
    // slot.
    second->update(0.1f);
    EXPECT_EQ(second->getState(), Unit::StateQueued) << "still occupied";

    // Clearing the visitor's slot frees it; a single update then lets the waiting unit take it and
    // walk on.
    first->setVisitorSlot(nullptr);
    second->update(0.1f);
    EXPECT_EQ(second->getState(), Unit::StateWalking);
    EXPECT_EQ(slot->getVisitor(), second);
}

TEST(UnitMovement, AUnitWaitingAtAnyDoorOfABuildingGetsTheSlotWhenItsVisitorLeaves)
{
    // The townhouse's shape: 2 x 2, entered from its south-east and south-west edges, the slot at
    // the far corner (21, 21) with a queue of one. The door at (21, 20) is a step inside from it:
    // a unit waiting at (22, 20) stands beside no anchor.
    struct Door {
        const char* name;
        std::vector<std::pair<int, int>> path;
        std::pair<int, int> waitsAt;
    };
    // The house covers x and y from 20 to 21, so each waiting tile is the last one on its path
    // outside the walls.
    const Door doors[] = {
        {"beside the slot", {{21, 24}, {21, 23}, {21, 22}, {21, 21}}, {21, 22}},
        {"a step from the slot", {{24, 20}, {23, 20}, {22, 20}, {21, 20}, {21, 21}}, {22, 20}},
    };
    for (const Door& door : doors) {
        // Names the door in failure messages. A failed ASSERT leaves the whole test, so the second
        // door isn't tried when the first one trips it.
        SCOPED_TRACE(door.name);
        worldtest::TestClass house("house", 2, 2);
        auto* carpenter = new VisitorSlotInfo("carpenter");
        carpenter->owner = &house;
        // The anchor is an offset from the building's position: (20, 20) plus (1, 1) gives the
        // slot's tile (21, 21).
        carpenter->anchors.emplace_back(1, 1);
        carpenter->maxQueued = 1;
        house.addVisitorSlot(carpenter);
        UnitWorld w;
        Unit* repairing = nullptr;
        VisitorSlot* slot = placeWithVisitor(w, house.createBuilding(&w.world.game), 21, 21, repairing);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->getVisitor(), repairing);

        Unit* waiting = w.addUnit(static_cast<float>(door.path.front().first),
                                  static_cast<float>(door.path.front().second));
        waiting->setVisitorSlot(slot);
        Path path;
        for (const auto& [x, y] : door.path) {
            path.append(static_cast<float>(x), static_cast<float>(y));
        }
        waiting->followPath(path);
        for (int i = 0; i < 100 && waiting->getState() != Unit::StateQueued; ++i) {
            waiting->update(0.1f);
        }
        ASSERT_EQ(waiting->getState(), Unit::StateQueued);
        EXPECT_EQ(std::make_pair(waiting->getTileX(), waiting->getTileY()), door.waitsAt);

        repairing->setVisitorSlot(nullptr);
        // Stops as soon as the unit leaves the queue, so the check after it sees the slot change
        // hands before the walk is over. The last loop covers the remaining steps, two of them
        // from the far door.
        for (int i = 0; i < 100 && waiting->getState() == Unit::StateQueued; ++i) {
            waiting->update(0.1f);
        }
        EXPECT_EQ(slot->getVisitor(), waiting);
        for (int i = 0; i < 100 && waiting->getState() != Unit::StateIdle; ++i) {
            waiting->update(0.1f);
        }
        EXPECT_EQ(std::make_pair(waiting->getTileX(), waiting->getTileY()), std::make_pair(21, 21));
    }
}
