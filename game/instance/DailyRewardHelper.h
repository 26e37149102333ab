// The daily-reward bookkeeping: the first time the application goes to the background in a
// process, the player's profile records the local calendar day ("dailyreward.lastDay", with
// "dailyreward.lastLevel" 0) unless it holds a day already. Nothing grants a reward from these
// values. Main thread only.
#pragma once

#include "framework/core/Properties.h"

#include <cstdint>
#include <memory>

namespace varnholt {

class DailyRewardHelper {
public:
    // The profile value of "dailyreward.lastDay" when no day is recorded.
    static constexpr int NoDay = -1;

    // The helper, made on the first call, which records today when the profile has no day.
    static std::shared_ptr<DailyRewardHelper> getInstance();

    // The local day index of a time given as 100-nanosecond ticks since 1970-01-01 00:00 UTC:
    // (t - s) / 86400 with t the whole seconds and s the seconds since local midnight, both
    // divisions signed.
    static std::int64_t getDayIndex(std::int64_t ticks);
    // Now, in 100-nanosecond ticks since 1970-01-01 00:00 UTC.
    static std::int64_t getCurrentTicks();
    // What the first getInstance does with the profile at that time: records the day of the
    // ticks and level 0 when no day is recorded. True when it recorded.
    static bool recordFirstDay(glimmerix::Properties& profile, std::int64_t ticks);
};

} // namespace varnholt
