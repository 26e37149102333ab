/*
 * Checks how buildings hand their visitor slots to units, and how building tickets are shared,
 * keyed, posted and titled. A unit joins a slot's queue, may become its visitor and is then
 * followed through its state changes, which the slot reports to the building's listeners. Choosing
 * a slot depends on the class's assignment mode, on which slots are free and on queue lengths,
 * with random draws taken from a source the tests can count. Slot definitions are added to the
 * class before a building is made from it. The random source and the text table are shared between
 * tests, so a test that sets them puts them back at its end.
 */
#include "WorldFixtures.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"
#include "game/instance/IGameUi.h"
#include "game/world/BuildingTickets.h"
#include "game/world/FindBuilding.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <gtest/gtest.h>

#include <set>

using namespace worldtest;

namespace {

// Keeps every slot report in order of arrival. Slots and units are compared by address, so two
// units in the same state remain different entries.
struct SlotLog : BuildingListener {
    void onVisitorSlotChanged(VisitorSlot* slot, int status, Unit* unit) override
    {
        reports.push_back({slot, status, unit});
    }
    struct Report {
        VisitorSlot* slot;
        int status;
        Unit* unit;
        // Lets EXPECT_EQ compare whole vectors of reports.
        bool operator==(const Report& o) const
        {
            return slot == o.slot && status == o.status && unit == o.unit;
        }
    };
    std::vector<Report> reports;
};

// Offers one building class and a 40x40 world to place its buildings in. The class is declared
// before the world and so outlives the buildings made from it, and map is bound to the world's
// map, so it has to stay below world.
struct VisitorFixture : ::testing::Test {
    TestClass workshop{"workshop", 2, 2};
    GameMap world{40, 40};
    TileMap& map = *world.map;
    SlotLog log;

    // The returned definition can still be given anchors before a building is placed. A maxQueued
    // of 0 means that the slot has no queue limit.
    VisitorSlotInfo* addSlot(const std::string& name, int maxQueued = 0)
    {
        auto* info = new VisitorSlotInfo(name);
        info->maxQueued = maxQueued;
        workshop.addVisitorSlot(info);
        return info;
    }
    Building* place(int x, int y)
    {
        Building* building = workshop.createBuilding(&world.game);
        // EXPECT, because the ASSERT macros of GoogleTest return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(map.placeBuilding(x, y, building));
        building->addListener(&log);
        return building;
    }
};

} // namespace

TEST_F(VisitorFixture, SlotsReportEveryArrivalAndDepartureOfTheirVisitor)
{
    addSlot("bench");
    Building* building = place(18, 18);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    Unit first;
    Unit second;

    slot->setVisitor(&first);
    // Setting the same visitor again must not produce a second report.
    slot->setVisitor(&first);
    EXPECT_EQ(log.reports, (std::vector<SlotLog::Report>{{slot, VisitorSlot::StatusIdle, &first}}))
        << "the current visitor is reported once";
    EXPECT_TRUE(first.hasListener(slot));

    // Replacing a visitor reports the departure of the old one before the arrival of the new one,
    // so a listener does not see two visitors in one slot.
    slot->setVisitor(&second);
    slot->setVisitor(nullptr);
    EXPECT_EQ(log.reports, (std::vector<SlotLog::Report>{{slot, VisitorSlot::StatusIdle, &first},
                                                         {slot, VisitorSlot::StatusNone, &first},
                                                         {slot, VisitorSlot::StatusIdle, &second},
                                                         {slot, VisitorSlot::StatusNone, &second}}));
    // The slot listens to its visitor in order to follow its state, and stops doing so when the
    // visitor changes.
    EXPECT_FALSE(first.hasListener(slot));
    EXPECT_EQ(slot->getStatus(), VisitorSlot::StatusNone);
}

// The slot turns unit states into a coarser status and reports when that status changes. States 8
// and 9 both mean working, so three state changes give two reports.
TEST_F(VisitorFixture, TheStatusFollowsTheVisitorsState)
{
    addSlot("bench");
    Building* building = place(18, 18);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    Unit worker;
    slot->setVisitor(&worker);
    log.reports.clear();

    worker.setState(Unit::StateVisibleWork);
    worker.setState(Unit::StateHiddenWork);
    worker.setState(6);
    slot->setVisitor(nullptr);
    // Takes off the departure report caused by the line above, leaving the status changes alone to
    // be compared.
    log.reports.pop_back();
    EXPECT_EQ(log.reports, (std::vector<SlotLog::Report>{{slot, VisitorSlot::StatusWorking, &worker},
                                                         {slot, VisitorSlot::StatusOther, &worker}}))
        << "8 -> 9 keeps the working status";

    Unit passer;
    // The slot now hears this unit although it is not its visitor, and has to ignore what it
    // hears.
    passer.addListener(slot);
    passer.setState(Unit::StateVisibleWork);
    EXPECT_EQ(log.reports.size(), 2u) << "only the visitor is followed";
}

TEST_F(VisitorFixture, QueuesKeepEachUnitOnce)
{
    addSlot("bench");
    Building* building = place(18, 18);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    Unit a;
    Unit b;
    Unit c;
    slot->enqueue(&a);
    slot->enqueue(&b);
    // Already queued, so the order stays a, b. Putting c in front gives c, a, b, and asking for b
    // in front changes nothing, since a queued unit keeps its place.
    slot->enqueue(&a);
    slot->enqueueFront(&c);
    slot->enqueueFront(&b);
    EXPECT_EQ(slot->getQueue(), (std::deque<Unit*>{&c, &a, &b}));
    slot->leave(&a);
    EXPECT_EQ(slot->getQueue(), (std::deque<Unit*>{&c, &b}));
    // Goes through the building's slots, so the caller need not know which queue the unit stands
    // in.
    building->removeFromVisitorQueues(&b);
    EXPECT_EQ(slot->getQueue(), (std::deque<Unit*>{&c}));

    Unit visitor;
    // Choosing a slot also joins its queue, and giving it up leaves the queue again; no separate
    // enqueue or leave is needed.
    visitor.setVisitorSlot(slot);
    EXPECT_EQ(slot->getQueue(), (std::deque<Unit*>{&c, &visitor}))
        << "a unit's own slot queues it at the back";
    visitor.setVisitorSlot(nullptr);
    EXPECT_EQ(slot->getQueue(), (std::deque<Unit*>{&c}));
}

TEST_F(VisitorFixture, TurnsGoToTheFirstQueuedUnitNextToAnAnchor)
{
    VisitorSlotInfo* bench = addSlot("bench", 2);
    // Anchors count from the building's corner: with the building at (18, 18) this one lies on
    // tile (20, 19).
    bench->anchors.push_back({2, 1});
    VisitorSlotInfo* free = addSlot("free");
    Building* building = place(18, 18);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    Unit far;
    // The units differ in their distance to the anchor tile (20, 19): near is one tile away,
    // onAnchor stands on it, and far is well out of reach.
    far.setPosition(30.0f, 30.0f);
    Unit near;
    near.setPosition(21.0f, 19.0f);
    Unit onAnchor;
    onAnchor.setPosition(20.0f, 19.0f);

    EXPECT_TRUE(slot->isTurnOf(&far)) << "an empty queue lets everyone in";
    slot->enqueue(&far);
    EXPECT_FALSE(slot->isTurnOf(&far)) << "nobody queued stands close";
    // A unit waiting at a door two tiles from the anchor: with nobody close, the first unit that
    // waits for the slot goes, not one that is still on its way.
    Unit waiting;
    waiting.setPosition(22.0f, 19.0f);
    waiting.setVisitorSlot(slot);
    // The queued state is what tells a unit waiting for its turn from one still walking. far
    // stands ahead of it in the queue but is passed over.
    waiting.setState(Unit::StateQueued);
    EXPECT_TRUE(slot->isTurnOf(&waiting));
    EXPECT_FALSE(slot->isTurnOf(&far));
    slot->enqueue(&near);
    slot->enqueue(&onAnchor);
    // near and onAnchor are both close enough, so the earlier place in the queue decides, not the
    // shorter distance.
    EXPECT_TRUE(slot->isTurnOf(&near));
    EXPECT_FALSE(slot->isTurnOf(&waiting)) << "a unit next to the anchor goes first";
    EXPECT_FALSE(slot->isTurnOf(&onAnchor));
    slot->leave(&near);
    EXPECT_TRUE(slot->isTurnOf(&onAnchor));

    VisitorSlot* unlimited = building->getVisitorSlots()[1];
    EXPECT_EQ(unlimited->getDefinition(), free);
    unlimited->enqueue(&far);
    // near is not even in this queue, while far is; it may go all the same.
    EXPECT_TRUE(unlimited->isTurnOf(&near)) << "without a queue limit every unit may go";

    EXPECT_TRUE(slot->isAnchorTile(20, 19));
    EXPECT_FALSE(slot->isAnchorTile(18, 18));
    // The 2x2 footprint covers 18 to 19 on both axes, so (19, 19) lies inside and (20, 19) just
    // outside.
    EXPECT_TRUE(unlimited->isAnchorTile(19, 19)) << "without anchors the footprint counts";
    EXPECT_FALSE(unlimited->isAnchorTile(20, 19));
}

TEST_F(VisitorFixture, SequentialChoiceTakesTheFirstFreeOrShortestQueue)
{
    // Mode 0 goes through the slots in order, which makes the results below predictable.
    workshop.setVisitorAssignment(0);
    addSlot("stall");
    addSlot("stall");
    addSlot("stall");
    addSlot("office");
    Building* building = place(18, 18);
    const auto& slots = building->getVisitorSlots();
    EXPECT_EQ(building->chooseVisitorSlot(std::string("stall")), slots[0]);
    // A name that no slot has gives null.
    EXPECT_EQ(building->chooseVisitorSlot(std::string("cellar")), nullptr);

    Unit visitors[3];
    Unit waiting[4];
    // Every stall needs a visitor first, because a free slot would be chosen before queue lengths
    // are looked at.
    for (int i = 0; i < 3; ++i) {
        slots[i]->setVisitor(&visitors[i]);
    }
    slots[0]->enqueue(&waiting[0]);
    slots[0]->enqueue(&waiting[1]);
    slots[1]->enqueue(&waiting[2]);
    slots[2]->enqueue(&waiting[3]);
    EXPECT_EQ(building->chooseVisitorSlot(std::string("stall")), slots[1])
        << "queues 2, 1, 1: the first shortest";
    // Slot 2 still has a unit queued, as slot 1 does, but no visitor. Being free counts more than
    // coming first among equal queues.
    slots[2]->setVisitor(nullptr);
    EXPECT_EQ(building->chooseVisitorSlot(std::string("stall")), slots[2]);
    EXPECT_EQ(building->findVisitorSlot(slots[3]->getDefinition()), slots[3]);

    // The mode is read from the class at each choice, so changing it affects a building that
    // already stands. Looking up a slot by its definition depends on it as well.
    workshop.setVisitorAssignment(2);
    EXPECT_EQ(building->chooseVisitorSlot(std::string("stall")), nullptr)
        << "an unknown mode chooses nothing";
    EXPECT_EQ(building->findVisitorSlot(slots[3]->getDefinition()), nullptr);
    // The visitors are local units and are destroyed before the fixture's building, so the slots
    // must let go of them first.
    for (VisitorSlot* slot : slots) {
        slot->setVisitor(nullptr);
    }
}

// The class keeps its default mode here. While one slot is free the draw has a single candidate,
// so all 20 choices agree; with none free, all three slots take part in the draw.
TEST_F(VisitorFixture, RandomChoicePrefersTheFreeSlots)
{
    addSlot("stall");
    addSlot("stall");
    addSlot("stall");
    Building* building = place(18, 18);
    const auto& slots = building->getVisitorSlots();
    Unit visitors[2];
    slots[0]->setVisitor(&visitors[0]);
    slots[2]->setVisitor(&visitors[1]);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(building->chooseVisitorSlot([](const VisitorSlotInfo*) { return true; }), slots[1]);
    }
    Unit third;
    slots[1]->setVisitor(&third);
    std::set<VisitorSlot*> chosen;
    // With even draws the chance that 60 rounds miss one of three slots is below one in a billion.
    for (int i = 0; i < 60; ++i) {
        chosen.insert(building->chooseVisitorSlot(std::string("stall")));
    }
    EXPECT_EQ(chosen.size(), 3u) << "with none free every candidate comes up";
    for (VisitorSlot* slot : slots) {
        slot->setVisitor(nullptr);
    }
}

namespace {

// Counts the draws from the installed source. It is shared by several tests, so each sets it back
// to 0 before installing countedDraw.
int sharedDraws = 0;
std::uint32_t countedDraw()
{
    // Unsigned multiplication wraps at 2^32, and an odd factor gives a different value for each
    // count within that range. The first draw is 2654435761, the second 1013904226, and every run
    // repeats the same sequence.
    return static_cast<std::uint32_t>(++sharedDraws) * 2654435761u;
}

} // namespace

TEST_F(VisitorFixture, SlotGoalsChooseAtRandomWithTheirOwnGeneratorSeededWhereTheyAreMade)
{
    // The path-finder worker evaluates the goals; only their making may draw the shared generator.
    addSlot("stall");
    addSlot("stall");
    addSlot("stall");
    Building* building = place(18, 18);
    sharedDraws = 0;
    setRandomSource(&countedDraw);
    FindBuildingSlotClass goal(&workshop, "stall", nullptr, PathFlags::Default);
    // Making the goal takes one draw as the seed of its own generator.
    EXPECT_EQ(sharedDraws, 1);
    std::set<void*> chosen;
    for (int i = 0; i < 60; ++i) {
        pathfinding::GoalArea area;
        // i % 2 and i / 2 % 2 step through the four tiles of the 2x2 footprint: (18, 18), (19,
        // 18), (18, 19), (19, 19), then again from the start. Each is a goal tile, and the area's
        // target is the chosen slot.
        ASSERT_EQ(goal.evaluate(map.getTile(18 + i % 2, 18 + i / 2 % 2), &area), GoalAnswer::Goal);
        chosen.insert(area.target);
    }
    EXPECT_EQ(sharedDraws, 1) << "evaluating draws from the goal's own generator";
    EXPECT_EQ(chosen.size(), 3u) << "every free slot comes up";
    FindResourceSlot goods(&game::eco::Resources::wood, ResourceSlotInfo::Output, PathFlags::Default);
    EXPECT_EQ(sharedDraws, 2);
    // The source stays installed beyond a test, so it is taken out for the ones that follow.
    setRandomSource(nullptr);
    EXPECT_EQ(building->getVisitorSlots().size(), 3u);
}

TEST_F(VisitorFixture, ChoicesDrawTheCallingThreadsOwnGeneratorAndNoneForALoneCandidate)
{
    // A goal that passes no generator (the tax collector's) and runs on the path-finder worker
    // draws the worker's own; the installed source is the game thread's.
    addSlot("stall");
    addSlot("stall");
    addSlot("stall");
    addSlot("office");
    Building* building = place(18, 18);
    sharedDraws = 0;
    setRandomSource(&countedDraw);
    EXPECT_EQ(building->chooseVisitorSlot(std::string("office")), building->getVisitorSlots()[3]);
    EXPECT_EQ(sharedDraws, 0) << "a lone candidate needs no draw";
    std::set<VisitorSlot*> chosen;
    {
        // Until the end of this block draws on this thread go to own, not to countedDraw. The seed
        // is fixed, so the 60 choices are the same in each run.
        LocalRandom own(7);
        const ThreadRandomScope scope(own);
        for (int i = 0; i < 60; ++i) {
            chosen.insert(building->chooseVisitorSlot(std::string("stall")));
        }
        // Made without a seed, a generator has to fetch one; inside the scope that does not touch
        // the shared source either.
        const LocalRandom seededHere;
        EXPECT_EQ(sharedDraws, 0) << "every draw came from the thread's own generator";
    }
    EXPECT_EQ(chosen.size(), 3u);
    // Three stalls without visitors are candidates again, so one draw is needed, and with the
    // scope gone it is counted.
    building->chooseVisitorSlot(std::string("stall"));
    EXPECT_EQ(sharedDraws, 1) << "outside the scope the installed source draws again";
    setRandomSource(nullptr);
}

// Entering is decided by the slot the unit has chosen. A free slot or the unit's own lets it in,
// an occupied one does not, and a unit without a slot in this building is not held back.
TEST_F(VisitorFixture, UnitsEnterOnlyAFreeOrTheirOwnSlot)
{
    addSlot("bench");
    Building* building = place(18, 18);
    Building* other = place(22, 22);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    Unit first;
    Unit second;
    Unit stranger;

    EXPECT_TRUE(building->canUnitEnter(&stranger)) << "no slot at all";
    first.setVisitorSlot(slot);
    second.setVisitorSlot(slot);
    EXPECT_TRUE(building->canUnitEnter(&first));
    // Admission is what makes the unit the slot's visitor; being queued was not enough to keep
    // others out.
    EXPECT_TRUE(building->admitVisitor(&first));
    EXPECT_EQ(slot->getVisitor(), &first);
    EXPECT_FALSE(building->canUnitEnter(&second));
    EXPECT_TRUE(building->canUnitEnter(&first));
    EXPECT_TRUE(other->canUnitEnter(&second)) << "a slot of another building is not this one's business";
    // Admitted here without becoming a visitor anywhere: its slot belongs to the first building
    // and keeps its own visitor.
    EXPECT_TRUE(other->admitVisitor(&second));
    EXPECT_EQ(slot->getVisitor(), &first);

    first.setVisitorSlot(nullptr);
    EXPECT_EQ(slot->getVisitor(), nullptr) << "leaving the slot lets the visitor go";
    // The local unit must be out of the queue before it is destroyed, as the slot holds its
    // address.
    second.setVisitorSlot(nullptr);
}

TEST_F(VisitorFixture, ReleasedAndRemovedBuildingsLetTheirVisitorsGo)
{
    addSlot("bench");
    Building* building = place(18, 18);
    VisitorSlot* slot = building->getVisitorSlots()[0];
    auto* unit = new Unit();
    map.addObject(unit);
    unit->setVisitorSlot(slot);
    slot->setVisitor(unit);
    // The slot forgets the unit at the release, before the unit is deleted, so neither the visitor
    // nor the queue can point to freed memory in between.
    map.releaseLater(unit);
    EXPECT_EQ(slot->getVisitor(), nullptr);
    EXPECT_TRUE(slot->getQueue().empty());
    unit->setVisitorSlot(nullptr);
    map.deleteReleased();

    Unit visitor;
    slot->setVisitor(&visitor);
    log.reports.clear();
    // Taking the building off the map is enough to send the visitor away, with a report. The slot
    // also stops listening, so the unit can live on after the building is deleted.
    map.removeObject(building);
    EXPECT_EQ(log.reports, (std::vector<SlotLog::Report>{{slot, VisitorSlot::StatusNone, &visitor}}));
    EXPECT_FALSE(visitor.hasListener(slot));
    map.releaseLater(building);
    map.deleteReleased();
}

namespace {

// Records which class the build menu was asked to open. The cast gives null both for a null type
// and for one that is not a building class, so a null entry means that no building was named.
struct UiLog : game::IGameUi {
    void openBuildMenuFor(const game::Type* buildingClass, vhui::window::BuildRequest request) override
    {
        opened.push_back(dynamic_cast<const BuildingClass*>(buildingClass));
    }
    std::vector<const BuildingClass*> opened;
};

} // namespace

// Tickets are shared objects: asking twice for the same kind and resource gives the same instance,
// while another resource or another kind gives a different one. The table fixes key and category
// for each.
TEST(BuildingTickets, KeysSeveritiesAndSharedInstances)
{
    using game::eco::Resources;
    struct Row {
        std::shared_ptr<game::TicketInfo> ticket;
        int severity;
        std::string key;
    };
    const std::vector<Row> rows = {
        {GlobalStockFullTicket::getInstance(), 3, "global_stock_full.png"},
        {BuildingStockFullTicket::getInstance(), 0, "building_stock_full.png"},
        {BuildingRequiresResourceTicket::getInstance(&Resources::wood), 0, "missing_resource_wood"},
        {BuildingRequiresResourceHarvestTicket::getInstance(&Resources::corn), 0, "missing_harvest_corn"},
        {BuildingHasNoWorkerTicket::getInstance(), 0, "missing_worker"},
        {BuildingDecayTicket::getInstance(), 3, "decaying"},
        {BuildingDecayDownTicket::getInstance(), 4, "decayed"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.ticket->getKey(), row.key);
        EXPECT_EQ(row.ticket->category, row.severity) << row.key;
        EXPECT_EQ(row.ticket->types, game::TicketTypes::Default) << row.key;
    }
    EXPECT_EQ(BuildingDecayTicket::getInstance(), BuildingDecayTicket::getInstance());
    // Row 2 is the wood ticket from the table, so the comparison is by instance, not by equal
    // contents.
    EXPECT_EQ(BuildingRequiresResourceTicket::getInstance(&Resources::wood), rows[2].ticket);
    EXPECT_NE(BuildingRequiresResourceTicket::getInstance(&Resources::stone), rows[2].ticket);
    EXPECT_NE(BuildingRequiresResourceHarvestTicket::getInstance(&Resources::wood), rows[2].ticket);
    EXPECT_EQ(rows[2].ticket->getSubject(), &Resources::wood);
    // Without texts the title is its key.
    EXPECT_EQ(rows[4].ticket->getTitle(), "T_NOTIFICATION_BUILDING_NOWORKER");

    TestClass tower("tower", 1, 1);
    tower.setNameTextId("T_BUILDING_TOWER");
    // The ticket's key comes from the second field, "guard_tower", not from the name of the class.
    // The ticket's subject is the address of this local object.
    RequiredBuildingInfo influence{&tower, "guard_tower", true};
    auto missing = BuildingMissingInfluenceTicket::getFor(&influence);
    EXPECT_EQ(missing, BuildingMissingInfluenceTicket::getFor(&influence));
    EXPECT_EQ(missing->getKey(), "guard_tower");
    EXPECT_EQ(missing->getSubject(), &influence);
}

TEST(BuildingTickets, TheGlobalStockFullActionOpensTheWarehousePage)
{
    UiLog ui;
    {
        GameMap world;
        // The shared instance comes back as a base pointer, and setGame belongs to the derived
        // class.
        auto* ticket = static_cast<GlobalStockFullTicket*>(GlobalStockFullTicket::getInstance().get());
        ticket->setGame(&world.game);
        EXPECT_EQ(ticket->onButtonPressed(&ui), 0);
        EXPECT_EQ(ui.opened, (std::vector<const BuildingClass*>{nullptr})) << "no warehouse in the catalogue";
    }
    // The world of the inner block is gone while the shared ticket lives on. Pressing the button
    // must not reach into the ended game, yet it still asks the interface to open the menu, as the
    // second entry shows.
    EXPECT_EQ(GlobalStockFullTicket::getInstance()->onButtonPressed(&ui), 0) << "the ended game is forgotten";
    EXPECT_EQ(ui.opened.size(), 2u);
}

// An entry is identified by sender and ticket together. Posting for a, b and a again gives two
// entries, though all three calls pass the same ticket instance.
TEST(BuildingTickets, EachSenderGetsItsOwnEntry)
{
    TestClass house("house", 1, 1);
    GameMap world;
    Building* a = house.createBuilding(&world.game);
    Building* b = house.createBuilding(&world.game);
    ASSERT_TRUE(world.map->placeBuilding(18, 18, a));
    ASSERT_TRUE(world.map->placeBuilding(21, 21, b));
    auto ticket = BuildingDecayTicket::getInstance();
    world.game.getTicketCenter()->postTicket(a, ticket);
    world.game.getTicketCenter()->postTicket(b, ticket);
    world.game.getTicketCenter()->postTicket(a, ticket);
    EXPECT_EQ(world.game.getTicketCenter()->getEntries().size(), 2u);

    world.game.getTicketCenter()->postTicket(a, BuildingHasNoWorkerTicket::getInstance());
    Unit worker;
    // The new worker withdraws the building's ticket about missing workers by itself; nothing here
    // removes it by hand.
    a->addWorker(&worker);
    EXPECT_FALSE(world.game.getTicketCenter()->hasTicket(a, BuildingHasNoWorkerTicket::getInstance()));
    a->removeWorker(&worker);
}

TEST(BuildingTickets, TitlesFillTheirPlaceholders)
{
    using game::eco::Resources;
    using qvutil::Localization;
    // The text table is shared by all tests, so it is emptied before use and again at the end; the
    // test above that expects bare keys relies on this.
    Localization::clear();
    Localization::addText("T_NOTIFICATION_BUILDING_MISSING_RESOURCE", "Waiting for: {RESSOURCE}");
    Localization::addText("T_NOTIFICATION_BUILDING_GUARDTOWER_UNSUPPLIED",
                          "Outside the reach of: {INFLUENCE}");
    Localization::addText("T_GAME_RESSOURCE_WOOD", "Wood");
    Localization::addText("T_GAME_HARVEST_CORN", "Harvest grain");
    Localization::addText("T_BUILDING_WELL", "Well");
    Localization::addText("T_NOTIFICATION_BUILDING_DECAY", "Decaying");

    EXPECT_EQ(BuildingRequiresResourceTicket::getInstance(&Resources::wood)->getTitle(), "Waiting for: Wood");
    // Both tickets use the same sentence, but the harvest ticket fills in the harvest text of the
    // resource instead of its plain name.
    EXPECT_EQ(BuildingRequiresResourceHarvestTicket::getInstance(&Resources::corn)->getTitle(),
              "Waiting for: Harvest grain");
    EXPECT_EQ(BuildingDecayTicket::getInstance()->getTitle(), "Decaying");
    TestClass well("well", 1, 1);
    well.setNameTextId("T_BUILDING_WELL");
    TestClass tower("tower", 1, 1);
    // No text is added for this key, unlike for the well, so the title has to fall back to the key
    // itself.
    tower.setNameTextId("T_BUILDING_TOWER");
    RequiredBuildingInfo water{&well, "water", true};
    RequiredBuildingInfo guard{&tower, "guard", true};
    EXPECT_EQ(BuildingMissingInfluenceTicket::getFor(&water)->getTitle(), "Outside the reach of: Well");
    EXPECT_EQ(BuildingMissingInfluenceTicket::getFor(&guard)->getTitle(),
              "Outside the reach of: T_BUILDING_TOWER")
        << "a missing name shows its key";
    Localization::clear();
}

TEST_F(VisitorFixture, UnitsForgetTheSlotsOfAReleasedBuilding)
{
    addSlot("bench");
    Building* building = place(18, 18);
    auto* unit = new Unit();
    map.addObject(unit);
    // The unit is tied to the slot in two ways, by its own choice and as the current visitor, and
    // both have to be undone when the building goes.
    unit->setVisitorSlot(building->getVisitorSlots()[0]);
    building->getVisitorSlots()[0]->setVisitor(unit);
    building->demolish("user_destroyed");
    // Deletes the building together with its slots while the unit stays on the map. A pointer kept
    // by the unit would now lead to freed memory, so it must be null.
    map.deleteReleased();
    EXPECT_EQ(unit->getVisitorSlot(), nullptr);
}
