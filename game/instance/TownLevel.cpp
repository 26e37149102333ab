/*
 * Builds the table of level records once, on first use, and finds a record in it by its level
 * number.
 */
#include "game/instance/TownLevel.h"

namespace game {

const std::vector<TownLevel>& getTownLevelTable()
{
    // The steps mostly grow by 450; the steps into levels 11 and 26 are smaller.
    static const std::vector<TownLevel> table = [] {
        const std::uint64_t experience[40] = {0,      200,    650,    1550,   2900,   4700,   6950,   9650,
                                              12800,  16400,  19550,  23150,  27200,  31700,  36650,  42050,
                                              47900,  54200,  60950,  68150,  75800,  83900,  92450,  101450,
                                              110900, 119900, 129350, 139250, 149600, 160400, 171650, 183350,
                                              195500, 208100, 221150, 234650, 248600, 263000, 277850, 293150};
        std::vector<TownLevel> levels;
        // The index counts from 0 and the level from 1: experience[2], 650, belongs to level 3.
        for (std::uint16_t i = 0; i < 40; ++i) {
            levels.push_back(
                {static_cast<std::uint16_t>(i + 1), "notification_quest_solved.png", "", experience[i]});
        }
        return levels;
    }();
    return table;
}

const TownLevel* findTownLevel(std::uint16_t level)
{
    // The result points into the static table, so the caller must not free it. Level 0 or 41
    // matches no record and gives null.
    for (const TownLevel& record : getTownLevelTable()) {
        if (record.level == level) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace game
