/*
 * Follows a construction site from placement to its end, with the workshop class as the target.
 * Two costs on that class make createConstructionSite return a site with one resource slot per
 * material, and the tests stock those slots by hand. From there onDelivered or finishConstruction
 * swaps the site for the finished building, while demolish turns the stock into a refund. The save
 * tests pass the same slots through writeSiteData and readSiteData, first alone and then within a
 * whole map, and the last test feeds altered records to the fuzz entry point.
 */
#include "BuildingFixtures.h"

#include "SiteDataFuzz.h"
#include "game/world/BuildingTickets.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <cstring>

using namespace buildingtest;
using varnholt::ConstructionSite;

namespace {

// The order of the two costs matters: wood becomes slot 0 and stone slot 1 of a site, and the
// tests index the slots that way.
struct SiteTest : BuildingsFixture {
    SiteTest()
    {
        workshop.addConstructionCost(&Resources::wood, 10.0f);
        workshop.addConstructionCost(&Resources::stone, 4.0f);
    }
    ConstructionSite& siteClass = statics.constructionSite;
};

std::vector<std::uint8_t> bytesOf(game::DataChunk& chunk)
{
    const std::string data = chunk.getData();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace

// Both slots belong to builders, so their number equals getMaxWorkers. Shared slots such as the
// carpenter and bandit of the gatherer classes would push it above 2.
TEST_F(SiteTest, TheSiteClassHasTwoBuilderSlotsAndNoCommonSetUp)
{
    EXPECT_EQ(siteClass.getId(), "construction_site");
    EXPECT_EQ(siteClass.getMaxWorkers(), 2);
    EXPECT_EQ(siteClass.getVisitorAssignment(), 0);
    ASSERT_EQ(siteClass.getVisitorSlots().size(), 2u);
    EXPECT_EQ(siteClass.getVisitorSlots()[0]->name, "worker1");
    EXPECT_EQ(siteClass.getVisitorSlots()[1]->name, "worker2");
    EXPECT_TRUE(siteClass.getUnlockKeys().empty());
    EXPECT_EQ(siteClass.getEntryMask(BuildingClass::EntryNorthWest), 0x00FF);
}

// This site never enters the map, so the test owns it. Slot capacity equals the cost, 10 for wood,
// which makes a full slot mean that the material is paid.
TEST_F(SiteTest, ASiteHasTheTargetsFootprintAndOneEmptySlotPerCost)
{
    std::unique_ptr<Building> site(workshop.createConstructionSite(&world.game, "preview"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->getObjectName(), "preview");
    EXPECT_EQ(site->getWidth(), 2);
    EXPECT_EQ(site->getHeight(), 2);
    ASSERT_EQ(site->getResourceSlots().size(), 2u);
    EXPECT_EQ(site->getResourceSlots()[0]->getDefinition()->resource, &Resources::wood);
    EXPECT_EQ(site->getResourceSlots()[0]->getCapacity(), 10.0f);
    EXPECT_EQ(site->getResourceSlots()[1]->getStock()->getAmount(), 0.0f);
    EXPECT_EQ(ConstructionSite::getTargetClass(site.get()), &workshop);
    EXPECT_EQ(site->getUpdateCategory(), game::map::MapObject::EveryFrame);
    EXPECT_EQ(bare.createConstructionSite(&world.game, "x"), nullptr)
        << "a class without costs is built directly";
}

TEST_F(SiteTest, APlacedSiteWithoutBuildersAsksForAWorker)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(
        world.game.getTicketCenter()->hasTicket(site, game::map::BuildingHasNoWorkerTicket::getInstance()));
}

// Goods go into a slot with fill and are then reported with onDelivered. After 10 wood the stone
// slot still holds 0 of 4, so the site stays; the 4 stone complete it.
TEST_F(SiteTest, TheLastDeliveryFinishesTheSiteOnceWithEventAndExperience)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    site->setName("Smithy");
    site->setFlags(0x10);
    site->getProperties().set("tag", 7);
    fill(site, &Resources::wood, 10.0f);
    siteClass.onDelivered(site, nullptr, {&Resources::wood, 10.0f});
    EXPECT_EQ(site->getMap(), &map) << "stone is still missing";

    const std::uint64_t before = world.game.getExperience();
    fill(site, &Resources::stone, 4.0f);
    siteClass.onDelivered(site, nullptr, {&Resources::stone, 4.0f});
    // Finishing takes the site off the map and releases it without deleting it, which is why the
    // test can still pass the pointer to the ticket check and to finishConstruction below.
    EXPECT_EQ(site->getMap(), nullptr);
    const std::vector<Building*> built = buildingsOf(workshop);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->getTileX(), 20);
    EXPECT_EQ(built[0]->getObjectName(), "site");
    EXPECT_EQ(built[0]->getName(), "Smithy");
    EXPECT_EQ(built[0]->getFlags(), 0x10);
    EXPECT_EQ(built[0]->getProperties().get("tag", 0), 7);
    EXPECT_EQ(built[0]->getState(), Building::StateIdle);
    EXPECT_EQ(log.events, (std::vector<std::string>{"constructed building_workshop"}));
    EXPECT_EQ(world.game.getExperience() - before, workshop.getConstructionExperience(&world.game));
    EXPECT_TRUE(world.game.isKeyUnlocked("building_workshop_constructed"));
    EXPECT_TRUE(pileContents().empty()) << "finishing refunds nothing";
    EXPECT_FALSE(
        world.game.getTicketCenter()->hasTicket(site, game::map::BuildingHasNoWorkerTicket::getInstance()));

    EXPECT_FALSE(siteClass.finishConstruction(site)) << "a released site is off the map";
    EXPECT_EQ(buildingsOf(workshop).size(), 1u);
}

// Both slots are full, so only the lack of a map keeps the site from being finished.
TEST_F(SiteTest, ASiteOffTheMapIsNeverFinishedByADelivery)
{
    std::unique_ptr<Building> site(workshop.createConstructionSite(&world.game, "s"));
    fill(site.get(), &Resources::wood, 10.0f);
    fill(site.get(), &Resources::stone, 4.0f);
    siteClass.onDelivered(site.get(), nullptr, {});
    EXPECT_TRUE(log.events.empty());
}

TEST_F(SiteTest, ASiteWhoseTargetCannotStandThereStaysAndGrantsNothing)
{
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    // The ground changes only after the site stands. Tile (21, 21) is the far corner of the 2 by 2
    // footprint at (20, 20), so the site was placed normally and the target is what fails to fit.
    world.setTileGround(21, 21, game::map::GroundType::getBuiltIn('w'));
    fill(site, &Resources::wood, 10.0f);
    fill(site, &Resources::stone, 4.0f);
    const std::uint64_t before = world.game.getExperience();
    EXPECT_FALSE(siteClass.finishConstruction(site));
    EXPECT_EQ(site->getMap(), &map);
    EXPECT_EQ(site->getTileX(), 20);
    // The failed swap has to leave the site registered on its tiles as well as on the map; a site
    // that was lifted and not put back would show up here.
    EXPECT_EQ(map.getTile(21, 21)->building, site);
    EXPECT_TRUE(buildingsOf(workshop).empty());
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(world.game.getExperience(), before);
}

TEST_F(SiteTest, DemolishingRefundsHalfOfEachDeliveredMaterial)
{
    struct Case {
        float wood;
        float stone;
        std::map<std::string, float> refund;
    };
    // Halves are rounded down, but a delivered material returns at least 1: 5 wood give 2.5 and
    // refund 2, 1 wood gives 0.5 and refunds 1, and 0.5 stone gives 0.25 and also refunds 1. A
    // material with nothing delivered has no entry.
    const Case cases[] = {
        {5.0f, 0.0f, {{"wood", 2.0f}}},
        {1.0f, 0.5f, {{"stone", 1.0f}, {"wood", 1.0f}}},
        {0.0f, 4.0f, {{"stone", 2.0f}}},
    };
    for (const Case& c : cases) {
        Building* site = placeSite(workshop, 20, 20);
        ASSERT_NE(site, nullptr);
        fill(site, &Resources::wood, c.wood);
        fill(site, &Resources::stone, c.stone);
        site->demolish("other");
        EXPECT_EQ(pileContents(), c.refund) << c.wood << " wood, " << c.stone << " stone";
        // The next row builds on the same tiles and compares all pile contents, so the piles of
        // this row have to be gone by then.
        for (Building* pile : buildingsOf(statics.ruin)) {
            pile->demolish("other");
        }
        map.deleteReleased();
    }
}

TEST_F(SiteTest, TheSaveListsTheSlotsLastToFirstAndReloadsByteExact)
{
    std::unique_ptr<Building> site(workshop.createConstructionSite(&world.game, "s"));
    fill(site.get(), &Resources::wood, 3.0f);
    game::DataChunk chunk;
    ConstructionSite::writeSiteData(site.get(), chunk);
    // A record holds the name length in two bytes, low byte first, then the name, one byte for the
    // slot count and five bytes per slot: the resource index and the amount as a raw float. Here
    // that is 2 + 17 + 1 + 2 * 5 = 30 bytes.
    std::vector<std::uint8_t> expected = {17, 0};
    for (char c : std::string("building_workshop")) {
        expected.push_back(static_cast<std::uint8_t>(c));
    }
    expected.push_back(2);
    auto pushEntry = [&](const game::eco::Resource& resource, float amount) {
        expected.push_back(resource.getIndex());
        std::uint8_t bytes[4];
        std::memcpy(bytes, &amount, 4);
        expected.insert(expected.end(), bytes, bytes + 4);
    };
    pushEntry(Resources::stone, 0.0f);
    pushEntry(Resources::wood, 3.0f);
    EXPECT_EQ(bytesOf(chunk), expected);

    // The reader starts from a bare building of the site class; footprint, target and slots have
    // to come from the record.
    std::unique_ptr<Building> loaded(new Building(&world.game, "s", &siteClass));
    std::string error;
    ASSERT_TRUE(ConstructionSite::readSiteData(loaded.get(), chunk, &world.game, &error)) << error;
    EXPECT_EQ(loaded->getWidth(), 2);
    EXPECT_EQ(ConstructionSite::getTargetClass(loaded.get()), &workshop);
    game::DataChunk again;
    ConstructionSite::writeSiteData(loaded.get(), again);
    EXPECT_EQ(bytesOf(again), expected);
}

TEST_F(SiteTest, BadSaveDataFailsTheLoadCleanly)
{
    std::unique_ptr<Building> site(workshop.createConstructionSite(&world.game, "s"));
    fill(site.get(), &Resources::wood, 30.0f);
    game::DataChunk good;
    ConstructionSite::writeSiteData(site.get(), good);
    const std::string bytes = good.getData();

    auto read = [&](const std::string& data, std::string* error) {
        game::DataChunk input;
        for (char c : data) {
            input.write8(c);
        }
        std::unique_ptr<Building> loaded(new Building(&world.game, "s", &siteClass));
        return ConstructionSite::readSiteData(loaded.get(), input, &world.game, error);
    };
    std::string error;
    std::string unknown = bytes;
    // Offset 2 is the first letter of the name, just behind its length. The length stays valid, so
    // only the class lookup fails.
    unknown[2] = 'X';
    EXPECT_FALSE(read(unknown, &error));
    EXPECT_NE(error.find("Xuilding_workshop"), std::string::npos) << error;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(read(bytes.substr(0, cut), &error)) << "cut at " << cut;
    }
    std::string badIndex = bytes;
    // An entry takes 5 bytes, so this is the resource index of the last one. An unknown target
    // refuses the load, whereas an unknown resource does not.
    badIndex[bytes.size() - 5] = static_cast<char>(250);
    EXPECT_TRUE(read(badIndex, &error)) << "an unknown resource is skipped";
}

TEST_F(SiteTest, ASiteOfASavedMapIsLoadedWithItsTargetOrLeftOut)
{
    world.game.getTypes()->addPackage("sites", game::TypesList::makeUnownedPackage("sites", {&siteClass}));
    Building* site = workshop.createConstructionSite(&world.game, "s");
    ASSERT_TRUE(map.placeBuilding(30, 30, site));
    fill(site, &Resources::wood, 3.0f);
    auto saved = map.saveTileMap();
    // Starts as true so that the check below proves the loader resets it.
    bool damaged = true;
    auto loaded = TileMap::loadTileMap(&world.game, *saved, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(damaged);
    ASSERT_EQ(loaded->getBuildings().size(), 1u);
    EXPECT_EQ(ConstructionSite::getTargetClass(loaded->getBuildings()[0]), &workshop);
    EXPECT_EQ(loaded->getBuildings()[0]->getResourceSlots()[0]->getStock()->getAmount(), 3.0f);

    // A target the game does not know: the class's load throws and the site stays off the map.
    auto& objects = *saved->getChildren()[2];
    std::string payload = objects.getChildren()[0]->getData();
    payload[payload.find("building_workshop")] = 'X';
    auto unknown = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 5,
                                                     objects.getChildren()[0]->getVersion());
    unknown->getPayload().write(payload.data(), static_cast<std::streamsize>(payload.size()));
    // The rebuilt map holds the first child of the saved one and an object list with just the
    // altered site.
    auto chunk = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer, 1, 2, 0);
    chunk->addChild(saved->getChildren()[0]);
    auto unknownObjects = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer, 0, 4, 0);
    unknownObjects->addChild(unknown);
    chunk->addChild(unknownObjects);
    loaded = TileMap::loadTileMap(&world.game, *chunk, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(damaged);
    EXPECT_TRUE(loaded->getBuildings().empty());
}

TEST(SiteDataFuzz, RandomAndMutatedInputsNeverCrash)
{
    std::uint32_t state = 12345;
    auto next = [&state] {
        // The fixed seed repeats the same 2000 inputs on each run. The top byte is used because
        // the low bits of such a generator have short periods.
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    // The parts need explicit lengths, since a plain literal would end at its first zero byte.
    const std::string valid = std::string("\x0d\x00", 2) + "building_fuzz" +
                              std::string("\x02\x06\x00\x00\x80\x40", 6) +
                              std::string("\x04\x00\x00\x20\x41", 5);
    for (int round = 0; round < 2000; ++round) {
        std::string input = valid;
        const int edits = static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            input[next() % input.size()] = static_cast<char>(next());
        }
        if (next() % 3 == 0) {
            input.resize(next() % (input.size() + 1));
        }
        buildingtest::fuzzSiteData(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}
