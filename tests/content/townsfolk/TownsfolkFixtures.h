// The townsfolk tests' town: the product game over a grass map, a few building classes named as
// the catalogue's families, scripted draws of the shared generator, a recording presentation and
// sound component, and helpers that place townsfolk.
#pragma once

#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/eco/Stock.h"
#include "game/instance/SoundComponent.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/TypeFactories.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace townsfolktest {

using game::map::Building;
using game::map::BuildingClass;
using game::map::Unit;

// The shared generator's draws: the scripted values first, then a fixed sequence.
struct Draws {
    // The queue is a function-local static, so it outlives a single test and is shared by all the
    // code that draws. TownFixture clears it at the start of each test.
    static std::deque<std::uint32_t>& queue()
    {
        static std::deque<std::uint32_t> values;
        return values;
    }
    // Scripted values leave from the front, one for each call. Once none are left, a linear
    // congruential sequence that wraps modulo 2^32 takes over. Its state is not reset between
    // tests, so an unscripted draw depends on the draws made before it; a test that needs a
    // certain value must queue it.
    static std::uint32_t next()
    {
        if (!queue().empty()) {
            const std::uint32_t value = queue().front();
            queue().pop_front();
            return value;
        }
        static std::uint32_t state = 12345;
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // The draw whose probability is p (u = p x 2^32).
    static std::uint32_t of(double p) { return static_cast<std::uint32_t>(p * 4294967296.0); }
};

// Icons are held as pairs of unit and name, which lets a test see what the controllers showed
// without graphics. Because it is a set, showing the same icon twice leaves one entry and a single
// removal clears it.
class RecordingPresentation : public varnholt::TownsfolkPresentation {
public:
    // No drawable is made here, and hasDrawable answers from the flag below instead, so the two
    // are independent.
    game::drawables::IDrawable* createTownieDrawable(Unit*) override { return nullptr; }
    bool hasDrawable(Unit*) override { return drawables; }
    bool hasIcon(Unit* unit, const std::string& name) override { return icons.count({unit, name}) != 0; }
    void removeIcon(Unit* unit, const std::string& name) override { icons.erase({unit, name}); }
    void showIllnessCloud(Unit* unit) override { icons.insert({unit, varnholt::IconPlagued}); }
    void showDazedEffect(Unit* unit) override { icons.insert({unit, varnholt::IconDazed}); }
    // The request is noted and the answer is an empty list, so a caller finds no sound to choose
    // from.
    std::vector<std::string> getSoundNamesWithPrefix(const std::string& prefix) override
    {
        prefixes.push_back(prefix);
        return {};
    }

    bool drawables = true;
    std::set<std::pair<Unit*, std::string>> icons;
    std::vector<std::string> prefixes;
};

class RecordingSounds : public game::SoundComponent {
public:
    void playSound(const std::string& name, game::map::MapObject* object) override { played.push_back(name); }
    std::vector<std::string> played;
};

class TownGame : public varnholt::VarnholtGameInstance {
public:
    // The map is square and shares the game's mutex. The game takes ownership of it in setMap,
    // which must happen before TownFixture binds its map reference.
    explicit TownGame(int size)
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        createSubsystems();
        auto owned = std::make_unique<game::map::TileMap>(size, size, getMutex());
        owned->resetGroundArea(size, size);
        setMap(std::move(owned));
    }
    // The subsystems go down in the destructor's body, while the sounds member still exists and
    // getSoundComponent still resolves to this class.
    ~TownGame() override { destroySubsystems(); }
    game::SoundComponent* getSoundComponent() override { return &sounds; }

    RecordingSounds sounds;
};

// Member order matters: the building classes and the presentation are declared before the game, so
// they are destroyed after it, and the pointers it holds to them stay valid for its whole life.
struct TownFixture : ::testing::Test {
    TownFixture()
    {
        varnholt::registerTypeFactories();
        game::map::setRandomSource(&Draws::next);
        // Drops values that an earlier test queued but did not use; they would otherwise be drawn
        // first here.
        Draws::queue().clear();
        varnholt::setTownsfolkPresentation(&presentation);
        church.setAccommodation(10);
        tavern.setAccommodation(10);
        market.setAccommodation(10);
        auto* infected = new game::map::VisitorSlotInfo("infected1");
        infected->owner = &medical;
        infected->maxQueued = 2;
        medical.addVisitorSlot(infected);
        medical.addResourceSlot(game::map::ResourceSlotInfo(10.0f, game::eco::Resource::findByName("herbs"),
                                                            game::map::ResourceSlotInfo::Input));
        // Both residences accept the same four goods, which gives each of them four input slots.
        for (BuildingClass* residence : {&house, &house3}) {
            for (const char* food : {"bread", "fish", "meat", "water"}) {
                residence->addResourceSlot(game::map::ResourceSlotInfo(
                    10.0f, game::eco::Resource::findByName(food), game::map::ResourceSlotInfo::Input));
            }
        }
        // The package is unowned because the classes are members of the fixture and not heap
        // objects.
        game.getTypes()->addPackage(
            "test", game::TypesList::makeUnownedPackage(
                        "test", {&church, &tavern, &medical, &market, &well, &house, &house3, &workshop}));
    }
    ~TownFixture() override
    {
        // The map is emptied first, while the presentation and the scripted generator are still
        // installed. Only then are the global pointers reset, so none is left pointing at this
        // fixture's presentation.
        map.clear();
        varnholt::setTownsfolkPresentation(nullptr);
        game::map::setRandomSource(nullptr);
    }

    // A failed placement is reported by EXPECT, which does not stop the test, and the building is
    // returned all the same.
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&game);
        EXPECT_TRUE(map.placeBuilding(x, y, building)) << type.getId();
        return building;
    }
    // The controller and position are set before the unit joins the map, so the map never receives
    // a half-built unit.
    template <typename Controller> Unit* addUnit(float x, float y)
    {
        auto* unit = new Unit();
        unit->setController(new Controller());
        unit->setPosition(x, y);
        map.addObject(unit);
        return unit;
    }
    // The cast is unchecked, so the caller must name the type that the unit was given in addUnit.
    template <typename Controller> Controller& controllerOf(Unit* unit)
    {
        return *static_cast<Controller*>(unit->getController());
    }
    // The last sample the economy took of a need or desire; -1 when it keeps none.
    float lastSample(const std::string& name) const
    {
        const game::eco::Satisfaction* satisfaction = game.getEconomy()->getSatisfaction(name);
        if (!satisfaction || satisfaction->getSamples().empty()) {
            return -1.0f;
        }
        // The index comes from the satisfaction's own position and not from the end of the list.
        // The check above keeps an empty list from being indexed.
        return satisfaction->getSamples()[static_cast<size_t>(satisfaction->getPosition())];
    }
    // Records a sample of 0.5 for each name, so that a later report of 0 shows.
    void prime(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            game.getEconomy()->satisfyNeed(nullptr, name, 0.5f);
        }
    }
    bool hasTicket(game::ITicketSender* sender, const std::shared_ptr<game::TicketInfo>& ticket) const
    {
        return game.getTicketCenter()->hasTicket(sender, ticket);
    }

    BuildingClass church{"building_church", 2, 2, BuildingClass::UserContextMenu};
    BuildingClass tavern{"building_tavern", 2, 2, BuildingClass::UserContextMenu};
    BuildingClass medical{"building_medicus", 2, 2, BuildingClass::UserContextMenu};
    BuildingClass market{"building_market", 2, 2, BuildingClass::UserContextMenu};
    BuildingClass well{"building_well", 1, 1, BuildingClass::UserContextMenu};
    BuildingClass house{"town_house", 1, 2, 2, BuildingClass::UserContextMenu};
    // Shares the id of the class above and differs in the second argument, 3 instead of 1.
    BuildingClass house3{"town_house", 3, 2, 2, BuildingClass::UserContextMenu};
    BuildingClass workshop{"workshop", 2, 2, BuildingClass::UserContextMenu};
    RecordingPresentation presentation;
    TownGame game{40};
    // Bound from the game, so it has to stay declared after it.
    game::map::TileMap& map = *game.getMap();
};

} // namespace townsfolktest
