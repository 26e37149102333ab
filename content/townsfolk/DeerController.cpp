/*
 * Carries a wild animal from its creation to its corpse. The controller adds up the age and, once
 * the animal is too old or animals are disallowed, hands out a task that counts down a random
 * delay. That task posts turnIntoCorpse to the map's deferred actions, which swaps the unit for a
 * corpse building. Age and delay both start from drawUnit; the age is saved, while the delay is
 * drawn anew on loading.
 */
#include "content/townsfolk/DeerController.h"

#include "content/buildings/AnimalCorpse.h"
#include "content/townsfolk/TownieUnitClassT.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

namespace {

constexpr double TwoToMinus32 = 1.0 / 4294967296.0;

float drawUnit()
{
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) * TwoToMinus32);
}

// The constructor has already chosen the skin, so only the attributes differ: they are copied, the
// body is merged in, and skin and attributes are set again together.
DeerController* createAnimal(const char* body)
{
    auto* controller = new DeerController();
    game::map::UnitAttributes attributes = controller->getAttributes();
    attributes.merge(makeBodyAttributes(body));
    controller->setSkinAndAttributes(controller->getSkin(), attributes);
    return controller;
}

} // namespace

DeerController::DeerController() : AnimalController(TypeName, KindWild), m_age(drawUnit() * 60.0f * 5.0f)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

game::map::UnitTask* DeerController::chooseTask(game::map::Unit* unit)
{
    if (m_age < MaxAge && !isAnimalSpawnDisallowed(unit)) {
        return AnimalController::chooseTask(unit);
    }
    return new DeerDisappearTask(unit);
}

void DeerController::write(game::map::Unit* unit, game::DataChunk& chunk,
                           game::map::TileMapSerializingContext& context)
{
    AnimalController::write(unit, chunk, context);
    chunk.write32(m_age);
}

void DeerController::read(game::map::Unit* unit, game::DataChunk& chunk,
                          game::map::TileMapDeSerializingContext& context)
{
    // Keeps the order of write, base record first. An older save has no age at this point, so the
    // version must be checked before reading one.
    AnimalController::read(unit, chunk, context);
    if (context.getVersion() >= AgeVersion) {
        game::eco::readSavedFloat(chunk, m_age, -game::eco::MaxSavedSeconds, game::eco::MaxSavedSeconds);
    }
}

DeerController* createDeerController()
{
    return createAnimal("deer");
}

DeerController* createBunnyController()
{
    return createAnimal("bunny");
}

std::string animalLook(game::map::Unit* unit)
{
    if (!unit->getAppearance().empty()) {
        return unit->getAppearance();
    }
    return unit->getAttributes().get("body").value_or(std::string());
}

bool isAnimalSpawnDisallowed(const game::map::Unit* unit)
{
    game::GameInstance* game = unit && unit->getMap() ? unit->getMap()->getGame() : nullptr;
    return game && game->isKeyDisallowed("animal_spawn");
}

DeerDisappearTask::DeerDisappearTask() : DeerDisappearTask(nullptr) {}

DeerDisappearTask::DeerDisappearTask(game::map::Unit* unit)
    : UnitTask(TypeName, unit, Priority), m_delay(drawUnit() * 10.0f)
{
}

int DeerDisappearTask::update(float dt)
{
    game::map::Unit* unit = getUnit();
    if (unit->getState() == game::map::Unit::StateIdle && !m_posted) {
        // The delay stands still while the unit is in another state and then goes on from where it
        // was.
        m_delay -= dt;
        if (m_delay <= 0.0f) {
            postDisappearance();
        }
    }
    return Running;
}

void DeerDisappearTask::postDisappearance()
{
    game::map::Unit* unit = getUnit();
    if (game::map::TileMap* map = unit->getMap()) {
        // This is called from the unit's own task update, so the unit's removal waits for the
        // deferred actions. m_posted keeps later updates from posting it twice.
        map->getDeferredActions().post([unit] { turnIntoCorpse(unit); });
    }
    m_posted = true;
}

void DeerDisappearTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    UnitTask::write(chunk, context);
    chunk.write32(getPriority());
}

void DeerDisappearTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = Priority;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
}

void turnIntoCorpse(game::map::Unit* unit)
{
    game::map::TileMap* map = unit->getMap();
    if (!map) {
        return;
    }
    auto guard = map->lock();
    AnimalCorpse& corpseClass = AnimalCorpse::forAppearance(animalLook(unit));
    game::map::Building* corpse = corpseClass.createBuilding(map->getGame());
    corpse->setOrientation(AnimalCorpse::orientationFor(unit->getDirection()));
    if (AnimalCorpse::placeNear(map, corpse, unit->getTileX(), unit->getTileY())) {
        // A draw of 0.5 gives 0.9; the value lies between 0.85 and 0.95.
        corpse->decay(drawUnit() / 10.0f + 0.85f);
    } else {
        // A corpse that found no tile never joined the map, so it is still owned here.
        delete corpse;
    }
    map->releaseLater(unit);
    map->removeObject(unit);
}

} // namespace varnholt
