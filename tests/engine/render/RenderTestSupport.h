// Shared fixture for the rendering tests: a hidden GL window, an in-memory file delegate, and
// helpers that build small PNG images in memory.
#pragma once

#include "engine/base/Types.h"
#include "engine/textures/FileDelegate.h"
#include "engine/view/GLView.h"
#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class Director;
class Node;
class Renderer;
class Texture2D;
} // namespace cocos2d

namespace rendertest {

// Files held in memory, read through the engine's file delegate.
class MemoryFiles : public cocos2d::FileDelegate {
public:
    bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) override;
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    std::string getNativePathForWriting(const std::string& path) override { return nativeRoot + "/" + path; }

    std::map<std::string, std::vector<unsigned char>> files;
    std::string nativeRoot;
    int reads = 0;
};

// RGBA pixels, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    Pixels(int w, int h, cocos2d::Color4B fill);
    void set(int x, int y, cocos2d::Color4B color);
    // PNG bytes of these pixels, with alpha.
    std::vector<unsigned char> png() const;
};

cocos2d::Color4B colorAt(const vhtest::GlTestContext& context, int x, int y);

// Channel-wise comparison with a tolerance, printing both colours on failure.
::testing::AssertionResult near(cocos2d::Color4B actual, cocos2d::Color4B expected, int tolerance = 2);

// A view over the test window: nothing to poll or swap, the frame is the window.
class TestView : public cocos2d::GLView {
public:
    TestView(float width, float height);
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override;

    std::vector<std::string>* log = nullptr;
};

// A window of kSize x kSize pixels whose design size is the same, so points are pixels; the
// director draws into it and every engine file goes through `files`.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 256;

    void SetUp() override;
    void TearDown() override;
    static void drainPool();

    cocos2d::Director* director() const;
    cocos2d::Renderer* renderer() const;
    // Clears to `clear`, visits `node` as a root and renders.
    void drawNode(cocos2d::Node* node, cocos2d::Color4F clear = cocos2d::Color4F(0, 0, 0, 1));
    cocos2d::Color4B at(int x, int y) const { return colorAt(context, x, y); }
    // A texture of the director's cache, made from `pixels` under `key`.
    cocos2d::Texture2D* texture(const Pixels& pixels, const std::string& key);

    vhtest::GlTestContext context{kSize, kSize};
    std::shared_ptr<MemoryFiles> files;
    TestView* view = nullptr;
};

} // namespace rendertest
