// The wild animals, deer and bunnies: they idle and wander like pets until they grow old (1800
// game seconds) or the game disallows "animal_spawn"; then a disappearing task turns them into a
// corpse after a short random delay. The key of the controller is spelt with one l, as saves
// hold it.
#pragma once

#include "content/townsfolk/AnimalController.h"
#include "game/world/UnitTask.h"

#include <string>

namespace game::map {
class Unit;
}

namespace varnholt {

class DeerController : public AnimalController {
public:
    static constexpr const char* TypeName = "deer_controler";
    static constexpr const char* SkinFile = "data/units/skins/wild_animal.json";
    static constexpr float MaxAge = 1800.0f;
    static constexpr std::uint8_t AgeVersion = 4;

    // A random age in [0, 300) seconds.
    DeerController();

    // Pet behaviour while young and allowed, else the disappearing task.
    game::map::UnitTask* chooseTask(game::map::Unit* unit) override;
    // Ages the animal by the frame's game time.
    void update(game::map::Unit* unit, float dt) override { m_age += dt; }
    // The pet record, then the age.
    void write(game::map::Unit* unit, game::DataChunk& chunk,
               game::map::TileMapSerializingContext& context) override;
    // The age only from saves newer than version 3; older ones keep the random age.
    void read(game::map::Unit* unit, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;

    float getAge() const { return m_age; }
    void setAge(float seconds) { m_age = seconds; }

private:
    float m_age;
};

// A deer or bunny controller: the skin's attributes with the body replaced.
DeerController* createDeerController();
DeerController* createBunnyController();

// The animal a unit looks like: its appearance key, or without a skin (no presentation) its
// "body" attribute.
std::string animalLook(game::map::Unit* unit);

// Whether the unit's game has disallowed "animal_spawn"; a key never set allows animals.
bool isAnimalSpawnDisallowed(const game::map::Unit* unit);

class DeerDisappearTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "disappear";
    static constexpr float Priority = -3.0f;

    // For loading: a new delay is drawn.
    DeerDisappearTask();
    explicit DeerDisappearTask(game::map::Unit* unit);

    // Counts the delay down while the unit is idle, then posts the change into a corpse.
    int update(float dt) override;
    void postDisappearance();
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    float getDelay() const { return m_delay; }
    void setDelay(float seconds) { m_delay = seconds; }
    bool isPosted() const { return m_posted; }

private:
    float m_delay;
    bool m_posted = false;
};

// The deferred change of an animal into a corpse, under the map lock: the corpse lands on the
// animal's tile or the nearest free one, partly rotten, and the animal leaves the map. A map with
// no free tile leaves no corpse, and the animal goes all the same.
void turnIntoCorpse(game::map::Unit* unit);

} // namespace varnholt
