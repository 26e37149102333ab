/*
 * Holds what concrete controllers share: lending attributes to the unit, naming its context icons,
 * and saving and restoring themselves. The skin setters fill m_skin and m_attributes, and
 * applyAttributes later merges the attributes into the unit. Saving writes the serial type name
 * and then the attributes; loading takes the same order, with loadController reading the name,
 * create building the object and read filling it.
 */
#include "game/world/UnitController.h"

#include "game/world/AssignToTask.h"
#include "game/world/DrawableHooks.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"

namespace game::map {

UnitController::UnitController(std::string serialTypeName)
    : SerializableTypeFactory<std::string, UnitController>(std::move(serialTypeName))
{
}

// Asks the virtual getAttributes, so an override's answer counts. The contains check spares
// repeated calls a needless appearance update.
void UnitController::applyAttributes(Unit* unit)
{
    const UnitAttributes attributes = getAttributes();
    if (unit->getAttributes().contains(attributes)) {
        return;
    }
    unit->getAttributes().merge(attributes);
    unit->updateAppearance();
}

UnitClass* UnitController::contextJob(Unit* unit)
{
    if (const AssignToTask* pending = AssignToTask::find(unit)) {
        if (pending->getJob()) {
            return pending->getJob();
        }
    }
    return unit->getJob();
}

drawables::IDrawable* UnitController::createDrawable(Unit* unit)
{
    DrawableHooks* hooks = getDrawableHooks();
    return hooks ? hooks->createUnitDrawable(unit) : nullptr;
}

std::string UnitController::getContextIcon(Unit* unit)
{
    UnitClass* job = contextJob(unit);
    if (!job) {
        return "context_townie.png";
    }
    return "context_" + job->getJobName(getAttributes()) + ".png";
}

std::string UnitController::getIllContextIcon(Unit* unit)
{
    UnitClass* job = contextJob(unit);
    const std::string name = job ? job->getJobName(getAttributes()) : std::string();
    if (!job || name == "townie") {
        return "context_ill.png";
    }
    return "context_" + name + "_ill.png";
}

void UnitController::setSkin(const drawables::UnitSkin* skin)
{
    DrawableHooks* hooks = getDrawableHooks();
    // The new attributes replace the old ones, they are not merged; a null skin or absent hooks
    // leaves the set empty. The unit itself changes only when applyAttributes runs.
    setSkinAndAttributes(skin, skin && hooks ? hooks->getSkinDefaults(skin) : UnitAttributes());
}

void UnitController::setSkinAndAttributes(const drawables::UnitSkin* skin, UnitAttributes attributes)
{
    m_skin = skin;
    m_attributes = std::move(attributes);
}

UnitController* UnitController::create(const std::string& serialTypeName)
{
    const auto& registry = getFactoryRegistry();
    auto it = registry.find(serialTypeName);
    if (it == registry.end() || !it->second) {
        return nullptr;
    }
    return it->second();
}

namespace {
// The first unit-chunk version whose controllers carry their attributes.
constexpr std::uint8_t AttributesVersion = 5;
} // namespace

void UnitController::write(Unit* unit, DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    // Saves the field, not the virtual getAttributes, so attributes that an override computes are
    // not stored.
    m_attributes.write(chunk);
}

void UnitController::read(Unit* unit, DataChunk& chunk, TileMapDeSerializingContext& context)
{
    if (context.getVersion() >= AttributesVersion) {
        m_attributes.read(chunk);
    }
}

UnitController* UnitController::loadController(Unit* unit, DataChunk& chunk,
                                               TileMapDeSerializingContext& context)
{
    const std::string name = chunk.readString();
    if (name.empty()) {
        return nullptr;
    }
    UnitController* controller = create(name);
    if (!controller) {
        // Skips exactly one attribute block. A controller whose write adds more than that would
        // put the following reads out of step whenever its name is unknown.
        if (context.getVersion() >= AttributesVersion) {
            UnitAttributes dropped;
            dropped.read(chunk);
        }
        return nullptr;
    }
    controller->read(unit, chunk, context);
    return controller;
}

} // namespace game::map
