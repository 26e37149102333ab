/*
 * Keeps a rolling average in a ring buffer where m_position marks the newest sample, so the slot
 * after it is the oldest. Sampling steps forward before it writes, saving starts one past the
 * position, and restoring puts the position on the last slot; these three must agree or the
 * samples lose their age order. A composite stores nothing and asks its children each time.
 */
#include "game/eco/Satisfaction.h"

#include "framework/core/StringUtils.h"
#include "framework/l10n/Localization.h"
#include "game/eco/SaveChunkReading.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::eco {

// A count of 0 or less gives an empty buffer, which refuses samples and has the value 0.
Satisfaction::Satisfaction(float initialValue, std::string name, int sampleCount)
    : m_name(std::move(name)),
      m_samples(static_cast<std::size_t>(sampleCount > 0 ? sampleCount : 0), initialValue)
{
}

Satisfaction::Satisfaction(std::vector<Satisfaction*> children)
    : m_name("tavern_complete"), m_children(std::move(children))
{
    // The children are held by plain pointer and point back here, so they must outlive any
    // getValue call on the composite, and the composite must stay at its address.
    for (Satisfaction* child : m_children) {
        child->m_parent = this;
    }
}

bool Satisfaction::addSample(map::Unit* unit, float value)
{
    if (!m_children.empty() || m_samples.empty()) {
        return false;
    }
    m_position = (m_position + 1) % static_cast<int>(m_samples.size());
    const float replaced = m_samples[static_cast<std::size_t>(m_position)];
    m_samples[static_cast<std::size_t>(m_position)] = value;
    // Called after the write, so a callback that asks for the value gets the new average.
    if (unit && m_onSample) {
        m_onSample(this, unit, value);
    }
    return !(replaced == value);
}

float Satisfaction::getValue() const
{
    if (!m_children.empty()) {
        float sum = 0.0f;
        for (const Satisfaction* child : m_children) {
            sum += child->getValue();
        }
        return sum / static_cast<float>(m_children.size());
    }
    if (m_samples.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (float sample : m_samples) {
        sum += sample;
    }
    return sum / static_cast<float>(m_samples.size());
}

std::string Satisfaction::getDisplayName() const
{
    return qvutil::Localization::getTextRef("T_GAME_NEED_NAME_" + qvutil::toUpper(m_name));
}

void Satisfaction::save(DataChunk& chunk) const
{
    const auto count = static_cast<std::uint32_t>(m_samples.size());
    chunk.write32(count);
    chunk.write32(count);
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        // With 4 samples and position 1 the slots go out as 2, 3, 0, 1.
        chunk.write32(m_samples[(static_cast<std::size_t>(m_position) + 1 + i) % m_samples.size()]);
    }
}

bool Satisfaction::readRecord(DataChunk& chunk, std::vector<float>& samples)
{
    std::uint32_t count = 0;
    std::uint32_t repeated = 0;
    chunk.read32(count);
    chunk.read32(repeated);
    // Checked before the buffer is sized, so a damaged count cannot cause a huge allocation. The
    // second count is read only to step past it.
    if (!payloadHolds(chunk, count, 4)) {
        return false;
    }
    samples.assign(count, 0.0f);
    for (float& sample : samples) {
        chunk.read32(sample);
        if (!std::isfinite(sample)) {
            return false;
        }
    }
    return !payloadReadFailed(chunk);
}

void Satisfaction::restoreSamples(std::vector<float> samples)
{
    if (samples.empty() || !m_children.empty()) {
        return;
    }
    m_samples = std::move(samples);
    // With 3 samples the position becomes 2, and the next sample goes to (2 + 1) % 3 = 0, the
    // oldest.
    m_position = static_cast<int>(m_samples.size()) - 1;
}

bool Satisfaction::load(DataChunk& chunk)
{
    std::vector<float> samples;
    if (!readRecord(chunk, samples)) {
        return false;
    }
    restoreSamples(std::move(samples));
    return true;
}

} // namespace game::eco
