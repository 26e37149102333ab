// Where a region's pixels draw nothing and where they draw one colour, as a bilinear sample sees
// them: the skeleton renderer leaves out the first and fills the second untextured, so a strip
// that reaches one texel too far shows as a seam in the picture.
#include "framework/skeleton/RegionCoverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t Clear = 0x00000000u;
constexpr uint32_t Green = 0xff20a040u;
constexpr uint32_t Brown = 0xff204060u;

// A page of `width` x `height` texels, all `fill`, rows top first.
struct Page {
    int width;
    int height;
    std::vector<unsigned char> bytes;

    Page(int w, int h, uint32_t fill) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                set(x, y, fill);
            }
        }
    }
    void set(int x, int y, uint32_t colour)
    {
        unsigned char* texel = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        for (int i = 0; i < 4; ++i) {
            texel[i] = static_cast<unsigned char>(colour >> (8 * i));
        }
    }
    // Rows [y0, y1) of columns [x0, x1).
    void fill(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                set(x, y, colour);
            }
        }
    }
    spine::RegionCoverage measure(int x, int y, int w, int h, int strip) const
    {
        return spine::measureRegion(bytes.data(), width, height, x, y, w, h, strip);
    }
};

TEST(RegionCoverageTest, AHillLeavesOutTheSkyAboveItAndFillsItsBodyUntextured)
{
    // A 16 x 12 region at (2, 2) of a clear page: clear above row 4, green from row 4 down.
    Page page(20, 16, Clear);
    page.fill(2, 6, 18, 14, Green);
    const spine::RegionCoverage coverage = page.measure(2, 2, 16, 12, 8);
    ASSERT_EQ(coverage.strips.size(), 2u);
    EXPECT_EQ(coverage.opaqueTop, 4);
    for (const spine::RegionCoverage::Strip& strip : coverage.strips) {
        // Pixels of row 3 sample row 4: drawn.
        EXPECT_EQ(strip.top, 3);
        // Rows 5 to 10 sample green alone; row 11 samples the clear row below the region.
        EXPECT_EQ(strip.solidTop, 5);
        EXPECT_EQ(strip.solidBottom, 11);
        EXPECT_EQ(strip.colour, Green);
    }
    // The region's outer columns sample the clear page beside it.
    EXPECT_EQ(coverage.strips[0].solidX0, 1);
    EXPECT_EQ(coverage.strips[0].solidX1, 8);
    EXPECT_EQ(coverage.strips[1].solidX0, 8);
    EXPECT_EQ(coverage.strips[1].solidX1, 15);
}

TEST(RegionCoverageTest, WhatTheSamplesSeeDecidesEachStrip)
{
    struct Case {
        const char* name;
        int stripX0;     // a texel the case changes, in region columns
        int row;         // and its row
        uint32_t colour; // to this
        int strip;       // the strip to check
        int top;         // expected
        bool solid;      // a flat part at all
        int solidTop;    // expected when solid
    };
    // Base: 16 x 8 region at (0, 0) of a 16 x 8 page, clear rows 0-1, green rows 2-7; strips of 8.
    const Case cases[] = {
        {"a speck in the sky of the first strip lowers nothing but its top", 3, 0, Green, 0, 0, true, 3},
        {"a speck one column past the first strip's edge is sampled by it", 8, 0, Green, 0, 0, true, 3},
        {"a speck two columns past it is not", 9, 0, Green, 0, 1, true, 3},
        {"a brown texel in the body ends the flat part below it", 4, 4, Brown, 0, 1, true, 6},
        {"a brown texel beside the strip ends it as well", 8, 4, Brown, 0, 1, true, 6},
        {"a brown bottom row leaves no flat part", 4, 7, Brown, 0, 1, false, 0},
        {"a see-through bottom corner leaves none either", 0, 7, 0x80102030u, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(16, 8, Clear);
        page.fill(0, 2, 16, 8, Green);
        page.set(c.stripX0, c.row, c.colour);
        const spine::RegionCoverage coverage = page.measure(0, 0, 16, 8, 8);
        ASSERT_EQ(coverage.strips.size(), 2u);
        const spine::RegionCoverage::Strip& strip = coverage.strips[size_t(c.strip)];
        EXPECT_EQ(strip.top, c.top);
        EXPECT_EQ(strip.hasSolid(), c.solid);
        if (c.solid && strip.hasSolid()) {
            EXPECT_EQ(strip.solidTop, c.solidTop);
            EXPECT_EQ(strip.solidBottom, 7);
            EXPECT_EQ(strip.colour, Green);
        }
    }
}

TEST(RegionCoverageTest, ARegionOutsideItsPageOrWithoutSizeIsNotMeasured)
{
    const Page page(8, 8, Green);
    EXPECT_TRUE(page.measure(4, 0, 8, 8, 4).strips.empty());
    EXPECT_TRUE(page.measure(0, -1, 8, 8, 4).strips.empty());
    EXPECT_TRUE(page.measure(0, 0, 0, 8, 4).strips.empty());
    EXPECT_TRUE(page.measure(0, 0, 8, 8, 0).strips.empty());
    const spine::RegionCoverage whole = page.measure(0, 0, 8, 8, 3);
    ASSERT_EQ(whole.strips.size(), 3u);
    EXPECT_EQ(whole.strips.back().x1, 8);
    EXPECT_EQ(whole.opaqueTop, 0);
}

} // namespace
