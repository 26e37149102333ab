/*
 * Recomputes happiness in stages guarded by dirty flags: satisfaction, then happiness, then the
 * tax-dependent values. Each stage that runs marks the next one, so the order of the blocks must
 * stay. Listeners and the low-happiness ticket react only when the clamped happiness differs from
 * its value on entry.
 */
#include "game/eco/VarnholtEconomy.h"

#include "game/eco/EconomyTickets.h"
#include "game/instance/GameInstance.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

float durabilityFactor(float durability)
{
    // Both branches meet at 1 for half durability; 0.25 gives 0.5, and a negative durability gives
    // 0.
    return durability > 0.5f ? 1.0f : std::max(2.0f * durability, 0.0f);
}

} // namespace

float VarnholtEconomy::getNeedFactor(float durability) const
{
    return durabilityFactor(durability);
}

float VarnholtEconomy::getDesireFactor(float durability) const
{
    return durabilityFactor(durability);
}

void VarnholtEconomy::update()
{
    const float old = m_happinessClamped;
    if (m_satisfactionDirty) {
        m_satisfactionDirty = false;
        m_needsSatisfaction = 1.0f;
        for (const auto& entry : m_needs) {
            // The worst need decides; without needs the result stays 1.
            m_needsSatisfaction = std::min(m_needsSatisfaction, entry.second->getValue());
        }
        float sum = 0.0f;
        for (const auto& entry : m_desires) {
            sum += entry.second->getValue();
        }
        // With a modifier of 1, desires summing to 8 give atan(1) / atan(1) = 1; larger sums
        // approach 2 but don't reach it.
        const float argument = mod("mod_happiness") * sum * 0.125f;
        const float numerator = static_cast<float>(std::atan(static_cast<double>(argument)));
        const float denominator = static_cast<float>(std::atan(1.0));
        m_desiresSatisfaction = numerator / denominator;
        m_happinessDirty = true;
    }
    if (m_happinessDirty) {
        m_happinessDirty = false;
        m_taxesDirty = true;
        const float n = m_needsSatisfaction;
        const float d = m_desiresSatisfaction;
        // Needs and desires of 1 give 2, and a need at 0 gives 0. A tax rate of 2 then takes off
        // 0.75, leaving 1.25.
        m_rawHappiness = n * d * (n + d);
        const float taxed = m_rawHappiness - (m_taxRate - 1.0f) * 0.75f;
        m_happiness = taxed > 0.0f ? taxed : 0.0f;
    }
    if (m_taxesDirty) {
        m_taxesDirty = false;
        m_taxFactor = mod("mod_taxes") * m_taxRate;
        m_productivity = std::min(m_happiness * 0.5f + 0.5f, 1.0f);
        // Happiness 0.5 means productivity 0.75 and, before the modifier, a strike chance of 0.25.
        m_strikeChance = m_happiness > 1.0f ? 0.0f : (1.0f - m_happiness) * 0.5f;
        m_strikeChance = mod("mod_strike_chance") * m_strikeChance;
    }
    m_rawHappinessClamped = std::clamp(m_rawHappiness, 0.0f, 2.0f);
    m_happinessClamped = std::clamp(m_happiness, 0.0f, 2.0f);
    if (m_happinessClamped != old) {
        notifyHappinessChanged(m_happinessClamped);
        game::TicketCenter* tickets = m_instance ? m_instance->getTicketCenter() : nullptr;
        if (tickets) {
            auto ticket = game::eco::HappynessDownTicket::getInstance();
            if (m_happinessClamped <= 0.5f) {
                tickets->postTicket(nullptr, ticket);
            } else {
                tickets->removeTicket(nullptr, ticket);
            }
        }
    }
}

} // namespace varnholt
