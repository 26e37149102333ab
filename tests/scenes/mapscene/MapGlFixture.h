// The start of the GL tests that draw the map or load a game: a 1280 x 720 GL context under a
// test view of that size, the shipped resource tree behind the engine's file access, and the
// drawables' hooks and the tile frame list loader installed; the tear-down clears the tile frames,
// the sprite frames, the resources and the director and gives the resource root back. A fixture
// that adds to either step calls these around its own. Also the sprite sheets of a theme, a
// drawn frame and its picture written for a look.
#pragma once

#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
}

namespace game {
class Theme;
}

namespace mapgl {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class MapGlFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every sprite sheet of the resource tree but the tile sets, and the theme's tile sets at
    // content density (the tile sets of all themes name their frames alike).
    static void loadSheets(const game::Theme& theme);

    // Clears the window to black and draws the node's tree into it.
    void drawScene(cocos2d::Node* root);
    // The same, and the window's pixels (rows from the bottom, RGBA).
    std::vector<std::uint8_t> draw(cocos2d::Node* root);
    // Writes the pixels, or the window's, as a PNG file of that name and prints its path.
    void writeScreenshot(const std::vector<std::uint8_t>& rows, const std::string& name) const;
    void writeScreenshot(const std::string& name) const;

    vhtest::GlTestContext context{kWidth, kHeight};
    std::string resourceRoot;
};

} // namespace mapgl
