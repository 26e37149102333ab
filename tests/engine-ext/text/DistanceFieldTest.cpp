#include "engine-ext/text/DistanceField.h"

#include "platform/glyphs/GlyphRasteriser.h"

#include <gtest/gtest.h>

#include <vector>

using cocos2d::DistanceField;

namespace {

std::vector<uint8_t> disc(int w, int h, float radius)
{
    std::vector<uint8_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = x - w * 0.5f;
            const float dy = y - h * 0.5f;
            pixels[size_t(y) * w + x] = dx * dx + dy * dy <= radius * radius ? 192 : 40;
        }
    }
    return pixels;
}

} // namespace

TEST(DistanceField, EncodesTheSpreadOntoBytes)
{
    EXPECT_EQ(DistanceField::encode(40.0f), 255);
    EXPECT_EQ(DistanceField::encode(100.0f), 255);
    EXPECT_EQ(DistanceField::encode(-40.0f), 0);
    EXPECT_EQ(DistanceField::encode(0.0f), 127);
    EXPECT_GT(DistanceField::encode(1.0f), 127); // inside lies above 127
    EXPECT_EQ(DistanceField::fieldSize(10), 18); // (10 + 64) / 4
}

TEST(DistanceField, FastFieldEqualsTheWindowSearch)
{
    struct Shape {
        std::vector<uint8_t> pixels;
        int width;
        int height;
    };
    std::vector<Shape> shapes;
    shapes.push_back({disc(50, 70, 20.0f), 50, 70});
    shapes.push_back({std::vector<uint8_t>(30 * 20, 192), 30, 20}); // inside up to the border
    shapes.push_back({std::vector<uint8_t>(9 * 9, 127), 9, 9});     // 127 is outside
    shapes.push_back({disc(120, 12, 200.0f), 120, 12});             // wider than the spread
    for (uint32_t code : {uint32_t('g'), uint32_t('W'), uint32_t('@')}) {
        qvplatform::GlyphBitmapInfo info;
        const uint8_t* bitmap = qvplatform::renderGlyphBitmap(code, &info);
        ASSERT_NE(bitmap, nullptr);
        shapes.push_back(
            {std::vector<uint8_t>(bitmap, bitmap + info.width * info.height), info.width, info.height});
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        const DistanceField fast = DistanceField::build(s.pixels.data(), s.width, s.height);
        const DistanceField reference = DistanceField::buildReference(s.pixels.data(), s.width, s.height);
        ASSERT_EQ(fast.width, DistanceField::fieldSize(s.width));
        ASSERT_EQ(fast.height, DistanceField::fieldSize(s.height));
        EXPECT_EQ(fast.pixels, reference.pixels) << "shape " << i;
    }
}

TEST(DistanceField, SignedDistanceOfAPoint)
{
    const std::vector<uint8_t> square(20 * 20, 192);
    // The centre is 10 pixels from the nearest pixel outside... but only bitmap pixels count,
    // and every one of them is inside: the distance is the full spread.
    EXPECT_FLOAT_EQ(DistanceField::signedDistance(square.data(), 20, 20, 10, 10), 40.0f);
    // A point left of the bitmap: 5 pixels to the nearest inside pixel.
    EXPECT_FLOAT_EQ(DistanceField::signedDistance(square.data(), 20, 20, -5, 10), -5.0f);
    EXPECT_FLOAT_EQ(DistanceField::signedDistance(square.data(), 20, 20, -3, -4), -5.0f);
    EXPECT_FLOAT_EQ(DistanceField::signedDistance(square.data(), 20, 20, -60, 10), -40.0f);
}
