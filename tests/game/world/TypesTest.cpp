/*
 * Exercises the registry, the factories and the catalogue of types with small kinds defined here.
 * Registered objects enter a shared table when constructed and leave it when destroyed, factories
 * make objects from a registered name, and a TypesList derives a cache for each C++ type from its
 * packages. Registry and factory tables belong to the kind and not to an object, so registrations
 * can outlast a test.
 */
#include "game/world/Type.h"
#include "game/world/TypeFactory.h"
#include "game/world/TypeRegistry.h"
#include "game/world/TypesList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A registered kind that no other code instantiates, so each test sees only its own objects.
class Colour : public game::TypeRegistry<char, const Colour> {
public:
    // The registry keeps the object's address, so the destructor has to take it out again under
    // the same key.
    explicit Colour(char key) : key(key) { registerInstance(key, this); }
    ~Colour() override { unregisterInstance(key, this); }
    char key;
};

TEST(TypeRegistry, GetAllStartsEmptyAndFollowsRegistrationOrder)
{
    // Holds only while no Colour is alive; the other tests use local objects for that reason.
    EXPECT_TRUE(Colour::getAll().empty());
    Colour red('r');
    Colour green('g');
    EXPECT_EQ(Colour::getAll(), (Colour::Instances{&red, &green}));
    EXPECT_EQ(Colour::find('g'), &green);
    EXPECT_EQ(Colour::find('x'), nullptr);
}

TEST(TypeRegistry, ASecondInstanceUnderAKeyTakesTheEntryAndEitherDestructionErasesIt)
{
    auto first = std::make_unique<Colour>('b');
    {
        // Both objects stay in getAll, but the key leads to the newer one.
        Colour second('b');
        EXPECT_EQ(Colour::find('b'), &second);
        EXPECT_EQ(Colour::getAll().size(), 2u);
    }
    EXPECT_EQ(Colour::find('b'), nullptr);
    EXPECT_EQ(Colour::getAll(), (Colour::Instances{first.get()}));
    Colour third('b');
    // Erasing goes by key, not by object: first removes the entry that third had taken, and third
    // remains reachable through getAll alone.
    first.reset();
    EXPECT_EQ(Colour::find('b'), nullptr);
    EXPECT_EQ(Colour::getAll(), (Colour::Instances{&third}));
}

class Shape : public game::TypeFactory<std::string, Shape> {
public:
    virtual int corners() const = 0;
};
class Square : public Shape {
public:
    int corners() const override { return 4; }
};
class Triangle : public Shape {
public:
    int corners() const override { return 3; }
};

TEST(TypeFactory, CreatesByNameAndNamesTheInstance)
{
    Shape::registerType<Square>("square");
    std::unique_ptr<Shape> square(Shape::create("square"));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->corners(), 4);
    EXPECT_EQ(square->getTypeName(), "square");
    // Only create sets the name; an object constructed directly has none.
    EXPECT_EQ(Square().getTypeName(), "");

    // Registering a used name replaces its maker, so "square" now gives three corners.
    Shape::registerType<Triangle>("square");
    std::unique_ptr<Shape> replaced(Shape::create("square"));
    EXPECT_EQ(replaced->corners(), 3);

    EXPECT_EQ(Shape::create(""), nullptr);
    EXPECT_EQ(Shape::create("circle"), nullptr);
}

class Task : public game::SerializableTypeFactory<std::string, Task> {
public:
    // The serial name is fixed by the constructor, whereas the type name comes from the
    // registration.
    Task() : SerializableTypeFactory("walk_to") {}
};

TEST(SerializableTypeFactory, KeepsTheSerialNameBesideTheRegisteredName)
{
    Task::registerType<Task>("walk");
    std::unique_ptr<Task> task(Task::create("walk"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getSerialTypeName(), "walk_to");
    EXPECT_EQ(task->getTypeName(), "walk");
}

// Counts destructions in an int of the caller, which must outlive the object.
struct Counted : game::Type {
    Counted(std::string id, int* deaths) : Type(std::move(id)), deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};
struct Other : game::Type {
    using Type::Type;
};

TEST(TypesList, CachesFollowPackageNameOrderAndKeepTheFirstOfAnId)
{
    int deaths = 0;
    game::TypesList list;
    // Added as b, then a, but packages are walked by name, so the "one" of a comes first and wins
    // in byId; all keeps both.
    list.addPackage("b", game::TypesList::makePackage("b", {new Counted("one", &deaths), new Other("x")}));
    list.addPackage("a", game::TypesList::makePackage("a", {new Counted("one", &deaths)}));
    auto& cache = list.getCache<Counted>();
    ASSERT_EQ(cache.all.size(), 2u);
    EXPECT_EQ(cache.byId.at("one"), cache.all[0]);
    EXPECT_EQ(cache.all[0], list.getPackages().at("a")->types[0]);
    EXPECT_EQ(&list.getCache<Counted>(), &cache);
    EXPECT_EQ(list.getCache<Other>().all.size(), 1u);

    // A package under a name already present is dropped (deleting what it owns); the caches
    // are rebuilt anyway.
    list.addPackage("a", game::TypesList::makePackage("a", {new Counted("two", &deaths)}));
    EXPECT_EQ(deaths, 1);
    Counted fixed("three", &deaths);
    list.addPackage("c", game::TypesList::makeUnownedPackage("c", {&fixed}));
    // One Counted each from a, b and c; the dropped "two" adds none.
    EXPECT_EQ(list.getCache<Counted>().all.size(), 3u);
    EXPECT_EQ(list.getCache<Counted>().byId.count("two"), 0u);
}

TEST(TypesList, OwningPackagesDeleteTheirTypesWithTheCatalogue)
{
    int deaths = 0;
    // Declared outside the block because the catalogue does not own it: only "a" dies with the
    // list, so deaths is 1.
    Counted fixed("fixed", &deaths);
    {
        game::TypesList list;
        list.addPackage("own", game::TypesList::makePackage("own", {new Counted("a", &deaths)}));
        list.addPackage("global", game::TypesList::makeUnownedPackage("global", {&fixed}));
    }
    EXPECT_EQ(deaths, 1);
}

} // namespace
