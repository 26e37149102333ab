/*
 * Checks that objective and reward types are registered and created by name, each kind in its own
 * registry. The recording creators return null, as does a lookup of an unknown name, so
 * createdNames is what tells a call from a miss. The registries are static and keep their entries
 * from test to test, while createdNames is cleared where it is used.
 */
#include "game/quests/QuestTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> createdNames;

game::Objective* recordObjective(const std::string& typeName)
{
    createdNames.push_back("objective " + typeName);
    return nullptr;
}

game::Objective* otherObjective(const std::string& typeName)
{
    createdNames.push_back("other " + typeName);
    return nullptr;
}

game::Reward* recordReward(const std::string& typeName)
{
    createdNames.push_back("reward " + typeName);
    return nullptr;
}

// A registered kind whose type name is not its class name, like the quest types.
class Shape : public game::TypeFactory<std::string, Shape> {
public:
    virtual std::string getClassName() const = 0;
};

class Circle : public Shape {
public:
    std::string getClassName() const override { return "Circle"; }
};

} // namespace

TEST(QuestTypeRegistry, EntriesCallTheirCreatorWithTheRegisteredName)
{
    createdNames.clear();
    game::registerObjectiveType("purge-fire", &recordObjective);
    game::registerRewardType("start-fire", &recordReward);

    EXPECT_EQ(game::ObjectiveFactory::create("purge-fire"), nullptr);
    EXPECT_EQ(game::RewardFactory::create("start-fire"), nullptr);
    EXPECT_EQ(game::ObjectiveFactory::create("start-fire"), nullptr) << "the two registries are apart";
    EXPECT_EQ(game::ObjectiveFactory::create("Purge-fire"), nullptr) << "names are case-sensitive";
    // Four creates leave two entries: the crossed name and the capitalised one reached no creator,
    // which their null results alone could not show.
    EXPECT_EQ(createdNames, (std::vector<std::string>{"objective purge-fire", "reward start-fire"}));
}

TEST(QuestTypeRegistry, ASecondRegistrationReplacesTheFirst)
{
    createdNames.clear();
    game::registerObjectiveType("coverage", &recordObjective);
    game::registerObjectiveType("coverage", &otherObjective);
    EXPECT_EQ(game::ObjectiveFactory::getCreators().count("coverage"), 1u);
    // The result can be dropped without a leak, since otherObjective returns null.
    game::ObjectiveFactory::create("coverage");
    EXPECT_EQ(createdNames, (std::vector<std::string>{"other coverage"}));

    game::registerObjectiveType("coverage", nullptr);
    EXPECT_EQ(game::ObjectiveFactory::getCreators().count("coverage"), 0u)
        << "a null creator leaves nothing to call";
}

TEST(QuestTypeRegistry, CreatedObjectsCarryTheRegisteredNameNotTheClassName)
{
    // createNamed works before any Shape is registered and returns a raw pointer that the caller
    // owns.
    std::unique_ptr<Shape> shape(game::TypeFactory<std::string, Shape>::createNamed<Circle>("round-thing"));
    EXPECT_EQ(shape->getTypeName(), "round-thing");
    EXPECT_EQ(shape->getClassName(), "Circle");

    // registerType binds Circle to a name, and create() then gives the object that same name.
    game::TypeFactory<std::string, Shape>::registerType<Circle>("circle");
    std::unique_ptr<Shape> registered(game::TypeFactory<std::string, Shape>::create("circle"));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->getTypeName(), "circle");
    using ShapeFactory = game::TypeFactory<std::string, Shape>;
    EXPECT_EQ(ShapeFactory::create("square"), nullptr);
}
