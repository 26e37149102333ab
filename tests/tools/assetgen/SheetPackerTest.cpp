// The sheet packer: frames go onto shelves tallest first, short ones filling the room tall ones
// leave, each inside the sheet and apart from its neighbours by the gap, in the order given; the
// sheet is as high as they need (a multiple of four); a frame wider than the sheet fails.
#include "tools/assetgen/SheetPacker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Sizes = std::vector<std::pair<int, int>>;

struct PackCase {
    const char* what;
    Sizes sizes;
    int width;
    int gap;
    int height;
};

TEST(SheetPacker, PacksShelvesTallestFirstAndKeepsFramesApart)
{
    const PackCase cases[] = {
        // In the given order each short frame would open a row of its tall neighbour's height.
        {"alternating heights", {{10, 20}, {10, 5}, {10, 20}, {10, 5}}, 21, 1, 28},
        {"one frame", {{7, 9}}, 16, 1, 12},
        {"a wider gap", {{8, 8}, {8, 8}, {8, 8}}, 18, 2, 20},
        {"nothing", {}, 16, 1, 4},
    };
    for (const PackCase& c : cases) {
        int height = 0;
        const std::vector<assetgen::SheetPlace> places =
            assetgen::packSheet(c.sizes, c.width, c.gap, &height);
        ASSERT_EQ(places.size(), c.sizes.size()) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto [w, h] = c.sizes[i];
            EXPECT_GE(places[i].x, 0) << c.what;
            EXPECT_LE(places[i].x + w, c.width) << c.what;
            EXPECT_LE(places[i].y + h, height) << c.what;
            for (std::size_t j = 0; j < i; ++j) {
                const auto [ow, oh] = c.sizes[j];
                const bool apart =
                    places[i].x + w + c.gap <= places[j].x || places[j].x + ow + c.gap <= places[i].x ||
                    places[i].y + h + c.gap <= places[j].y || places[j].y + oh + c.gap <= places[i].y;
                EXPECT_TRUE(apart) << c.what << ": frames " << j << " and " << i;
            }
        }
    }
}

TEST(SheetPacker, AFrameWiderThanTheSheetFails)
{
    int height = 0;
    EXPECT_TRUE(assetgen::packSheet({{8, 8}, {40, 8}}, 32, 1, &height).empty());
}

} // namespace
