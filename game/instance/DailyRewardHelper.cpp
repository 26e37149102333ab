/*
 * Turns clock ticks into a local day number and stores it once in the profile. The first
 * getInstance call does the recording before it makes the helper, and later calls return the same
 * object without touching the profile.
 */
#include "game/instance/DailyRewardHelper.h"

#include "game/instance/ProfileProperties.h"

#include <chrono>
#include <ctime>

namespace varnholt {

namespace {

constexpr std::int64_t TicksPerSecond = 10000000;
constexpr std::int64_t SecondsPerDay = 86400;

} // namespace

std::shared_ptr<DailyRewardHelper> DailyRewardHelper::getInstance()
{
    static const std::shared_ptr<DailyRewardHelper> instance = [] {
        recordFirstDay(game::getProfileProperties(), getCurrentTicks());
        return std::make_shared<DailyRewardHelper>();
    }();
    return instance;
}

bool DailyRewardHelper::recordFirstDay(glimmerix::Properties& profile, std::int64_t ticks)
{
    if (profile.get<int>("dailyreward.lastDay", NoDay) != NoDay) {
        return false;
    }
    // The day and level are written together, after the check that keeps an already recorded day.
    profile.set("dailyreward.lastDay", static_cast<int>(getDayIndex(ticks)));
    profile.set("dailyreward.lastLevel", 0);
    return true;
}

std::int64_t DailyRewardHelper::getDayIndex(std::int64_t ticks)
{
    const std::int64_t seconds = ticks / TicksPerSecond;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    std::int64_t sinceMidnight = 0;
    // A time the calendar cannot show counts from midnight.
    if (localtime_r(&time, &local)) {
        sinceMidnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    }
    // At UTC+2, 01:00 on 11 January 1970 is t = 860400 and s = 3600, so 856800 / 86400 truncates
    // to 9.
    return (seconds - sinceMidnight) / SecondsPerDay;
}

std::int64_t DailyRewardHelper::getCurrentTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace varnholt
