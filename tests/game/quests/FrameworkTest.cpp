/*
 * Tests the basic parts that quests rest on: choosing buildings by a selector text, reading typed
 * values from attributes, and creating objectives and rewards by their kind name. The three tests
 * are independent of each other. The selector test brings its own building classes, while the
 * registry test relies on kinds that are already registered and sets a global frame lookup, which
 * it clears at the end.
 */
#include "game/quests/Attributes.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

namespace {

struct SelectorClasses {
    SelectorClasses()
    {
        // The tag is in lower case while the class id is not, so the selector "building_bakery"
        // can reach this class through the tag alone.
        tagged.getTags().insert("building_bakery");
        types.addPackage("test",
                         game::TypesList::makeUnownedPackage("test", {&bakery, &bakery2, &tagged, &mill}));
    }
    game::map::BuildingClass bakery{"building_bakery", 2, 2, 0};
    game::map::BuildingClass bakery2{"building_bakery_x2", 2, 2, 0};
    game::map::BuildingClass tagged{"Building_Bakery", 2, 2, 0};
    game::map::BuildingClass mill{"mill_xy", 2, 2, 0};
    // Declared last so that it is destroyed first, while the classes its unowned package points to
    // still exist.
    game::TypesList types;
};

} // namespace

TEST(BuildingSelector, MatchesTagsInLowerCaseAndIdsExactlyWithOrWithoutTheLevelSuffix)
{
    SelectorClasses c;
    struct Case {
        const char* selector;
        game::map::BuildingClass* buildingClass;
        bool matches;
    };
    // The class id may lose its level suffix but the selector may not: "building_bakery" finds the
    // class ending in "_x2", whereas "building_bakery_x2" does not find the plain one. The suffix
    // is "_x" and one character, not necessarily a digit, so "mill_xy" answers to "mill" but not
    // to "mill_x". An empty selector matches a class, and a null class matches nothing here.
    const Case cases[] = {
        {"Building_Bakery", &c.tagged, true},
        {"Building_Bakery", &c.bakery, false},
        {"building_bakery", &c.bakery, true},
        {"building_bakery", &c.bakery2, true},
        {"building_bakery", &c.tagged, true},
        {"", &c.mill, true},
        {"mill", &c.mill, true},
        {"mill_x", &c.mill, false},
        {"building_bakery_x2", &c.bakery, false},
        {"bakery", nullptr, false},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(game::BuildingSelector::matchesClass(t.selector, t.buildingClass), t.matches) << t.selector;
    }
    EXPECT_EQ(game::stripLevelSuffix("building_bakery_x3"), "building_bakery");
    // The suffix may be the whole text, which leaves an empty string; without the underscore, as
    // in "ax2", nothing is cut.
    EXPECT_EQ(game::stripLevelSuffix("_xa"), "");
    EXPECT_EQ(game::stripLevelSuffix("ax2"), "ax2");
    EXPECT_EQ(game::findBuildingClass(&c.types, "building_bakery_x2"), &c.bakery2);
    // Looking up a class compares case exactly, and a null list gives null.
    EXPECT_EQ(game::findBuildingClass(&c.types, "BUILDING_BAKERY_X2"), nullptr);
    EXPECT_EQ(game::findBuildingClass(nullptr, "mill_xy"), nullptr);

    game::map::Building named(nullptr, "object", &c.mill);
    // The building's own name also answers to a selector, although its class is the mill.
    named.setName("town_hall");
    game::map::Building plain(nullptr, "object", &c.bakery2);
    const std::vector<game::map::Building*> buildings = {&named, &plain};
    EXPECT_EQ(game::BuildingSelector::countMatching("", buildings), 2);
    EXPECT_EQ(game::BuildingSelector::countMatching("building_bakery", buildings), 1);
    EXPECT_EQ(game::BuildingSelector::firstMatching("town_hall", buildings), &named);
    EXPECT_EQ(game::BuildingSelector::firstMatching("nothing", buildings), nullptr);
    EXPECT_TRUE(game::BuildingSelector::selectMatching("", nullptr).empty());
}

TEST(QuestAttributes, ReadersNeverFailAndTellAbsentFromEmpty)
{
    game::AttributeMap attributes = {{"n", "12abc"}, {"x", "abc"},  {"f", " 2.5kg"},
                                     {"t", "true"},  {"T", "TRUE"}, {"e", ""}};
    int number = -1;
    // Numbers are read from the front and the rest is ignored, so "12abc" gives 12. Text without a
    // number gives 0, not the default: the 7 is used just when the name is absent.
    game::readAttribute(attributes, number, "n", true, 7);
    EXPECT_EQ(number, 12);
    game::readAttribute(attributes, number, "x", true, 7);
    EXPECT_EQ(number, 0);
    game::readAttribute(attributes, number, "absent", true, 7);
    EXPECT_EQ(number, 7);
    game::readAttribute(attributes, number, "e", false, 7);
    EXPECT_EQ(number, 0);
    float value = -1.0f;
    game::readAttribute(attributes, value, "f");
    EXPECT_FLOAT_EQ(value, 2.5f);
    game::readAttribute(attributes, value, "x", false, 3.0f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    bool flag = true;
    // "TRUE" is not accepted as true, and the default of true does not apply because the attribute
    // is present.
    game::readAttribute(attributes, flag, "T", false, true);
    EXPECT_FALSE(flag);
    game::readAttribute(attributes, flag, "t");
    EXPECT_TRUE(flag);
    std::string text = "x";
    game::readAttribute(attributes, text, "absent", true, "default");
    EXPECT_EQ(text, "default");
    // The readers, even for absent names, must not have added entries to the map.
    EXPECT_EQ(attributes.size(), 6u);
    // Looking up through the map itself enters the name with an empty value.
    EXPECT_EQ(attributes["absent"], "");
    EXPECT_EQ(attributes.size(), 7u);
}

TEST(QuestRegistry, RegisteredCreatorsNameTheirObjects)
{
    std::unique_ptr<game::Objective> objective(game::ObjectiveFactory::create("test-flag"));
    ASSERT_TRUE(objective);
    EXPECT_EQ(objective->getTypeName(), "test-flag");
    std::unique_ptr<game::Reward> reward(game::RewardFactory::create("test-log"));
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->getTypeName(), "test-log");
    EXPECT_EQ(game::ObjectiveFactory::create("no-such-kind"), nullptr);
    // Objectives and rewards have separate registries, so a kind known to one is unknown to the
    // other.
    EXPECT_EQ(game::RewardFactory::create("test-flag"), nullptr);

    game::AttributeMap attributes = {{"custom-icon", "mine.png"}};
    objective->parseCommon(attributes);
    std::string icon;
    objective->getIcon(icon);
    EXPECT_EQ(icon, "mine.png");
    // The icon name is set, yet it does not count until a frame lookup confirms that such a
    // picture exists.
    EXPECT_FALSE(objective->hasIconOrCount());
    game::Objective::setFrameLookup([](const std::string& name) { return name == "mine.png"; });
    EXPECT_TRUE(objective->hasIconOrCount());
    game::Objective::setFrameLookup(nullptr);
}
