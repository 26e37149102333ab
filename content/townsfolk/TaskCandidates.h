// The task choice shared by the controllers of townsfolk, pets, wild animals and bandits: a list
// of weighted candidate tasks and the draw that picks one in proportion to its weight.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace game::map {
class UnitTask;
}

namespace varnholt {

// (weight, task) pairs in gathering order. Whoever holds the list owns every task in it.
using TaskCandidate = std::pair<float, game::map::UnitTask*>;
using TaskCandidates = std::vector<TaskCandidate>;

// The chosen entry; the list must not be empty. One entry is always chosen; with more, b = r x
// the sum of the weights (r a fresh draw of the shared generator in [0, 1)), and the first entry
// after whose weight is taken off b is at most 0; the first entry when float error runs the walk
// off the end. The list keeps every task: the caller deletes the ones it does not take.
TaskCandidate pickWeightedCandidate(TaskCandidates& candidates);
// The same draw with a given 32-bit value u (r = u x 2^-32, in double precision).
TaskCandidate pickWeightedCandidate(TaskCandidates& candidates, std::uint32_t u);

// Takes the drawn task and deletes every other task of the list, which is left empty. Null for
// an empty list.
game::map::UnitTask* takeWeightedCandidate(TaskCandidates& candidates);
// Deletes every task of the list and empties it.
void deleteCandidates(TaskCandidates& candidates);

// A fresh draw of the shared generator as a probability in [0, 1): u x 2^-32 in double precision
// (a float would round the largest draws up to 1.0).
double drawProbability();
// A uniform index below n (n > 0): trunc (n x u / 4294967295), kept below n for the largest draw.
std::size_t drawIndex(std::size_t n);

} // namespace varnholt
