/*
 * Tests how placeholders and burned ground stand in for another building: which buildings may take
 * a placeholder's tiles, how its target class survives saving and loading, and which class a tap
 * hands to the build menu. RecordingUi is passed to onTapped in place of the game's interface and
 * keeps the class and tile of a request, so a test can compare them afterwards. Buildings put on
 * the map are passed as raw pointers, while those made just for a comparison are held by the test.
 */
#include "BuildingFixtures.h"

#include "game/world/BuildRequest.h"

using namespace buildingtest;

namespace {

struct RecordingUi : game::IGameUi {
    void openBuildMenuFor(const game::Type* buildingClass, vhui::window::BuildRequest request) override
    {
        // If the argument is not a BuildingClass, the cast stores a null entry, so the count still
        // grows and the comparison with the expected class fails.
        opened.push_back(dynamic_cast<const BuildingClass*>(buildingClass));
        // A request without a position is stored as (-1, -1), which keeps owners as long as
        // opened, so one index reads both.
        owners.push_back(request.position ? *request.position : game::map::Coordinate(-1, -1));
    }
    std::vector<const BuildingClass*> opened;
    std::vector<game::map::Coordinate> owners;
};

struct PlaceholderTest : BuildingsFixture {
    PlaceholderTest()
    {
        workshop.addConstructionCost(&Resources::wood, 4.0f);
        workshop2.addConstructionCost(&Resources::wood, 8.0f);
        bare.addConstructionCost(&Resources::stone, 2.0f);
    }
    RecordingUi ui;
};

} // namespace

TEST_F(PlaceholderTest, APlaceholderGivesWayToItsClassItsUpgradesAndTheirSites)
{
    Building* placeholder = workshop.createConstructionSite2(&world.game, "p");
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(map.placeBuilding(20, 20, placeholder));
    EXPECT_EQ(placeholder->getBuildingClass(), &statics.constructionPlaceholder);
    const BuildingClass& type = statics.constructionPlaceholder;

    struct Case {
        BuildingClass* other;
        bool site;
        bool givesWay;
    };
    const Case cases[] = {
        {&workshop, false, true}, {&workshop2, false, true}, {&workshop2, true, true},
        {&workshop, true, true},  {&bare, false, false},     {&bare, true, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Building> other(c.site ? c.other->createConstructionSite(&world.game, "o")
                                               : c.other->createBuilding(&world.game));
        EXPECT_EQ(type.canBeReplacedBy(placeholder, other.get()), c.givesWay)
            << c.other->getId() << (c.site ? " site" : "");
    }

    // The level of the target counts too: a placeholder for workshop2 refuses workshop, although
    // workshop's own placeholder accepted workshop2 above.
    std::unique_ptr<Building> higher(workshop2.createConstructionSite2(&world.game, "p2"));
    std::unique_ptr<Building> lower(workshop.createBuilding(&world.game));
    EXPECT_FALSE(type.canBeReplacedBy(higher.get(), lower.get()))
        << "a level 2 placeholder keeps level 1 out";

    // The placeholder still stands on (20, 20), so this placement has to replace it to succeed.
    Building* site = workshop2.createConstructionSite(&world.game, "s");
    EXPECT_TRUE(map.placeBuilding(20, 20, site)) << "the site of the upgrade replaces the placeholder";
    EXPECT_EQ(map.getTile(20, 20)->building, site);
}

TEST_F(PlaceholderTest, APlaceholderOfASavedMapIsLoadedWithItsClass)
{
    world.game.getTypes()->addPackage(
        "sites", game::TypesList::makeUnownedPackage("sites", {&statics.constructionPlaceholder}));
    Building* placeholder = workshop2.createConstructionSite2(&world.game, "p");
    ASSERT_TRUE(map.placeBuilding(20, 20, placeholder));
    auto saved = map.saveTileMap();
    // Starts as true so that the later check proves the loader itself reported an undamaged map.
    bool damaged = true;
    auto loaded = TileMap::loadTileMap(&world.game, *saved, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(damaged);
    ASSERT_EQ(loaded->getBuildings().size(), 1u);
    EXPECT_EQ(loaded->getBuildings()[0]->getBuildingClass(), &statics.constructionPlaceholder);
    // Class and target are separate: the loaded building is of the shared placeholder class, and
    // the level it stands for has to come back as workshop2, not as the first level.
    EXPECT_EQ(varnholt::ConstructionSite::getTargetClass(loaded->getBuildings()[0]), &workshop2);
}

TEST_F(PlaceholderTest, TappingAPlaceholderOpensTheBuildMenuForItsClass)
{
    std::unique_ptr<Building> placeholder(workshop.createConstructionSite2(&world.game, "p"));
    EXPECT_TRUE(statics.constructionPlaceholder.onTapped(placeholder.get(), &ui));
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], &workshop);
    // Built straight from the class instead of through createConstructionSite2, so it has no
    // target class to offer.
    std::unique_ptr<Building> empty(new Building(&world.game, "e", &statics.constructionPlaceholder));
    EXPECT_FALSE(statics.constructionPlaceholder.onTapped(empty.get(), &ui)) << "no target";
}

TEST_F(PlaceholderTest, BurnedGroundClassesCoverSizesOneToFive)
{
    for (int size = 1; size <= 5; ++size) {
        const varnholt::BurnedGround* ground = varnholt::BurnedGround::forSize(size);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->getId(), "burned_ground_" + std::to_string(size));
        EXPECT_EQ(ground->getWidth(), size);
        EXPECT_EQ(ground->getFlags(), 0x8401u);
        EXPECT_EQ(ground->getEntryMask(BuildingClass::EntrySouthEast), 0x00FF);
    }
    EXPECT_EQ(varnholt::BurnedGround::forSize(0), nullptr);
    EXPECT_EQ(varnholt::BurnedGround::forSize(6), nullptr);
}

TEST_F(PlaceholderTest, BurnedGroundOffersToRebuildTheLostBuildingAtItsTile)
{
    Building* building = place(workshop2, 20, 22);
    ASSERT_NE(building, nullptr);
    building->demolish("fire");
    const std::vector<Building*> grounds = buildingsOf(statics.burnedGrounds[1]);
    ASSERT_EQ(grounds.size(), 1u);
    EXPECT_EQ(grounds[0]->getProperties().getString("previous_building.class"), "building_workshop");
    // The two ids differ for a higher level: the class id carries no level, which fits the menu
    // below opening for workshop although workshop2 burned.
    EXPECT_EQ(grounds[0]->getProperties().getString("previous_building.typeId"), "building_workshop_x2");
    EXPECT_TRUE(grounds[0]->getBuildingClass()->onTapped(grounds[0], &ui));
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], &workshop);
    EXPECT_EQ(ui.owners[0], game::map::Coordinate(20, 22));

    EXPECT_NE(place(bare, 21, 23), nullptr) << "anything may be built over burned ground";
}

TEST_F(PlaceholderTest, BurnedGroundWithoutAKnownClassOffersNothing)
{
    varnholt::BurnedGround& type = statics.burnedGrounds[0];
    std::unique_ptr<Building> plain(type.createBuilding(&world.game));
    EXPECT_FALSE(type.onTapped(plain.get(), &ui)) << "no previous class";
    // Declared before the building made from it, so it is destroyed after that building.
    Workshop gone(1, 1, 1);
    std::unique_ptr<Building> lost(gone.createBuilding(&world.game));
    lost->setFootprint(1, 1);
    std::unique_ptr<Building> ground(type.createFor(&world.game, lost.get()));
    // Overwrites the id so that the property is present but matches no class, a different case
    // from plain, which has no previous class.
    ground->getProperties().set("previous_building.class", std::string("building_unknown"));
    EXPECT_FALSE(type.onTapped(ground.get(), &ui)) << "a class the game does not know";
    EXPECT_TRUE(ui.opened.empty());
}
