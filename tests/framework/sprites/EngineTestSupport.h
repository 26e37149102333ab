// Fixture for the image tests of the framework and its engine additions: a hidden GL window
// with the director drawing into it, the engine reading files through the platform's file
// layer, and a scratch resource root for files a test writes itself.
#pragma once

#include "engine/base/Types.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cocos2d {
class Node;
class Texture2D;
} // namespace cocos2d

namespace sheettest {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 256;

    void SetUp() override;
    void TearDown() override;

    // Makes the scratch folder the resource root (the generated resources are then out of reach
    // until the test ends).
    void useScratchResources();
    void writeText(const std::string& relPath, const std::string& text);
    void writePng(const std::string& relPath, const rendertest::Pixels& pixels);
    // Clears to black (or `clear`), visits `node` as a root and renders.
    void drawNode(cocos2d::Node* node, cocos2d::Color4F clear = cocos2d::Color4F(0, 0, 0, 1));
    cocos2d::Color4B at(int x, int y) const { return rendertest::colorAt(context, x, y); }

    vhtest::GlTestContext context{kSize, kSize};
    vhtest::TempDir scratch;
    std::string resourceRoot;
};

} // namespace sheettest
