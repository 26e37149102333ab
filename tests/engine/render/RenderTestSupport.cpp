/*
 * Gives each rendering test a fresh GL context, view and in-memory file delegate, and offers
 * helpers to draw a node and read pixels back. SetUp installs the view and delegate in the
 * engine's global objects, and TearDown takes them out again while the context still exists. Test
 * images are built as Pixels, encoded to PNG and decoded by the engine into its texture cache.
 */
#include "tests/engine/render/RenderTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <GL/glew.h>

#include <cstdlib>

namespace rendertest {

bool MemoryFiles::readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    // Counts failed lookups too; on a miss `out` is left as it was.
    ++reads;
    auto it = files.find(path);
    if (it == files.end()) {
        return false;
    }
    out = it->second;
    return true;
}

Pixels::Pixels(int w, int h, cocos2d::Color4B fill) : width(w), height(h), rgba(size_t(w) * h * 4)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            set(x, y, fill);
        }
    }
}

void Pixels::set(int x, int y, cocos2d::Color4B color)
{
    // Four bytes per pixel, row by row: in an image 20 wide, (10, 1) starts at (20 + 10) * 4 =
    // 120. There is no range check, so x and y must lie inside the image.
    unsigned char* p = rgba.data() + (size_t(y) * width + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::vector<unsigned char> Pixels::png() const
{
    auto* image = new cocos2d::Image();
    std::vector<unsigned char> bytes;
    // If the raw data is rejected, the returned vector stays empty.
    if (image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8, false)) {
        image->encodePNG(bytes, false);
    }
    image->release();
    return bytes;
}

cocos2d::Color4B colorAt(const vhtest::GlTestContext& context, int x, int y)
{
    // The pixel is packed with red in the top byte and alpha in the lowest: 0xFF0000FF becomes
    // (255, 0, 0, 255).
    const uint32_t p = context.pixel(x, y);
    return cocos2d::Color4B(uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

::testing::AssertionResult near(cocos2d::Color4B actual, cocos2d::Color4B expected, int tolerance)
{
    // The channels are widened to int, so 0 against 255 gives a difference of 255 instead of
    // wrapping round.
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

TestView::TestView(float width, float height)
{
    setFrameSize(width, height);
    setDesignResolutionSize(width, height, cocos2d::ResolutionPolicy::EXACT_FIT);
}

void TestView::pollEvents()
{
    // The log is optional; a test that checks frame order points it at its own list.
    if (log) {
        log->push_back("poll");
    }
}

void RenderFixture::SetUp()
{
    ASSERT_TRUE(context.ok());
    // The cached GL state describes the previous test's context and would make the engine skip
    // calls this new one needs.
    cocos2d::GL::invalidateStateCache();
    view = new TestView(float(kSize), float(kSize));
    director()->setOpenGLView(view);
    // Drops the reference from `new`. From here `view` is usable only as long as the director
    // keeps it.
    view->release();
    files = std::make_shared<MemoryFiles>();
    cocos2d::FileDelegate::setInstance(files);
}

void RenderFixture::TearDown()
{
    // Objects a test autoreleased must go while this test's GL context is current: released in
    // the next test's context, a texture would delete that context's texture of the same name.
    drainPool();
    cocos2d::Director::destroyInstance();
    // Empties the pool again in case destroying the director put objects into it.
    drainPool();
    cocos2d::FileDelegate::setInstance(nullptr);
}

void RenderFixture::drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

cocos2d::Director* RenderFixture::director() const
{
    return cocos2d::Director::getInstance();
}

cocos2d::Renderer* RenderFixture::renderer() const
{
    return director()->getRenderer();
}

void RenderFixture::drawNode(cocos2d::Node* node, cocos2d::Color4F clear)
{
    renderer()->setClearColor(clear);
    renderer()->clear();
    // The pool is not drained here, so a test can change an autoreleased node and draw it again.
    node->visit(renderer(), cocos2d::Mat4::IDENTITY, 0);
    renderer()->render();
    // Waits for the GPU, so that pixels read next belong to this drawing.
    glFinish();
}

cocos2d::Texture2D* RenderFixture::texture(const Pixels& pixels, const std::string& key)
{
    const auto bytes = pixels.png();
    auto* image = new cocos2d::Image();
    cocos2d::Texture2D* result = nullptr;
    // The result stays null if the PNG bytes cannot be decoded.
    if (image->initWithImageData(bytes.data(), ssize_t(bytes.size()))) {
        result = director()->getTextureCache()->addImage(image, key);
    }
    image->release();
    return result;
}

} // namespace rendertest
