/*
 * Checks how deer and bunnies leave the map and what they leave behind. An animal that is too old,
 * or whose spawn key is disallowed, chooses a task that counts down while it idles and then posts
 * a deferred change. That change swaps the unit for a corpse building, on its own tile or the
 * nearest free one. Some tests drive the whole path and must run the deferred actions themselves,
 * while others call turnIntoCorpse directly and see the result at once. The last ones cover the
 * saved age and an animal without a skin.
 */
#include "TownsfolkFixtures.h"

#include "content/buildings/AnimalCorpse.h"
#include "content/townsfolk/DeerController.h"
#include "game/world/Tile.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"

#include <tuple>

using namespace townsfolktest;
using varnholt::AnimalCorpse;
using varnholt::DeerController;
using varnholt::DeerDisappearTask;

namespace {

struct WildAnimalsFixture : TownFixture {
    // Every look other than "deer" gets a bunny controller. The default age of 10 is far below the
    // age at which an animal disappears.
    Unit* addAnimal(const char* look, int x, int y, float age = 10.0f)
    {
        auto* unit = new Unit();
        auto* controller = std::string(look) == "deer" ? varnholt::createDeerController()
                                                       : varnholt::createBunnyController();
        controller->setAge(age);
        unit->setController(controller);
        unit->setAppearance(look);
        unit->setPosition(static_cast<float>(x), static_cast<float>(y));
        map.addObject(unit);
        return unit;
    }
    Building* buildingAt(int x, int y) { return map.getTile(x, y)->building; }
    // Compares pointers only and never reads the unit, so it can be asked about one that has
    // already left the map.
    bool onMap(Unit* unit)
    {
        return std::find(map.getUnits().begin(), map.getUnits().end(), unit) != map.getUnits().end();
    }
};

TEST_F(WildAnimalsFixture, OldAgeOrADisallowedKeyMakesTheAnimalDisappear)
{
    // One second short of the limit: at 1799 the task is not chosen, and after an update of 1
    // second, at 1800, it is.
    Unit* deer = addAnimal("deer", 20, 20, 1799.0f);
    auto& controller = *static_cast<DeerController*>(deer->getController());
    // The caller owns the chosen task, so each one is wrapped and freed at the end of its
    // statement. The checks made in place only compare the cast pointer with null.
    auto choose = [&] { return std::unique_ptr<game::map::UnitTask>(controller.chooseTask(deer)); };
    EXPECT_EQ(dynamic_cast<DeerDisappearTask*>(choose().get()), nullptr);
    controller.update(deer, 1.0f);
    EXPECT_NE(dynamic_cast<DeerDisappearTask*>(choose().get()), nullptr);

    // Back to age 0, so that only the key can cause the next change.
    controller.setAge(0.0f);
    game.setKeyAllowed("animal_spawn", true);
    EXPECT_EQ(dynamic_cast<DeerDisappearTask*>(choose().get()), nullptr);
    game.setKeyAllowed("animal_spawn", false);
    // Kept in a variable this time because its priority is read after the type check.
    auto task = choose();
    ASSERT_NE(dynamic_cast<DeerDisappearTask*>(task.get()), nullptr);
    EXPECT_EQ(task->getPriority(), -3.0f);
}

TEST_F(WildAnimalsFixture, TheDelayRunsOnlyWhileTheAnimalIsIdleAndThenACorpseReplacesIt)
{
    Unit* deer = addAnimal("deer", 20, 20);
    // Direction 4 becomes orientation 5 on the corpse, as 4 with its lowest bit set is 5.
    deer->setDirection(4);
    DeerDisappearTask task(deer);
    task.setDelay(1.0f);
    // Five seconds of walking would use up the delay of 1 second several times over, yet none of
    // it counts.
    deer->setState(Unit::StateWalking);
    task.update(5.0f);
    EXPECT_FALSE(task.isPosted());
    deer->setState(Unit::StateIdle);
    // Half of the delay is used; the second half second brings the total to 1.0 and posts the
    // change.
    task.update(0.5f);
    EXPECT_FALSE(task.isPosted());
    EXPECT_EQ(task.update(0.5f), 0);
    EXPECT_TRUE(task.isPosted());
    EXPECT_TRUE(onMap(deer)) << "the change waits for the game update";

    // The test plays the part of the game update here; until this call the deer is still on the
    // map.
    map.getDeferredActions().runPending();
    EXPECT_FALSE(onMap(deer));
    Building* corpse = buildingAt(20, 20);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->getBuildingClass(), &AnimalCorpse::deer());
    EXPECT_EQ(corpse->getOrientation(), 5);
    EXPECT_GE(corpse->getDurability(), 0.05f);
    EXPECT_LE(corpse->getDurability(), 0.15f);
    ASSERT_EQ(corpse->getResourceSlots().size(), 1u);
    EXPECT_EQ(corpse->getResourceSlots()[0]->getStock()->getResource(), &game::eco::Resources::meat);
    EXPECT_EQ(corpse->getResourceSlots()[0]->getStock()->getAmount(), 8.0f);
    map.deleteReleased();
}

TEST_F(WildAnimalsFixture, TheCorpseFacesTheAnimalsDirectionWithItsLowestBitSet)
{
    // Even directions move up by one and odd ones stay: 4 and 5 both give 5.
    const int expected[8] = {1, 1, 3, 3, 5, 5, 7, 7};
    for (int direction = 0; direction < 8; ++direction) {
        EXPECT_EQ(AnimalCorpse::orientationFor(direction), expected[direction]) << direction;
    }
}

TEST_F(WildAnimalsFixture, ATakenTileSendsTheCorpseToTheFirstFreeTileOfTheNearestRing)
{
    // Wells are 1 x 1, so each blocks exactly one tile: the bunny's own and the first one tried
    // around it.
    place(well, 20, 20);
    place(well, 19, 19);
    Unit* bunny = addAnimal("bunny", 20, 20);
    varnholt::turnIntoCorpse(bunny);
    // Ring 1 is tried from dx = -1 (outer) and dy = -1 (inner): (19, 19) is taken, (19, 20) is next.
    Building* corpse = buildingAt(19, 20);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->getBuildingClass(), &AnimalCorpse::bunny());
    EXPECT_EQ(corpse->getBuildingClass()->getId(), "bunny_corpse");
    map.deleteReleased();
}

TEST_F(WildAnimalsFixture, AnyLookButDeerLeavesABunnyCorpse)
{
    Unit* odd = addAnimal("deer", 20, 20);
    // The controller is still a deer's; only the look changes, which shows that the look decides
    // the corpse.
    odd->setAppearance("stag");
    varnholt::turnIntoCorpse(odd);
    ASSERT_NE(buildingAt(20, 20), nullptr);
    EXPECT_EQ(buildingAt(20, 20)->getBuildingClass(), &AnimalCorpse::bunny());
    map.deleteReleased();
}

// Runs without the fixture, which is why the type factories are registered by hand and the map can
// be this small.
TEST(WildAnimalsOnAFullMap, NoFreeTileLeavesNoCorpseButTheAnimalStillGoes)
{
    varnholt::registerTypeFactories();
    // No tile of a 4 x 4 map lies in the play area, so no corpse can be placed anywhere.
    TownGame game(4);
    game::map::TileMap& map = *game.getMap();
    auto* unit = new Unit();
    unit->setController(varnholt::createDeerController());
    unit->setAppearance("deer");
    unit->setPosition(2.0f, 2.0f);
    map.addObject(unit);
    varnholt::turnIntoCorpse(unit);
    EXPECT_TRUE(map.getUnits().empty());
    EXPECT_TRUE(map.getBuildings().empty());
    map.deleteReleased();
}

TEST_F(WildAnimalsFixture, TheAgeIsSavedAndOlderSavesKeepTheDrawnAge)
{
    Unit* deer = addAnimal("deer", 20, 20, 1234.5f);
    auto& controller = *static_cast<DeerController*>(deer->getController());
    // Written and read back as version 5, a version whose record holds the age.
    game::DataChunk current(game::DataChunk::KindData, 0, Unit::ChunkTag, 5);
    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    controller.write(deer, current, saving);
    // A version 3 record: no attributes, the kind and no age.
    game::DataChunk old(game::DataChunk::KindData, 0, Unit::ChunkTag, 3);
    old.writeString("deer_controler");
    old.write8(std::uint8_t(0));

    for (auto [chunk, version, age] :
         {std::make_tuple(&current, 5, 1234.5f), std::make_tuple(&old, 3, 150.0f)}) {
        // The controller's name comes first in the record and must be consumed before read is
        // called, which starts after it.
        ASSERT_EQ(chunk->readString(), "deer_controler");
        // Queued before the controller is built, so that it serves the first draw. The old record
        // has no age to replace the drawn one, and a draw of 0.5 gives 150; in the current record
        // the saved 1234.5 wins.
        Draws::queue().push_back(Draws::of(0.5));
        DeerController loaded;
        game::map::TileMapDeSerializingContext loading(&game, static_cast<std::uint8_t>(version));
        loaded.read(deer, *chunk, loading);
        EXPECT_EQ(loaded.getKind(), 0);
        EXPECT_FLOAT_EQ(loaded.getAge(), age) << version;
    }
}

} // namespace

namespace {

TEST_F(WildAnimalsFixture, WithoutASkinTheBodyAttributeNamesTheAnimal)
{
    // No presentation loads skins in a headless game: the unit has no appearance key.
    auto* unit = new Unit();
    auto* controller = varnholt::createDeerController();
    unit->setController(controller);
    // With the appearance empty, the attributes applied here are what animalLook falls back on.
    controller->applyAttributes(unit);
    unit->setPosition(20.0f, 20.0f);
    map.addObject(unit);
    ASSERT_TRUE(unit->getAppearance().empty());
    EXPECT_EQ(varnholt::animalLook(unit), "deer");
    varnholt::turnIntoCorpse(unit);
    ASSERT_NE(buildingAt(20, 20), nullptr);
    EXPECT_EQ(buildingAt(20, 20)->getBuildingClass(), &AnimalCorpse::deer());
    map.deleteReleased();
}

} // namespace
