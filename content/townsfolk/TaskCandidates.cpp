/*
 * Draws one task from a weighted list and settles who owns the rest: the pick functions leave the
 * list untouched, while takeWeightedCandidate hands the winner to the caller and deletes the
 * others.
 */
#include "content/townsfolk/TaskCandidates.h"

#include "game/world/RandomSource.h"
#include "game/world/UnitTask.h"

#include <cassert>

namespace varnholt {

double drawProbability()
{
    return static_cast<double>(game::map::nextRandomUInt32()) * (1.0 / 4294967296.0);
}

std::size_t drawIndex(std::size_t n)
{
    // The divisor is the largest draw, so u can be exactly 1: with n = 4 that gives index 4, which
    // becomes 3.
    const double u = static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
    const auto index = static_cast<std::size_t>(u * static_cast<double>(n));
    return index < n ? index : n - 1;
}

TaskCandidate pickWeightedCandidate(TaskCandidates& candidates)
{
    assert(!candidates.empty());
    // A single entry uses up no random number.
    if (candidates.size() == 1) {
        return candidates.front();
    }
    return pickWeightedCandidate(candidates, game::map::nextRandomUInt32());
}

TaskCandidate pickWeightedCandidate(TaskCandidates& candidates, std::uint32_t u)
{
    assert(!candidates.empty());
    if (candidates.size() == 1) {
        return candidates.front();
    }
    float sum = 0.0f;
    for (const TaskCandidate& candidate : candidates) {
        sum += candidate.first;
    }
    // With weights 1 and 3 and u = 2^31, b starts at 2, falls to 1 and then to -2, so the second
    // entry is chosen.
    double b = static_cast<double>(u) * (1.0 / 4294967296.0) * static_cast<double>(sum);
    for (const TaskCandidate& candidate : candidates) {
        b -= static_cast<double>(candidate.first);
        if (b <= 0.0) {
            return candidate;
        }
    }
    return candidates.front();
}

game::map::UnitTask* takeWeightedCandidate(TaskCandidates& candidates)
{
    if (candidates.empty()) {
        return nullptr;
    }
    game::map::UnitTask* chosen = pickWeightedCandidate(candidates).second;
    for (const TaskCandidate& candidate : candidates) {
        // Compares pointers, so the chosen task survives even if listed twice.
        if (candidate.second != chosen) {
            delete candidate.second;
        }
    }
    candidates.clear();
    return chosen;
}

void deleteCandidates(TaskCandidates& candidates)
{
    for (const TaskCandidate& candidate : candidates) {
        delete candidate.second;
    }
    candidates.clear();
}

} // namespace varnholt
