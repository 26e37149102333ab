/*
 * Writes a building into a data chunk and restores it in two steps. createFromChunk reads the name
 * and class id and makes the building; load must then go on with the same chunk from where that
 * reading stopped. The fields carry no tags, so the order in save and the order of the reads have
 * to match exactly. Later additions are read only from chunk versions that have them, and workers
 * are stored as numbers that the context turns back into objects. When load returns false, what it
 * had already applied stays in the building.
 */
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/AmbientObject.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace game::map {

namespace {

// A slot over a definition that another class owns and that is not one of that class's
// construction materials (a site's copies of its target's materials are its class's business).
bool isExtraSlot(const ResourceSlot* slot, const BuildingClass* buildingClass)
{
    const ResourceSlotInfo* definition = slot->getDefinition();
    const BuildingClass* owner = definition->owner;
    if (!owner || owner == buildingClass) {
        return false;
    }
    for (const ResourceSlotInfo& material : owner->getConstructionSlots()) {
        // Compared by address, so only the very definition held in the owner's list counts as a
        // material, not one with equal contents.
        if (&material == definition) {
            return false;
        }
    }
    return true;
}

// The definition's index among its owner's resource-slot definitions; 255 when it is not one.
std::uint8_t definitionIndex(const ResourceSlotInfo* definition)
{
    const auto& definitions = definition->owner->getResourceSlots();
    // Stopping before 255 keeps that value free to mean that nothing was found.
    for (std::size_t i = 0; i < definitions.size() && i < 255; ++i) {
        if (&definitions[i] == definition) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 255;
}

// Clamps instead of letting the cast wrap: -3 is stored as 0 rather than 65533, and 70000 as
// 65535.
std::uint16_t tileCoordinate(std::int32_t value)
{
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 0xFFFF));
}

} // namespace

// Returns a chunk that the caller owns, or null when a count does not fit its field.
DataChunk* Building::save(TileMapSerializingContext& context)
{
    std::vector<const ResourceSlot*> extraSlots;
    for (const ResourceSlot* slot : m_resourceSlots) {
        if (isExtraSlot(slot, m_class)) {
            extraSlots.push_back(slot);
        }
    }
    // The extra slots are a subset of m_resourceSlots, so this limit also covers their 8-bit
    // count.
    if (m_resourceSlots.size() > 255 || m_workers.size() > 255 || m_actions.size() > 0xFFFF) {
        return nullptr;
    }

    auto chunk = std::make_unique<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    chunk->writeString(getObjectName());
    chunk->writeString(m_class->getId());
    chunk->write8(static_cast<std::uint8_t>(getWidth()));
    chunk->write8(static_cast<std::uint8_t>(getHeight()));
    chunk->write16(tileCoordinate(getTileX()));
    chunk->write16(tileCoordinate(getTileY()));
    chunk->write8(static_cast<std::uint8_t>(m_orientation));
    chunk->write8(static_cast<std::uint8_t>(m_state));
    chunk->write32(m_durability);
    chunk->write32(m_classTimer);

    // The extra slots come before the amounts because load has to append them first; otherwise
    // findResourceSlot would have no slot to put their amounts in.
    chunk->write8(static_cast<std::uint8_t>(extraSlots.size()));
    for (const ResourceSlot* slot : extraSlots) {
        chunk->writeString(slot->getDefinition()->owner->getId());
        chunk->write8(definitionIndex(slot->getDefinition()));
    }
    chunk->write8(static_cast<std::uint8_t>(m_resourceSlots.size()));
    for (const ResourceSlot* slot : m_resourceSlots) {
        const eco::Stock* stock = slot->getStock();
        const eco::Resource* resource = stock ? stock->getResource() : slot->getDefinition()->resource;
        chunk->write8(resource ? resource->getIndex() : std::uint8_t(0));
        // Only the low 16 flag bits are kept. On loading they serve as the mask for finding the
        // slot, where one shared bit is enough.
        chunk->write16(static_cast<std::uint16_t>(slot->getDefinition()->flags & 0xFFFF));
        chunk->write32(stock ? stock->getAmount() : 0.0f);
    }
    chunk->write8(static_cast<std::uint8_t>(m_workers.size()));
    for (const Unit* worker : m_workers) {
        chunk->write16(context.getNumber(worker));
    }
    chunk->write16(static_cast<std::uint16_t>(m_actions.size()));
    for (BuildingAction* action : m_actions) {
        action->write(*chunk, context);
    }
    // The class's own data has no length in front of it, so its load must consume exactly what its
    // save wrote, or the display name after it is read from the wrong place.
    m_class->save(this, *chunk, context);
    chunk->writeString(m_displayName);
    chunk->write32(m_flags);
    std::ostringstream properties;
    m_properties.write(properties);
    const std::string text = properties.str();
    // The text is written without a length because load takes everything left in the chunk as
    // properties. A field added after it would be swallowed by that read, so new fields have to go
    // before it.
    chunk->getPayload().write(text.data(), static_cast<std::streamsize>(text.size()));
    return chunk.release();
}

// Leaves the reading position at the width, where load begins. Null comes back for a failed read,
// a missing type list, an unknown id, and also for an ambient object, which is placed on the map
// here and leaves no building to load.
Building* Building::createFromChunk(DataChunk& chunk, TileMap* map)
{
    const std::string name = chunk.readString();
    const std::string id = chunk.readString();
    GameInstance* game = map ? map->getGame() : nullptr;
    TypesList* types = game ? game->getTypes() : nullptr;
    if (eco::payloadReadFailed(chunk) || !types) {
        return nullptr;
    }
    if (BuildingClass* buildingClass = types->findBuildingClass(id)) {
        return buildingClass->createBuilding(game, name);
    }
    auto& ambients = types->getAmbientObjectCache().byId;
    auto ambient = ambients.find(id);
    if (ambient != ambients.end()) {
        std::uint8_t skipped = 0;
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        // Passes over the width and height bytes to reach the position, following the order in
        // save.
        chunk.read8(skipped);
        chunk.read8(skipped);
        chunk.read16(x);
        chunk.read16(y);
        if (!eco::payloadReadFailed(chunk)) {
            map->placeAmbientObject(x, y, ambient->second);
        }
    }
    return nullptr;
}

bool Building::load(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    const std::uint8_t version = chunk.getVersion();
    // A newer chunk may have a layout this code does not know, so it is refused before anything is
    // read.
    if (version > ChunkVersion) {
        return false;
    }
    // The forms inside (controller, tasks, actions) branch on the version of this chunk.
    context.setVersion(version);
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t orientation = 0;
    std::uint8_t state = 0;
    float durability = 0.0f;
    float classTimer = 0.0f;
    chunk.read8(width);
    chunk.read8(height);
    chunk.read16(x);
    chunk.read16(y);
    chunk.read8(orientation);
    chunk.read8(state);
    chunk.read32(durability);
    chunk.read32(classTimer);
    // All these values are checked before the first is applied. The finiteness test must come
    // before the clamp, which would let a NaN through.
    if (eco::payloadReadFailed(chunk) || state > StateDisabled || !std::isfinite(durability) ||
        !eco::savedFloatIn(classTimer, -eco::MaxSavedSeconds, eco::MaxSavedSeconds)) {
        return false;
    }
    // Durability runs from 0 (ruined) to 1 (as new).
    durability = std::clamp(durability, 0.0f, 1.0f);
    setPosition(static_cast<float>(x), static_cast<float>(y));
    setOrientation(orientation);
    setState(state);
    m_durability = durability;
    m_classTimer = classTimer;

    // The context's game takes precedence; the building's own is used only when the context has
    // none.
    GameInstance* game = context.getGame() ? context.getGame() : getGame();
    std::uint8_t extraCount = 0;
    chunk.read8(extraCount);
    // An extra-slot record is at least a string length and an index.
    if (!eco::payloadHolds(chunk, extraCount, 3)) {
        return false;
    }
    for (int i = 0; i < extraCount; ++i) {
        const std::string classId = chunk.readString();
        std::uint8_t index = 255;
        chunk.read8(index);
        if (eco::payloadReadFailed(chunk)) {
            return false;
        }
        // A class the game no longer knows, or an index past its definitions: the slot is gone.
        const BuildingClass* owner = context.findBuildingClass(classId);
        if (owner && index < owner->getResourceSlots().size()) {
            appendResourceSlot(game, &owner->getResourceSlots()[index]);
        }
    }

    std::uint8_t slotCount = 0;
    chunk.read8(slotCount);
    // A record takes 7 bytes: 1 for the resource index, 2 for the flags and 4 for the amount. Ten
    // slots thus need 70 bytes, and a count the payload cannot hold is refused before the loop.
    if (!eco::payloadHolds(chunk, slotCount, 7)) {
        return false;
    }
    for (int i = 0; i < slotCount; ++i) {
        std::uint8_t resourceIndex = 0;
        std::uint16_t flags = 0;
        float amount = 0.0f;
        chunk.read8(resourceIndex);
        chunk.read16(flags);
        chunk.read32(amount);
        // Only NaN is refused; an infinite amount is let through to setClamped, since stocks may
        // be infinite.
        if (eco::payloadReadFailed(chunk) || std::isnan(amount)) {
            return false;
        }
        const eco::Resource* resource = eco::Resource::findByIndex(resourceIndex);
        // Slots are matched by resource and flags, not by position, so a class whose slots were
        // reordered still gets its amounts. An amount without a matching slot is dropped.
        ResourceSlot* slot = resource ? findResourceSlot(resource, flags) : nullptr;
        if (slot && slot->getStock()) {
            slot->getStock()->setClamped(amount);
        }
    }

    std::uint8_t workerCount = 0;
    chunk.read8(workerCount);
    if (!eco::payloadHolds(chunk, workerCount, 2)) {
        return false;
    }
    for (int i = 0; i < workerCount; ++i) {
        std::uint16_t number = TileMapSerializingContext::NoNumber;
        chunk.read16(number);
        Unit* unit = dynamic_cast<Unit*>(context.getObjectByNumber(number));
        // An object that is not a unit falls out through the cast, and a number that occurs twice
        // adds its unit once.
        if (unit && std::find(m_workers.begin(), m_workers.end(), unit) == m_workers.end()) {
            m_workers.push_back(unit);
        }
    }
    // Has to follow the worker loop, because having workers decides whether the building hears of
    // released objects.
    if (TileMap* map = getMap()) {
        map->updateHearing(this);
    }

    if (version >= 1) {
        std::uint16_t actionCount = 0;
        chunk.read16(actionCount);
        // Every action begins with its serial type name.
        if (!eco::payloadHolds(chunk, actionCount, 2)) {
            return false;
        }
        for (int i = 0; i < actionCount; ++i) {
            // An action no creator knows carries no length to skip it by: the rest is lost.
            std::unique_ptr<BuildingAction> action(BuildingAction::loadAction(chunk, this, context));
            if (!action || eco::payloadReadFailed(chunk)) {
                return false;
            }
            // Ownership passes to the building here; until then the unique_ptr deletes an action
            // that could not be read completely. addAction also starts the action, so a loaded one
            // runs through the same steps as a new one.
            addAction(action.release());
        }
    }

    // This part is read for every version, so in a version 0 chunk it follows the workers
    // directly.
    m_class->load(this, chunk, context);
    if (eco::payloadReadFailed(chunk)) {
        return false;
    }
    if (version >= 2) {
        // Read into a local first, so that a failed read leaves the present display name
        // untouched.
        std::string name = chunk.readString();
        if (eco::payloadReadFailed(chunk)) {
            return false;
        }
        m_displayName = std::move(name);
    }
    if (version >= 3) {
        std::int32_t flags = 0;
        chunk.read32(flags);
        if (eco::payloadReadFailed(chunk)) {
            return false;
        }
        m_flags = flags;
    }
    if (version >= 4) {
        std::string text(eco::payloadBytesLeft(chunk), '\0');
        // Cuts the buffer to the bytes really read, so that no padding zeros reach the parser.
        text.resize(chunk.read(text.data(), text.size()));
        glimmerix::Properties properties;
        properties.parse(text);
        // Replaces the whole set: a property the building had before but the text lacks is gone
        // afterwards.
        m_properties = std::move(properties);
    }
    return true;
}

} // namespace game::map
