// The static objects' order in the type package, the ambient-object catalogue and the volatile
// decorations.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/VolatileDecoration.h"
#include "content/townsfolk/RaidFx.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtGameInstance.h"
#include "tests/content/buildings/BuildingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using buildingtest::BuildingsFixture;
using game::map::AmbientObject;
using game::map::Building;
using game::map::BuildingClass;
using varnholt::VolatileDecoration;

// Lists the package's ids in package order. The static buildings are asked for first, so that they
// exist by the time the package is read, whichever test runs first.
std::vector<std::string> packageIds()
{
    varnholt::getStaticBuildings();
    std::vector<std::string> ids;
    for (game::Type* type : varnholt::VarnholtGameInstance::getGlobalBuildingsPackage()->types) {
        ids.push_back(type->getId());
    }
    return ids;
}

TEST(GlobalBuildingsPackage, HoldsTheExistingClassesInPackageOrderThenForestsAndAmbientObjects)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    std::vector<std::string> expected;
    // Two helpers, since some class lists hold their levels by value and others hold pointers.
    // Either way the levels are appended from the lowest index up, so a class's levels stand next
    // to each other in the expected list.
    auto levels = [&expected](auto& classes) {
        for (auto& level : classes) {
            expected.push_back(level.getId());
        }
    };
    auto ownedLevels = [&expected](auto& classes) {
        for (auto& level : classes) {
            expected.push_back(level->getId());
        }
    };
    ownedLevels(statics.farms);
    ownedLevels(statics.warehouses);
    ownedLevels(statics.residences);
    ownedLevels(statics.countryHomes);
    ownedLevels(statics.lumberjacks);
    ownedLevels(statics.huntersHomes);
    ownedLevels(statics.windmills);
    ownedLevels(statics.sawmills);
    ownedLevels(statics.bakeries);
    expected.push_back("building_sheepwalk");
    expected.push_back("building_herbgarden");
    ownedLevels(statics.mines);
    levels(statics.churches);
    ownedLevels(statics.taverns);
    expected.push_back("building_well");
    levels(statics.markets);
    ownedLevels(statics.tradeGuilds);
    ownedLevels(statics.blacksmiths);
    ownedLevels(statics.vineyards);
    ownedLevels(statics.tailors);
    ownedLevels(statics.mints);
    ownedLevels(statics.headquarters);
    expected.push_back(statics.headquartersPlace.getId());
    levels(statics.joustingSites);
    levels(statics.collectors);
    levels(statics.carpenters);
    levels(statics.firestations);
    levels(statics.medicalCenters);
    ownedLevels(statics.weavers);
    ownedLevels(statics.coalers);
    levels(statics.goldsmiths);
    ownedLevels(statics.fisherHuts);
    ownedLevels(statics.butchers);
    ownedLevels(statics.pigfarms);
    levels(statics.armories);
    ownedLevels(statics.tanneries);
    ownedLevels(statics.monasteries);
    levels(statics.barracks);
    levels(statics.guardtowers);
    levels(statics.banditcamps);
    ownedLevels(statics.hopsfarms);
    ownedLevels(statics.winefarms);
    levels(statics.fairgrounds);
    levels(statics.archeryContests);
    ownedLevels(statics.artistCamps);
    expected.push_back("ruins");
    expected.push_back("ruin_mine");
    expected.push_back(statics.battleGround.getId());
    for (int size = 1; size <= 5; ++size) {
        expected.push_back("burned_ground_" + std::to_string(size));
    }
    expected.push_back("deer_corpse");
    expected.push_back("bunny_corpse");
    expected.push_back("construction_site");
    expected.push_back("const_mine");
    expected.push_back("const_fishing_lodge");
    expected.push_back("construction_placeholder");
    expected.push_back("build_street");
    expected.push_back("build_street_stone");
    for (const char* id : {"cornfield_1x1", "vinefield_1x1", "hopfield_1x1", "forest_1x1", "forest_2x2",
                           "nuggets_vein_00", "ore_vein_00"}) {
        expected.push_back(id);
    }
    // The first eight decoration ids are the ruins and the waypoint. The dixi class stands between
    // them and the remaining ids, which is why the id list is walked in two parts, split at index
    // 8.
    for (std::size_t i = 0; i < 8; ++i) {
        expected.push_back(VolatileDecoration::getIds()[i]);
    }
    expected.push_back("ambient_1x1_dixi");
    for (std::size_t i = 8; i < VolatileDecoration::getIds().size(); ++i) {
        expected.push_back(VolatileDecoration::getIds()[i]);
    }
    expected.push_back("deco_1x1_forest");
    expected.push_back("deco_2x2_forest");
    // Some ids come up twice in the list: ambient_1x1_ruins_00, for instance, is first a
    // decoration class and then an ambient object that shows this class. An id alone therefore
    // does not name one entry of the package.
    for (const auto& ambient : varnholt::getStaticBuildings().ambientObjects) {
        expected.push_back(ambient->getId());
    }
    // The whole lists are compared, so a missing, added or swapped class fails here. A new static
    // class has to be added to the expected list at the place where the package holds it.
    EXPECT_EQ(packageIds(), expected);

    auto package = varnholt::VarnholtGameInstance::getGlobalBuildingsPackage();
    // Asking twice must give the same shared package, not a second copy.
    EXPECT_EQ(package, varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    // The package only lists the objects. StaticBuildings holds them and destroys them, so a
    // package that owned its types would delete them a second time.
    EXPECT_FALSE(package->ownsTypes);
    EXPECT_EQ(package->name, "global/buildings");
    // The 51 ambient objects close the list, so the entry 51 places before the end is the first of
    // them.
    EXPECT_EQ(expected[expected.size() - 51], "ambient_1x1_grass_00");
}

TEST(AmbientCatalogue, HasTheFiftyOneRowsInTableOrder)
{
    const auto& catalogue = varnholt::getStaticBuildings().ambientObjects;
    // Stops the test on a wrong size, because the rows below index the catalogue up to 50.
    ASSERT_EQ(catalogue.size(), 51u);
    struct Row {
        std::size_t index;
        const char* id;
        int size;
        float chance;
        const char* ground;
        // A bit mask: 0xFF has the low eight bits set, while the water variants (0x02) and the ice
        // variants (0x01) have no bit in common.
        std::uint32_t levelMask;
    };
    // Samples from the catalogue, chosen mostly at the ends of a run of like entries, such as 0
    // and 4 for the grass or 5 and 18 for the flowers. An entry put in or taken out in the middle
    // shifts the later rows and shows up here.
    const Row rows[] = {
        {0, "ambient_1x1_grass_00", 1, 30.0f, "g", 0xFF},
        {4, "ambient_1x1_grass_04", 1, 30.0f, "g", 0xFF},
        {5, "flowers_1x1_00", 1, 30.0f, "g", 0xFF},
        {18, "flowers_1x1_13", 1, 30.0f, "g", 0xFF},
        {19, "ambient_1x1_mushroom_00", 1, 30.0f, "g", 0xFF},
        {25, "ambient_1x1_stone_03", 1, 20.0f, "g", 0xFF},
        {26, "ambient_1x1_ruins_00", 1, 0.1f, "g", 0xFF},
        {33, "ambient_1x1_waypoint", 1, 0.1f, "g", 0xFF},
        {34, "ambient_1x1_dixi", 1, 0.0f, "g", 0xFF},
        {35, "ani_fish_00", 4, 0.5f, "w", 0xFF},
        {38, "ani_duck_00", 2, 0.5f, "w", 0x02},
        {43, "water_var_04", 2, 1.0f, "w", 0x02},
        {44, "ice_var_01", 2, 1.0f, "w", 0x01},
        {50, "ice_var_07", 2, 1.0f, "w", 0x01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const AmbientObject& object = *catalogue[row.index];
        EXPECT_EQ(object.getId(), row.id);
        EXPECT_EQ(object.getWidth(), row.size);
        EXPECT_EQ(object.getHeight(), row.size);
        EXPECT_FLOAT_EQ(object.getChance(), row.chance);
        EXPECT_EQ(object.getGroundPattern(), row.ground);
        EXPECT_EQ(object.getHeightPattern(), "0");
        EXPECT_EQ(object.getLevelMask(), row.levelMask);
    }
}

TEST(AmbientCatalogue, ShowsEachEntryByExactlyOneLook)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    const auto& catalogue = statics.ambientObjects;
    const game::Theme* winter = game::Theme::getById("winter");
    const game::Theme* spring = game::Theme::getById("spring");
    // Both themes must be found: with a null theme the frame lookup would find nothing and the
    // checks below would judge the wrong thing.
    ASSERT_TRUE(winter && spring);
    // A fixed frame counts for any theme, a themed one only for the themes it lists. An entry
    // shown by a building class has neither and so gives false.
    auto showsIn = [](const AmbientObject& object, const game::Theme* theme) {
        return !object.getFrame().empty() || object.getFrames().count(theme) != 0;
    };
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const AmbientObject& object = *catalogue[i];
        SCOPED_TRACE(object.getId());
        // Each of the three ways to show an entry adds 1: a building class, one fixed frame, or
        // frames by theme. A sum of 0 would be an entry with no look, and 2 or more would leave it
        // open which look counts.
        const int looks = (object.getBuildingClass() ? 1 : 0) + (object.getFrame().empty() ? 0 : 1) +
                          (object.getFrames().empty() ? 0 : 1);
        EXPECT_EQ(looks, 1);
        // In winter only grass, mushrooms, stones and the water and ice variants show.
        const bool winterImage = i <= 4 || (i >= 19 && i <= 25) || i >= 40;
        // Checked in both directions: the flowers (5 to 18), the entries shown by a class (26 to
        // 34) and the animals (35 to 39) must have no winter image.
        EXPECT_EQ(showsIn(object, winter), winterImage);
    }
    // These flowers have a single themed frame and it is the one for spring, so they show in no
    // other theme.
    for (std::size_t i = 14; i <= 18; ++i) {
        EXPECT_EQ(catalogue[i]->getFrames().size(), 1u);
        EXPECT_TRUE(showsIn(*catalogue[i], spring));
    }
    // Compares addresses, not ids: catalogue entry 26 + i must show the very class object in the
    // decoration list. For i = 7 that is entry 33, the waypoint.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(catalogue[26 + i]->getBuildingClass(), statics.ruinsAndWaypoint[i].get());
    }
    EXPECT_EQ(catalogue[34]->getBuildingClass(), &statics.dixi);
}

TEST(VolatileDecoration, MakesTheTwentyNineErasableOneTileClasses)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    // Eight ruins and waypoint classes and 21 battlefield remains make 29.
    ASSERT_EQ(statics.ruinsAndWaypoint.size() + statics.battlefieldRemains.size(), 29u);
    EXPECT_EQ(statics.ruinsAndWaypoint.back()->getId(), "ambient_1x1_waypoint");
    EXPECT_EQ(statics.battlefieldRemains.front()->getId(), "ambient_1x1_b_armor");
    EXPECT_EQ(statics.battlefieldRemains.back()->getId(), "ambient_1x1_b_swords");
    for (const auto& decoration : statics.battlefieldRemains) {
        EXPECT_EQ(decoration->getWidth(), 1);
        // The flags are compared as a whole, so a further flag on one of these classes fails as
        // well as a missing one.
        EXPECT_EQ(decoration->getFlags(), BuildingClass::Volatile | BuildingClass::UserErasable);
    }
}

// Sets up one decoration class and two plain one-tile classes around it. The solid class has no
// flags, so it is neither volatile nor walkable; the path differs from it only by being walkable.
struct DecorationRing : BuildingsFixture {
    VolatileDecoration& crate = *statics.battlefieldRemains[3];
    worldtest::TestClass solid{"solid", 1, 1, 0};
    worldtest::TestClass path{"path", 1, 1, BuildingClass::Walkable};

    bool fits(int x, int y)
    {
        // The candidate is made only to ask the question. It never goes on the map, so the map is
        // unchanged and the pointer frees it on return.
        std::unique_ptr<Building> candidate(crate.createBuilding(&world.game, ""));
        return crate.canPlaceAt(candidate.get(), &map, x, y, nullptr);
    }
};

TEST_F(DecorationRing, KeepsARingFreeOfBuildingsThatAreNeitherVolatileNorWalkable)
{
    // The ring is one tile wide and includes the corners: (31, 31) touches the solid building at
    // (30, 30) diagonally and is refused, while (32, 31) is two columns away and is allowed.
    ASSERT_TRUE(place(solid, 30, 30));
    EXPECT_FALSE(fits(31, 31));
    EXPECT_TRUE(fits(32, 31));

    // The path and the crate each get a spot ten or more tiles from the solid building, so that
    // its ring cannot affect the answers for their direct neighbours.
    ASSERT_TRUE(place(path, 20, 30));
    EXPECT_TRUE(fits(21, 30));
    ASSERT_TRUE(place(crate, 20, 20));
    EXPECT_TRUE(fits(21, 20));
}

TEST_F(DecorationRing, GivesWayToABuildingAndNamesItsSpriteAfterTheBuilding)
{
    // The name is read while the decoration still stands. Once the house has been placed, only the
    // tile is asked, which must now point to the house.
    Building* decoration = place(crate, 25, 25);
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->getObjectName(), "ambient_1x1_b_crate");
    Building* house = place(bare, 25, 25);
    ASSERT_TRUE(house);
    EXPECT_EQ(map.getTile(25, 25)->building, house);
}

TEST(AmbientCatalogue, EachSeasonalObjectSheetHoldsWhatShowsInItsTheme)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    for (const char* themeId : {"summer", "autumn", "winter", "spring"}) {
        SCOPED_TRACE(themeId);
        std::ifstream file(std::string(VH_RESOURCE_DIR) + "/images/objects/objects_" + themeId + ".xml");
        // Stops if the sheet cannot be opened; otherwise the text would be empty and each frame
        // would be reported as absent.
        ASSERT_TRUE(file);
        std::stringstream text;
        text << file.rdbuf();
        // Searches the sheet's text for the name attribute with both of its quotes, so a frame
        // whose name merely begins or ends alike does not count as found.
        auto holds = [&](const std::string& frame) {
            return text.str().find("n=\"" + frame + "\"") != std::string::npos;
        };
        const game::Theme* theme = game::Theme::getById(themeId);
        for (const auto& object : statics.ambientObjects) {
            // The fixed frame comes first, then the one for this theme. What remains empty is an
            // entry shown by a building class or one that does not appear in this theme, and it is
            // skipped, as a search for a bare ".png" would fail.
            const auto themed = object->getFrames().find(theme);
            const std::string frame = !object->getFrame().empty()           ? object->getFrame()
                                      : themed != object->getFrames().end() ? themed->second
                                                                            : "";
            if (!frame.empty()) {
                EXPECT_TRUE(holds(frame + ".png")) << frame;
            }
        }
        // The decorations are not tied to a theme: their images must be in the winter sheet too,
        // although the ruins have no winter image in the catalogue.
        for (const char* decoration : VolatileDecoration::getIds()) {
            EXPECT_TRUE(holds(std::string(decoration) + ".png")) << decoration;
        }
        EXPECT_EQ(holds("birds_2.0.png"), std::string(themeId) != "winter");
    }
}

} // namespace

// Builds a second set of static buildings in a block and lets an observer record its teardown. The
// ids are copied while the objects live; after the block the pointers in both lists are only
// compared as addresses and must not be followed.
TEST(StaticBuildings, GoInTheReverseOrderOfTheirMakingAmbientObjectsFirstThenTheForests)
{
    std::vector<const game::Type*> destroyed;
    std::vector<std::string> ids;
    std::vector<game::Type*> made;
    std::vector<std::string> madeIds;
    varnholt::StaticBuildings::setDestructionObserver([&destroyed, &ids](const game::Type* object) {
        destroyed.push_back(object);
        ids.push_back(object->getId());
    });
    {
        varnholt::StaticBuildings statics;
        made = statics.packageTypes();
        for (const game::Type* type : made) {
            madeIds.push_back(type->getId());
        }
    }
    // The observer refers to the local lists, so it has to be taken off before they go out of
    // scope, or a later teardown would write to dead vectors.
    varnholt::StaticBuildings::setDestructionObserver(nullptr);
    // The ambient objects from the last to the first, then the big forest and the small one.
    const size_t last = made.size() - 1;
    // The 51 ambient objects and the two forests make 53; the fixed indexes below and the search
    // starting at 53 need at least one more.
    ASSERT_GT(destroyed.size(), 53u);
    for (size_t i = 0; i < 51; ++i) {
        EXPECT_EQ(destroyed[i], made[last - i]);
    }
    EXPECT_EQ(ids[51], "deco_2x2_forest");
    EXPECT_EQ(ids[52], "deco_1x1_forest");
    // Each object once; a class's upper levels, which its lower ones name as upgrade targets, go
    // before them; the first made goes last.
    EXPECT_EQ(std::set<const game::Type*>(destroyed.begin(), destroyed.end()).size(), destroyed.size());
    // Maps each object to its place in the teardown, where a smaller number means destroyed
    // earlier.
    std::map<const game::Type*, size_t> when;
    for (size_t i = 0; i < destroyed.size(); ++i) {
        when[destroyed[i]] = i;
    }
    int levelPairs = 0;
    // Goes through neighbours in the package, up to index 126, and picks those where the second is
    // the next level of the first. From "building_hq" that is "building_hq_x2"; from
    // "building_hq_x2" the last three characters are cut and "_x3" is put on. The size test keeps
    // the subtraction from wrapping around on a short id.
    for (size_t i = 0; i + 1 < 127; ++i) {
        const std::string& id = madeIds[i];
        const std::string& next = madeIds[i + 1];
        const bool upgrade =
            next == id + "_x2" || (id.size() > 3 && next == id.substr(0, id.size() - 3) + "_x3");
        // Objects the observer did not report are left out. Without this test the lookup by index
        // would quietly add them at position 0.
        if (upgrade && when.count(made[i]) && when.count(made[i + 1])) {
            EXPECT_LT(when[made[i + 1]], when[made[i]]) << id;
            ++levelPairs;
        }
    }
    // Makes sure the loop really compared pairs: if the ids no longer matched the naming pattern,
    // it would otherwise pass without checking anything.
    EXPECT_GT(levelPairs, 20);
    // Across classes too: what was made later went earlier (the vineyard after the tailor, the
    // headquarters before the farm); the first made of the lists, the nuggets' vein, went last.
    const char* const madeInOrder[] = {
        "nuggets_vein_00",         "ore_vein_00",          "building_hq",
        "building_hq_x3",          "building_farm",        "building_tailor",
        "building_vineyard",       "building_mint",        "building_winefarm_x3",
        "building_jugglercamp_x3", "ambient_1x1_ruins_00", "ambient_1x1_waypoint",
        "ambient_1x1_b_armor",     "ambient_1x1_b_swords"};
    // Starts one past the last index. An id that is not found also gives this value, which is
    // never below the previous position, so a missing object fails the test too.
    std::ptrdiff_t previous = static_cast<std::ptrdiff_t>(ids.size());
    for (const char* id : madeInOrder) {
        // (Past the ambient objects, some of which share their ids with the decorations.)
        const std::ptrdiff_t position = std::find(ids.begin() + 53, ids.end(), id) - ids.begin();
        EXPECT_LT(position, previous) << id;
        previous = position;
    }
    EXPECT_EQ(ids.back(), "nuggets_vein_00");
}

TEST(StaticBuildings, AreMadeAnewAfterTheirTeardownWithAFreshPackage)
{
    varnholt::getStaticBuildings();
    // Holding the old package keeps its address in use, so the new one cannot happen to get the
    // same address and pass for the old. Its type pointers are stale after the teardown and are
    // not followed.
    const std::shared_ptr<game::TypesList::Package> before =
        varnholt::VarnholtGameInstance::getGlobalBuildingsPackage();
    varnholt::destroyStaticBuildings();
    // The second call finds nothing left to destroy and must do no harm.
    varnholt::destroyStaticBuildings();
    EXPECT_EQ(varnholt::getRaidBuildingClasses().guardtower, nullptr) << "nothing points at the old ones";
    varnholt::StaticBuildings& again = varnholt::getStaticBuildings();
    const std::shared_ptr<game::TypesList::Package> after =
        varnholt::VarnholtGameInstance::getGlobalBuildingsPackage();
    ASSERT_NE(after, before);
    const std::vector<game::Type*> types = again.packageTypes();
    // Stops on a different count. The checks after it show that both the package and the raid
    // classes point into the new set and not the destroyed one.
    ASSERT_EQ(after->types.size(), types.size());
    EXPECT_EQ(after->types.front(), again.farms[0].get());
    EXPECT_EQ(varnholt::getRaidBuildingClasses().guardtower, &again.guardtowers[0]);
}
