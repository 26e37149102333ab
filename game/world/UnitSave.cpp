/*
 * Turns a unit into a data chunk and back. Both directions go through the same sequence: position,
 * home and workplace, controller, job, carried goods, attributes, direction and state, then the
 * current task and the queue. The fields carry no tags, so save and load must change together, and
 * a new field needs a version check in load. Buildings are stored as numbers that the context
 * resolves, jobs as a class id plus an index.
 */
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <memory>

namespace game::map {

namespace {

// The job's index in its owning class's job list; 0xFF when it is not listed.
std::uint8_t jobIndex(const UnitClass* job)
{
    const BuildingClass* owner = job->getOwner();
    if (!owner) {
        return 0xFF;
    }
    const auto& jobs = owner->getJobs();
    // The loop stops short of 0xFF so that a real index can never be mistaken for the value that
    // means not listed.
    for (std::size_t i = 0; i < jobs.size() && i < 0xFF; ++i) {
        if (jobs[i] == job) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0xFF;
}

Building* buildingByNumber(TileMapDeSerializingContext& context, std::uint16_t number)
{
    // An object of another kind under this number gives null, so the unit just loses that home or
    // workplace.
    return dynamic_cast<Building*>(context.getObjectByNumber(number));
}

// Units stand on the map or far off it at (-1000, -1000); a position beyond this is damage and
// would not convert to a tile.
constexpr float MaxPosition = 1.0e6f;

bool isPosition(float value)
{
    // NaN fails this comparison as well, and infinity is too large, so both are refused.
    return std::fabs(value) <= MaxPosition;
}

// States that survive a load with their timer; the others restart from idle-at-rest.
bool keepsStateOnLoad(int state)
{
    // The chunk holds no path, leg progress or path request, so a state that depends on these
    // would have nothing to resume from.
    return state == 2 || state == 4 || state == 5 || (state >= 8 && state <= 11);
}

} // namespace

// The caller owns the returned chunk. Null means that the queue is too long for its 16-bit count.
DataChunk* Unit::save(TileMapSerializingContext& context)
{
    if (m_taskQueue.size() > 0xFFFF) {
        return nullptr;
    }
    auto chunk = std::make_unique<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    chunk->write32(getX());
    chunk->write32(getY());
    chunk->write16(context.getNumber(m_home));
    chunk->write16(context.getNumber(m_workplace));
    if (m_controller) {
        m_controller->write(this, *chunk, context);
    } else {
        // An empty name is what loadController reads as no controller. It returns before any
        // attribute block, so none may be written here.
        chunk->writeString("");
    }
    const BuildingClass* jobOwner = m_job ? m_job->getOwner() : nullptr;
    chunk->writeString(jobOwner ? jobOwner->getId() : std::string());
    // Without a job the class id before it is empty, and load then ignores the index.
    chunk->write8(m_job ? jobIndex(m_job) : std::uint8_t(0));
    // The empty string and the zero byte hold places in the layout. Load reads both and drops
    // them, so they must stay.
    chunk->writeString("");
    chunk->write8(std::uint8_t(0));
    const eco::Resource* carried = m_carried.resource;
    // Index 0 stands for carrying nothing; load then ignores the amount too.
    chunk->write8(carried ? carried->getIndex() : std::uint8_t(0));
    chunk->write32(carried ? m_carried.amount : 0.0f);
    m_attributes.write(*chunk);
    chunk->write8(static_cast<std::uint8_t>(m_direction));
    chunk->write8(static_cast<std::uint8_t>(m_state));
    chunk->write32(m_stateTimer);
    chunk->write8(std::uint8_t(m_currentTask ? 1 : 0));
    if (m_currentTask) {
        m_currentTask->write(*chunk, context);
    }
    chunk->write16(static_cast<std::uint16_t>(m_taskQueue.size()));
    for (UnitTask* task : m_taskQueue) {
        task->write(*chunk, context);
    }
    return chunk.release();
}

// False means that the chunk is damaged or too new. The unit may be half filled by then, with
// position, buildings and controller already set, so the caller must not use it as loaded.
bool Unit::load(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    const std::uint8_t version = chunk.getVersion();
    if (version > ChunkVersion) {
        return false;
    }
    // The forms inside (controller, tasks, actions) branch on the version of this chunk.
    context.setVersion(version);
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t home = TileMapSerializingContext::NoNumber;
    std::uint16_t workplace = TileMapSerializingContext::NoNumber;
    chunk.read32(x);
    chunk.read32(y);
    chunk.read16(home);
    chunk.read16(workplace);
    // Reads are checked in groups, before their values are used. The locals start with defaults,
    // so a failed read leaves nothing undefined until then.
    if (eco::payloadReadFailed(chunk) || !isPosition(x) || !isPosition(y)) {
        return false;
    }
    setPosition(x, y);
    m_home = buildingByNumber(context, home);
    m_workplace = buildingByNumber(context, workplace);

    setController(UnitController::loadController(this, chunk, context));

    const std::string jobClass = chunk.readString();
    std::uint8_t index = 0;
    chunk.read8(index);
    chunk.readString();
    std::uint8_t reserved = 0;
    chunk.read8(reserved);
    std::uint8_t resourceIndex = 0;
    float amount = 0.0f;
    chunk.read8(resourceIndex);
    chunk.read32(amount);
    if (eco::payloadReadFailed(chunk) ||
        !eco::savedFloatIn(amount, -eco::MaxSavedAmount, eco::MaxSavedAmount)) {
        return false;
    }
    m_job = nullptr;
    if (!jobClass.empty()) {
        const BuildingClass* owner = context.findBuildingClass(jobClass);
        // A job class that is unknown, or an index past its list, such as 3 with three jobs,
        // leaves the unit jobless without failing the load.
        if (owner && index < owner->getJobs().size()) {
            m_job = owner->getJobs()[index];
        }
    }
    const eco::Resource* resource = resourceIndex == 0 ? nullptr : eco::Resource::findByIndex(resourceIndex);
    m_carried = resource ? eco::ResourceAmount(resource, amount) : eco::ResourceAmount();

    UnitAttributes attributes;
    if (version >= 5) {
        attributes.read(chunk);
    } else {
        // Chunks before version 5 hold a single string here, which becomes the body attribute.
        attributes = UnitAttributes("body", chunk.readString());
    }
    std::uint8_t direction = 0;
    std::uint8_t state = 0;
    float timer = 0.0f;
    chunk.read8(direction);
    chunk.read8(state);
    chunk.read32(timer);
    if (eco::payloadReadFailed(chunk) ||
        !eco::savedFloatIn(timer, -eco::MaxSavedSeconds, eco::MaxSavedSeconds)) {
        return false;
    }
    // Updates the appearance only when something differs.
    if (attributes != m_attributes) {
        m_attributes = std::move(attributes);
        updateAppearance();
    }
    setDirection(direction);
    // Older chunks lack the job's attributes, so they are added from the job. This must follow the
    // assignment above, which would overwrite them.
    if (version < 5 && m_job && !m_job->getAttributes().getTags().empty()) {
        addAttributes(m_job->getAttributes());
    }
    if (keepsStateOnLoad(state)) {
        m_state = state;
        m_stateTimer = timer;
    } else {
        m_state = StateIdle;
        m_stateTimer = 0.0f;
    }

    std::uint8_t hasTask = 0;
    chunk.read8(hasTask);
    if (eco::payloadReadFailed(chunk)) {
        return false;
    }
    if (hasTask != 0) {
        // A task no creator knows carries no length to skip it by: the rest is lost.
        UnitTask* task = UnitTask::loadTask(chunk, this, context);
        if (!task) {
            return false;
        }
        // Stored before the read check, so that after a failure the unit still holds the task and
        // it is not lost.
        m_currentTask = task;
        if (eco::payloadReadFailed(chunk)) {
            return false;
        }
    }
    std::uint16_t queued = 0;
    chunk.read16(queued);
    // Tests the count against the payload before the loop, so a damaged count does not start a
    // long run of task loads.
    if (!eco::payloadHolds(chunk, queued, 2)) {
        return false;
    }
    for (int i = 0; i < queued; ++i) {
        UnitTask* task = UnitTask::loadTask(chunk, this, context);
        if (!task) {
            return false;
        }
        m_taskQueue.push_back(task);
        if (eco::payloadReadFailed(chunk)) {
            return false;
        }
    }
    return true;
}

} // namespace game::map
