/*
 * Answers how a research item stands in a given game, where it sits in its chain, and how its
 * times and effects read as text. An item stores neither its progress nor whether it is
 * researched: both are asked of the game's ResearchHandler at each call, so a missing game or
 * handler counts as nothing researched and nothing running. Chains are followed forwards along
 * nextLevel and backwards through the requirements. The effect texts rest on the percent helpers
 * at the end, for which a factor of 1 means no change.
 */
#include "game/instance/Research.h"

#include "framework/core/StringUtils.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/ResearchTickets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

// Chains are written in code, but a link back into the chain must not make a look-up endless.
constexpr int MaxChainSteps = 1000;

bool isResearchedIn(GameInstance* game, const Research* research)
{
    const ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    return handler && handler->isResearched(research);
}

std::string twoDigits(std::int64_t value)
{
    if (value == 0) {
        return "00";
    }
    if (value < 10) {
        return "0" + std::to_string(value);
    }
    return std::to_string(value);
}

std::string formatSeconds(std::int64_t seconds)
{
    // Negative input is raised to 0 so that twoDigits only meets values it can pad.
    seconds = std::max<std::int64_t>(0, seconds);
    // Hours are not wrapped into days: 3661 gives "01:01:01" and 360000 gives "100:00:00".
    return twoDigits(seconds / 3600) + ":" + twoDigits(seconds % 3600 / 60) + ":" + twoDigits(seconds % 60);
}

// Whole seconds of a float, 0 for what no clock can show.
std::int64_t wholeSeconds(float seconds)
{
    // NaN is not <= 0, so without the finite test it would reach the cast below, where the result
    // is undefined.
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        return 0;
    }
    // The cap keeps the value inside the 64-bit range before the cast, which drops the fraction:
    // 59.9 becomes 59.
    return static_cast<std::int64_t>(std::min(static_cast<double>(seconds), 1e15));
}

} // namespace

bool Research::isAvailable(GameInstance* game) const
{
    if (!game || game->getTownLevel() < requiredTownLevel) {
        return false;
    }
    for (const Research* requirement : requirements) {
        if (!isResearchedIn(game, requirement)) {
            return false;
        }
    }
    return true;
}

int Research::getState(GameInstance* game) const
{
    // A null game ends here as Locked, so the lines below may use game unchecked.
    if (!isAvailable(game)) {
        return Locked;
    }
    const ResearchHandler* handler = game->getResearchHandler();
    if (handler && handler->getCurrent() == this) {
        return InProgress;
    }
    return isResearchedIn(game, this) ? Researched : Available;
}

bool Research::isVisible(GameInstance* game) const
{
    if (nextLevel && isResearchedIn(game, this)) {
        return false;
    }
    for (const Research* requirement : requirements) {
        if (!isResearchedIn(game, requirement)) {
            return false;
        }
    }
    return true;
}

int Research::getChainLevel() const
{
    int level = 1;
    const Research* item = this;
    // Each round looks for the requirement that names the current item as its nextLevel;
    // requirements from outside the chain are passed over. From a third level the walk finds the
    // second, then the first, then nothing, and level ends at 3.
    while (level < MaxChainSteps) {
        const Research* previous = nullptr;
        for (const Research* requirement : item->requirements) {
            if (requirement && requirement->nextLevel == item) {
                previous = requirement;
                break;
            }
        }
        if (!previous) {
            break;
        }
        item = previous;
        ++level;
    }
    return level;
}

int Research::getChainLength() const
{
    // Going to the end first and counting back from there gives the same length whichever level of
    // the chain is asked.
    const Research* last = this;
    for (int steps = 0; last->nextLevel && steps < MaxChainSteps; ++steps) {
        last = last->nextLevel;
    }
    return last->getChainLevel();
}

std::string Research::getName() const
{
    return name.format();
}

std::string Research::getDescription() const
{
    std::string text;
    if (!description.getText().empty()) {
        text = description.format();
    }
    for (const auto& [modifier, factor] : modifiers) {
        const std::string line = getEffectText(modifier, factor);
        if (line.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    }
    return text;
}

std::string Research::getDurationText() const
{
    return formatSeconds(wholeSeconds(duration));
}

std::string Research::getRemainingTimeText(GameInstance* game) const
{
    const ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    // The progress is that of whatever the handler is running, so the text fits this item only
    // while it is the current one. With a duration of 3600 and a progress of 0.25 it is
    // "00:45:00"; without a handler it is the whole duration.
    const float progress = handler ? handler->getProgress() : 0.0f;
    return formatSeconds(wholeSeconds(duration * (1.0f - progress)));
}

std::string Research::getEffectSummary() const
{
    if (modifiers.empty()) {
        return {};
    }
    const float factor = modifiers.begin()->second;
    return factor >= 0.0f ? formatChangePercent(factor, true) : formatNegativeChangePercent(factor);
}

std::string Research::getEffectText(const std::string& name, float factor)
{
    const std::string key = "T_" + qvutil::toUpper(name) + "_INFO";
    if (!qvutil::Localization::hasText(key)) {
        return {};
    }
    std::string text = qvutil::Localization::getTextRef(key);
    // A look-up that hands back the key itself counts as no text, so raw keys stay out of the
    // description.
    if (text == key) {
        return {};
    }
    // A factor of 1.25 fills in "125%" for ABSOLUTE, "25%" for CHANGE and "-25%" for
    // CHANGE_NEGATIVE.
    qvutil::Localization::replacePlaceholder("ABSOLUTE", formatPercent(factor).c_str(), text);
    qvutil::Localization::replacePlaceholder("CHANGE", formatChangePercent(factor).c_str(), text);
    qvutil::Localization::replacePlaceholder("CHANGE_NEGATIVE", formatNegativeChangePercent(factor).c_str(),
                                             text);
    return text;
}

void Research::setSeen(GameInstance* game)
{
    seen = true;
    // One ticket object is shared by all items, so the sender passed here is what tells this
    // item's entry from the others.
    if (TicketCenter* tickets = game ? game->getTicketCenter() : nullptr) {
        tickets->removeTicket(this, ResearchUnlockedTicket::getTicketInfo());
    }
}

std::string makeTextKey(const std::string& text)
{
    return "T_" + qvutil::toUpper(text);
}

std::string formatPercent(float value, bool plus)
{
    std::string text;
    // The negated test also sends NaN to the minus branch, and 0 prints as "-0%".
    if (!(value > 0.0f)) {
        text = "-";
    } else if (plus) {
        text = "+";
    }
    const double percent = std::fabs(static_cast<double>(value) * 100.0);
    // std::round takes halves away from zero; a value beyond any whole number prints as it is.
    if (std::isfinite(percent) && percent < 1e15) {
        text += std::to_string(static_cast<std::int64_t>(std::round(percent)));
    } else {
        text += std::isnan(percent) ? "nan" : "inf";
    }
    return text + "%";
}

std::string formatChangePercent(float value, bool plus)
{
    return formatPercent(value - 1.0f, plus);
}

std::string formatNegativeChangePercent(float value)
{
    // Turns a reduction into a plain figure: a factor of 0.75 gives "25%", while 1.25 gives
    // "-25%".
    return formatPercent(-(value - 1.0f), false);
}

} // namespace game
