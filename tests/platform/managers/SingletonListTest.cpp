/*
 * Checks the process-wide list of singletons: it grows as instances are created, and releasing it
 * drops one reference each, newest first. Destructors log to a global list, which shows the order
 * and the moment of deletion.
 */
#include "platform/managers/CCSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_deleted;

// Each N is a separate type and so has its own instance.
template <int N> class Numbered : public qvutil::CCSingleton<Numbered<N>>, public cocos2d::Ref {
public:
    ~Numbered() override { g_deleted.push_back("S" + std::to_string(N)); }
};

TEST(SingletonListTest, ReleasesInReverseOrderOfCreationOnce)
{
    // Clears singletons left by earlier tests, which would otherwise add to the count.
    qvutil::releaseSingletons();
    g_deleted.clear();
    // Created as 2, 1, 3 so that the expected 3, 1, 2 matches neither ascending nor descending
    // numbers.
    Numbered<2>::getInstance();
    Numbered<1>::getInstance();
    Numbered<3>::getInstance();
    EXPECT_EQ(Numbered<1>::getInstance(), Numbered<1>::peekInstance());
    EXPECT_EQ(qvutil::getSingletonCount(), 3u);

    qvutil::releaseSingletons();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"S3", "S1", "S2"}));
    EXPECT_EQ(qvutil::getSingletonCount(), 0u);
    EXPECT_EQ(Numbered<1>::peekInstance(), nullptr);

    qvutil::releaseSingletons();
    EXPECT_EQ(g_deleted.size(), 3u);
}

TEST(SingletonListTest, AnExtraReferenceKeepsASingletonAliveAfterRelease)
{
    qvutil::releaseSingletons();
    g_deleted.clear();
    Numbered<4>* kept = Numbered<4>::getInstance();
    kept->retain();
    qvutil::releaseSingletons();
    EXPECT_TRUE(g_deleted.empty());
    kept->release();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"S4"}));
}

TEST(SingletonListTest, DestroyInstanceRemovesOnlyThatEntry)
{
    qvutil::releaseSingletons();
    g_deleted.clear();
    Numbered<5>::getInstance();
    Numbered<6>::getInstance();
    Numbered<5>::destroyInstance();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"S5"}));
    EXPECT_EQ(Numbered<5>::peekInstance(), nullptr);
    // Destroying again is harmless: S5 is logged once, and S6 stays until the general release.
    Numbered<5>::destroyInstance();
    qvutil::releaseSingletons();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"S5", "S6"}));
}

} // namespace
