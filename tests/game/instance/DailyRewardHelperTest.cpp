/*
 * Checks how tick counts map to calendar days in the local time zone, and when a profile gets its
 * first day and level written. The day tests build an instant with utc, turn it into ticks and
 * pass it to DailyRewardHelper while a TimeZone object holds the wanted zone. TZ belongs to the
 * whole process, so the zone has to be set before the call and put back afterwards.
 */
#include "game/instance/DailyRewardHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using varnholt::DailyRewardHelper;

// A fixed time zone for one test (POSIX rules without summer time; "JST-9" lies east of UTC).
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // runs. m_had keeps an unset variable apart from one set to empty text.
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        setenv("TZ", zone, 1);
        // tzset makes the C library take over the changed variable.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// 2024-03-10 00:00:00 UTC is day 19792.
constexpr std::int64_t March10 = 19792LL * 86400;

// One second holds ten million ticks, counted from 1970, so earlier instants are negative.
std::int64_t ticks(std::int64_t utcSeconds)
{
    return utcSeconds * 10000000;
}

// utc(1, 5, 0, 0) is 1710115200 + 18000 = 1710133200. The LL factor keeps the day product in 64
// bits.
std::int64_t utc(int dayOffset, int hour, int minute, int second)
{
    return March10 + dayOffset * 86400LL + hour * 3600 + minute * 60 + second;
}

TEST(DailyRewardDay, LocalMidnightStartsTheNextIndex)
{
    // The expected index is the UTC day that contains local midnight. For JST-9, 15:30 UTC on
    // 03-10 is 00:30 on 03-11; that local day began at 15:00 UTC on 03-10, hence 19792 and not
    // 19793.
    const struct {
        const char* zone;
        std::int64_t utcSeconds;
        std::int64_t day;
        const char* local;
    } cases[] = {
        {"UTC0", utc(0, 23, 59, 59), 19792, "03-10 23:59:59"},
        {"UTC0", utc(1, 0, 0, 0), 19793, "03-11 00:00:00"},
        // Five hours west: one local day spans two UTC dates.
        {"EST5", utc(0, 6, 0, 0), 19792, "03-10 01:00"},
        {"EST5", utc(1, 4, 59, 59), 19792, "03-10 23:59:59, UTC already 03-11"},
        {"EST5", utc(1, 5, 0, 0), 19793, "03-11 00:00:00"},
        // Nine hours east: the day starts while the UTC date is still the previous one.
        {"JST-9", utc(0, 14, 59, 59), 19791, "03-10 23:59:59"},
        {"JST-9", utc(0, 15, 30, 0), 19792, "03-11 00:30, UTC still 03-10"},
        {"JST-9", utc(1, 3, 0, 0), 19792, "03-11 12:00"},
        // Before 1970 the divisions stay signed.
        {"UTC0", -1, -1, "1969-12-31 23:59:59"},
        {"UTC0", -86401, -2, "1969-12-30 23:59:59"},
    };
    for (const auto& row : cases) {
        TimeZone zone(row.zone);
        EXPECT_EQ(DailyRewardHelper::getDayIndex(ticks(row.utcSeconds)), row.day)
            << row.zone << " " << row.local;
    }
    TimeZone zone("UTC0");
    EXPECT_EQ(DailyRewardHelper::getDayIndex(ticks(utc(0, 12, 0, 0)) + 9999999), 19792)
        << "ticks below a second";
}

TEST(DailyRewardDay, OnlyAProfileWithoutADayRecordsOne)
{
    TimeZone zone("UTC0");
    glimmerix::Properties profile;
    EXPECT_TRUE(DailyRewardHelper::recordFirstDay(profile, ticks(utc(0, 8, 0, 0))));
    EXPECT_EQ(profile.getString("dailyreward.lastDay"), "19792");
    EXPECT_EQ(profile.getString("dailyreward.lastLevel"), "0");

    // Three days later the stored day still wins.
    EXPECT_FALSE(DailyRewardHelper::recordFirstDay(profile, ticks(utc(3, 8, 0, 0))));
    EXPECT_EQ(profile.getString("dailyreward.lastDay"), "19792");

    // Zero and a negative number such as -2 count as recorded days too.
    for (const char* stored : {"0", "-2", "42"}) {
        glimmerix::Properties other;
        other.set<std::string>("dailyreward.lastDay", stored);
        other.set("dailyreward.lastLevel", 3);
        EXPECT_FALSE(DailyRewardHelper::recordFirstDay(other, ticks(utc(0, 8, 0, 0)))) << stored;
        EXPECT_EQ(other.getString("dailyreward.lastDay"), stored);
        EXPECT_EQ(other.getString("dailyreward.lastLevel"), "3");
    }
    // A stored -1 means the same as no entry.
    glimmerix::Properties unset;
    unset.set("dailyreward.lastDay", -1);
    EXPECT_TRUE(DailyRewardHelper::recordFirstDay(unset, ticks(utc(1, 8, 0, 0))));
    EXPECT_EQ(unset.getString("dailyreward.lastDay"), "19793");
}

TEST(DailyRewardDay, CurrentTicksFollowTheSystemClock)
{
    // Read before the helper's clock, so it is a lower bound; five seconds allow for a slow run.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = DailyRewardHelper::getCurrentTicks() / 10000000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

} // namespace
