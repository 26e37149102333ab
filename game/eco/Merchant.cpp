/*
 * Runs the merchant's visits as a small state machine: update counts down the current stay or
 * absence, and arrive and leave switch the state, draw the next duration and then tell the
 * listeners. An unlocked key or setState can switch it too, and checkBuilding ends a stay early.
 * VarnholtMerchant supplies the random durations and the trade volumes of a visit.
 */
#include "game/eco/Merchant.h"

#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "platform/chunks/DataChunk.h"

#include <cstdint>

namespace game::eco {

namespace {

const char* const kMerchantKey = "merchant-available";

} // namespace

// The game holds a pointer to this object until the destructor removes it, so the game must
// outlive the merchant.
Merchant::Merchant(GameInstance* instance) : m_instance(instance)
{
    if (m_instance) {
        m_instance->ListenerSupport<UnlockListener>::addListener(this);
    }
}

Merchant::~Merchant()
{
    if (m_instance) {
        m_instance->ListenerSupport<UnlockListener>::removeListener(this);
    }
}

template <typename Call> void Merchant::tellListeners(Call call)
{
    // Runs from the last listener to the first, so one that removes itself does not shift those
    // still to be called. With three listeners, if the call at index 2 removes two, index 1 is
    // skipped and index 0 is still called.
    for (std::size_t i = m_listeners.size(); i > 0; --i) {
        // A listener may leave during the call; re-check against the live list.
        if (i - 1 < m_listeners.size()) {
            call(m_listeners[i - 1]);
        }
    }
}

// State, timer and volumes are set before anyone is told, because listeners may trade during the
// call and must find a fresh visit.
void Merchant::arrive()
{
    m_state = StateAvailable;
    m_duration = m_remaining = getStayDuration();
    resetVolumes();
    tellListeners([](MerchantListener* listener) { listener->merchantArrived(); });
}

// Also runs when an absence ends without a merchant building, so listeners can hear merchantLeft
// twice with no arrival in between.
void Merchant::leave()
{
    m_state = StateUnavailable;
    m_duration = m_remaining = getAwayDuration();
    tellListeners([](MerchantListener* listener) { listener->merchantLeft(); });
}

void Merchant::onKeyUnlocked(const std::string& key)
{
    // An unlock during a visit is ignored, otherwise it would restart the stay and refill the
    // volumes; a disabled merchant stays disabled.
    if (key == kMerchantKey && m_state != StateAvailable && m_state != StateDisabled) {
        arrive();
    }
}

void Merchant::setState(int state)
{
    switch (state) {
    case StateUnavailable:
        leave();
        break;
    case StateAvailable:
        arrive();
        break;
    case StateDisabled: {
        // Read before the state is overwritten, so that merchantLeft is told only if a visit was
        // really cut short.
        const bool wasInTown = m_state == StateAvailable;
        m_state = StateDisabled;
        m_duration = m_remaining = 0.0f;
        if (wasInTown) {
            tellListeners([](MerchantListener* listener) { listener->merchantLeft(); });
        }
        break;
    }
    default:
        // Any other number ends here too. Update does nothing in this state, so the merchant waits
        // for an unlock or another setState.
        m_state = StateInitial;
        m_duration = m_remaining = 0.0f;
        break;
    }
}

void Merchant::update(float dt)
{
    if (m_state == StateUnavailable) {
        m_remaining -= dt;
        if (m_remaining > 0.0f) {
            return;
        }
        if (hasMerchantBuilding()) {
            arrive();
        } else {
            leave();
        }
    } else if (m_state == StateAvailable) {
        // The warning is given on the one step that crosses the limit. With a limit of 30, going
        // from 30.2 to 29.9 tells the listeners, and the next step starts below 30 and does not. A
        // step that reaches 0 leaves without a warning.
        const float warning = getLeavingWarning();
        const float old = m_remaining;
        m_remaining -= dt;
        if (m_remaining <= 0.0f) {
            leave();
        } else if (old > warning && m_remaining <= warning) {
            tellListeners([](MerchantListener* listener) { listener->merchantLeavingSoon(); });
        }
    }
}

void Merchant::checkBuilding()
{
    if (m_state == StateAvailable && !hasMerchantBuilding()) {
        leave();
    }
}

bool Merchant::hasMerchantBuilding() const
{
    const map::TileMap* tileMap = m_instance ? m_instance->getMap() : nullptr;
    if (!tileMap) {
        return false;
    }
    for (const map::Building* building : tileMap->getBuildings()) {
        const map::BuildingClass* buildingClass = building->getBuildingClass();
        // A building counts when its class unlocks the same key that onKeyUnlocked waits for.
        if (buildingClass && buildingClass->getUnlockKeys().count(kMerchantKey)) {
            return true;
        }
    }
    return false;
}

float Merchant::getSellVolume() const
{
    const ModifierSet* modifiers = m_instance ? m_instance->getModifiers() : nullptr;
    // The modifier is applied on reading, while save stores the plain volume, so loading does not
    // apply it twice.
    return m_sellVolume * (modifiers ? modifiers->getValue("mod_merchant_sell_volume") : 1.0f);
}

float Merchant::getBuyVolume() const
{
    const ModifierSet* modifiers = m_instance ? m_instance->getModifiers() : nullptr;
    return m_buyVolume * (modifiers ? modifiers->getValue("mod_merchant_buy_volume") : 1.0f);
}

std::shared_ptr<DataChunk> Merchant::save() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    chunk->write32(static_cast<std::int32_t>(m_state));
    // Load reads the values in this order; with the state they make seven fields of 4 bytes.
    for (float value : {m_duration, m_remaining, m_sellVolume, m_soldVolume, m_buyVolume, m_boughtVolume}) {
        chunk->write32(value);
    }
    return chunk;
}

bool Merchant::load(DataChunk& chunk)
{
    if (payloadReadFailed(chunk) || payloadBytesLeft(chunk) < ChunkSize) {
        return false;
    }
    std::int32_t state = 0;
    chunk.read32(state);
    float times[2] = {};
    float volumes[4] = {};
    for (float& time : times) {
        chunk.read32(time);
    }
    for (float& volume : volumes) {
        chunk.read32(volume);
    }
    // Timers and volumes that are no numbers, or beyond any game, refuse the chunk: the merchant
    // keeps the state it had.
    for (float time : times) {
        if (!savedFloatIn(time, -MaxSavedSeconds, MaxSavedSeconds)) {
            return false;
        }
    }
    for (float volume : volumes) {
        if (!savedFloatIn(volume, -MaxSavedAmount, MaxSavedAmount)) {
            return false;
        }
    }
    // Assigned directly, since setState would draw new times, refill the volumes on an arrival and
    // tell the listeners as if a visit had just begun or ended.
    m_state = state;
    m_duration = times[0];
    m_remaining = times[1];
    m_sellVolume = volumes[0];
    m_soldVolume = volumes[1];
    m_buyVolume = volumes[2];
    m_boughtVolume = volumes[3];
    return true;
}

} // namespace game::eco

namespace varnholt {

namespace {

// r / (2^32 - 1): the draw scaled into [0, 1], both ends included.
float unitDraw()
{
    // Divided as double, because float cannot hold 4294967295 exactly.
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0);
}

} // namespace

float VarnholtMerchant::getStayDuration()
{
    // From 120 to 180; a draw of 0.5 gives 150.
    return 120.0f + unitDraw() * 60.0f;
}

float VarnholtMerchant::getAwayDuration()
{
    // From 180 to 300, so an absence is never shorter than the longest stay.
    return 180.0f + unitDraw() * 120.0f;
}

void VarnholtMerchant::resetVolumes()
{
    m_sellVolume = 100.0f;
    m_soldVolume = 0.0f;
    m_buyVolume = 100.0f;
    m_boughtVolume = 0.0f;
}

} // namespace varnholt
