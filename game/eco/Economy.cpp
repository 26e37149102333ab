/*
 * Turns single visits into lasting satisfaction values and drives what depends on them. consume
 * passes a visit to satisfyNeed, which adds the sample to the named satisfaction; if that changes
 * it, the dirty flag is set, a need's ticket is posted or withdrawn, the listeners are told and
 * update() runs. The formulas live in update(), which a derived class supplies. Needs and desires
 * share one set of names, and look-ups try the needs first. Saving stores the samples and the tax
 * rate, and loading recomputes the rest.
 */
#include "game/eco/Economy.h"

#include "game/eco/EconomyTickets.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::eco {

namespace {

const char* const kCompositeName = "tavern_complete";

// The layout has to match readMap: the count, then a name and a record for each entry.
void saveMap(DataChunk& chunk, const std::map<std::string, std::unique_ptr<Satisfaction>>& satisfactions)
{
    chunk.write32(static_cast<std::uint32_t>(satisfactions.size()));
    for (const auto& [name, satisfaction] : satisfactions) {
        chunk.writeString(name);
        satisfaction->save(chunk);
    }
}

// The target points at a satisfaction owned by the economy's maps, so the maps must not lose
// entries between reading the records and restoring them.
struct SavedRecord {
    Satisfaction* target; // null: a name this economy lacks, read and dropped
    std::vector<float> samples;
};

// Reads one block (count, then name and record per entry) without changing anything.
bool readMap(DataChunk& chunk, const std::map<std::string, std::unique_ptr<Satisfaction>>& satisfactions,
             std::vector<SavedRecord>& records)
{
    // The count is checked against the bytes before the loop relies on it: at ten bytes or more
    // per entry, a count of 100 needs at least 1000 bytes.
    std::uint32_t count = 0;
    chunk.read32(count);
    // Each entry holds at least a name length and the two counts.
    if (!payloadHolds(chunk, count, 2 + 8)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = chunk.readString();
        SavedRecord record;
        auto it = satisfactions.find(name);
        record.target = it == satisfactions.end() ? nullptr : it->second.get();
        // The record is read even when the name is unknown, since the next entry's name begins
        // right after it.
        if (!Satisfaction::readRecord(chunk, record.samples)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    return !payloadReadFailed(chunk);
}

} // namespace

Economy::Economy(GameInstance* instance) : m_instance(instance) {}

// The withdrawal happens in the body, while the maps still own their satisfactions; their
// addresses identify the senders. A given game instance must therefore still be alive at this
// point.
Economy::~Economy()
{
    TicketCenter* tickets = m_instance ? m_instance->getTicketCenter() : nullptr;
    if (tickets) {
        tickets->removeTicketsOf(this);
        for (const auto* satisfactions : {&m_needs, &m_desires}) {
            for (const auto& entry : *satisfactions) {
                tickets->removeTicketsOf(entry.second.get());
            }
        }
    }
}

float Economy::mod(const std::string& name) const
{
    const ModifierSet* modifiers = m_instance ? m_instance->getModifiers() : nullptr;
    return modifiers ? modifiers->getValue(name) : 1.0f;
}

// Both maps are checked because getSatisfaction looks among the needs first, and a need would hide
// a desire of the same name.
void Economy::addNeed(float initialValue, const std::string& name)
{
    if (m_needs.count(name) || m_desires.count(name)) {
        return;
    }
    m_needs[name] = std::make_unique<Satisfaction>(initialValue, name, 10);
    m_satisfactionDirty = true;
}

void Economy::addDesire(const std::string& name, int sampleCount, Satisfaction::SampleCallback callback,
                        float initialValue)
{
    if (m_needs.count(name) || m_desires.count(name)) {
        return;
    }
    auto satisfaction = std::make_unique<Satisfaction>(initialValue, name, sampleCount);
    satisfaction->setSampleCallback(std::move(callback));
    m_desires[name] = std::move(satisfaction);
    m_satisfactionDirty = true;
}

// The children must be added as desires beforehand. They are all looked up before the composite is
// made, so one wrong name leaves the economy untouched. The composite receives plain pointers to
// them while m_desires keeps the ownership, so a child must not be removed while the composite is
// in use.
bool Economy::addCompositeDesire(const std::vector<std::string>& names)
{
    if (m_needs.count(kCompositeName) || m_desires.count(kCompositeName)) {
        return false;
    }
    std::vector<Satisfaction*> children;
    for (const std::string& name : names) {
        auto it = m_desires.find(name);
        if (it == m_desires.end()) {
            return false;
        }
        children.push_back(it->second.get());
    }
    m_desires[kCompositeName] = std::make_unique<Satisfaction>(std::move(children));
    m_satisfactionDirty = true;
    return true;
}

// Listeners are told before update() runs, so a listener that reads the happiness in
// satisfactionChanged still sees the value from before this sample. Desires take the same path
// without a ticket. A name found in neither map ends the call early, and the unit is not told
// either.
void Economy::satisfyNeed(map::Unit* unit, const std::string& name, float value)
{
    auto need = m_needs.find(name);
    if (need != m_needs.end()) {
        Satisfaction* satisfaction = need->second.get();
        if (satisfaction->addSample(unit, value)) {
            m_satisfactionDirty = true;
            updateNeedTicket(satisfaction);
            notifySatisfactionChanged(name, satisfaction);
            update();
        }
    } else {
        auto desire = m_desires.find(name);
        if (desire == m_desires.end()) {
            return;
        }
        Satisfaction* satisfaction = desire->second.get();
        if (satisfaction->addSample(unit, value)) {
            m_satisfactionDirty = true;
            notifySatisfactionChanged(name, satisfaction);
            update();
        }
    }
    // The unit's listeners (its drawable's wish bubbles) hear every sample, changed or not.
    if (unit) {
        unit->notifyNeedSatisfied(name, value);
    }
}

void Economy::consume(map::Unit* unit, map::Building* building, const std::string& name, float value)
{
    const float used = building ? value : 0.0f;
    satisfyNeed(unit, name, used);
    // The building's drawable shows the served need as a bubble.
    if (building) {
        // An unknown name has no satisfaction, so the building gets no bubble for it.
        if (Satisfaction* satisfaction = getSatisfaction(name)) {
            building->notifyNeedSatisfied(satisfaction, used);
        }
    }
}

// The maps keep ownership of the returned object; null means the name is neither a need nor a
// desire.
Satisfaction* Economy::getSatisfaction(const std::string& name) const
{
    auto need = m_needs.find(name);
    if (need != m_needs.end()) {
        return need->second.get();
    }
    auto desire = m_desires.find(name);
    return desire == m_desires.end() ? nullptr : desire->second.get();
}

// An unknown name gives 0.0, which a caller cannot tell from a satisfaction whose value is really
// 0.
float Economy::getSatisfactionValue(const std::string& name) const
{
    const Satisfaction* satisfaction = getSatisfaction(name);
    return satisfaction ? satisfaction->getValue() : 0.0f;
}

void Economy::updateNeedTicket(Satisfaction* satisfaction)
{
    TicketCenter* tickets = m_instance ? m_instance->getTicketCenter() : nullptr;
    if (!tickets || !satisfaction) {
        return;
    }
    // The same satisfaction gives the same ticket object each time, so the removal below names the
    // very ticket that was posted earlier. The sender is the economy, not the satisfaction, and
    // the destructor's first withdrawal covers it.
    auto ticket = NeedUnsatisfiedTicket::getInstance(satisfaction);
    if (satisfaction->getValue() <= 0.5f) {
        tickets->postTicket(this, ticket);
    } else {
        tickets->removeTicket(this, ticket);
    }
}

void Economy::notifySatisfactionChanged(const std::string& name, Satisfaction* satisfaction)
{
    const float value = satisfaction->getValue();
    // Walks backwards and tests the index again each time, because a listener may unregister
    // itself or others during its call. If the last of three removes itself and the second, the
    // size drops to 1, index 1 is skipped and index 0 is still told.
    for (std::size_t i = m_listeners.size(); i > 0; --i) {
        if (i - 1 < m_listeners.size()) {
            m_listeners[i - 1]->satisfactionChanged(name, value);
        }
    }
}

void Economy::notifyHappinessChanged(float value)
{
    for (std::size_t i = m_listeners.size(); i > 0; --i) {
        if (i - 1 < m_listeners.size()) {
            m_listeners[i - 1]->happinessChanged(value);
        }
    }
}

// The rate is stored as given; unlike load, nothing here clamps it to the range. Samples are not
// affected, so the satisfaction flag is left alone.
void Economy::setTaxRate(float rate)
{
    m_taxRate = rate;
    m_happinessDirty = true;
    m_taxesDirty = true;
    update();
}

void Economy::markAllDirty()
{
    m_satisfactionDirty = true;
    m_happinessDirty = true;
    m_taxesDirty = true;
}

// Happiness, productivity and the other derived values are left out because load recomputes them
// from the samples and the rate.
std::shared_ptr<DataChunk> Economy::save() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    saveMap(*chunk, m_needs);
    saveMap(*chunk, m_desires);
    chunk->write32(m_taxRate);
    return chunk;
}

// Works in two phases: both blocks and the rate are read and checked first, then the samples and
// the rate are applied. A return of false therefore comes before the first change.
bool Economy::load(DataChunk& chunk)
{
    if (chunk.getTag() != ChunkTag) {
        return false;
    }
    std::vector<SavedRecord> records;
    // Needs come before desires, as save wrote them. Both blocks append to one list, since each
    // record already carries its target.
    if (!readMap(chunk, m_needs, records) || !readMap(chunk, m_desires, records)) {
        return false;
    }
    float taxRate = 0.0f;
    chunk.read32(taxRate);
    // A tax rate that is no number would spread into happiness and taxes: the chunk is refused.
    // One beyond the slider's range of 0 to 2 is taken to its nearer end.
    if (payloadReadFailed(chunk) || !std::isfinite(taxRate)) {
        return false;
    }
    taxRate = std::clamp(taxRate, MinTaxRate, MaxTaxRate);
    for (SavedRecord& record : records) {
        if (record.target) {
            record.target->restoreSamples(std::move(record.samples));
        }
    }
    m_taxRate = taxRate;
    // Every derived value may be out of date after a restore, so all flags are set before the
    // recomputation.
    markAllDirty();
    update();
    // A need restored unsatisfied shows its notice at once, not only after the next sample that
    // changes it (a new economy has none to withdraw).
    for (auto& need : m_needs) {
        if (need.second->getValue() <= 0.5f) {
            updateNeedTicket(need.second.get());
        }
    }
    return true;
}

} // namespace game::eco
