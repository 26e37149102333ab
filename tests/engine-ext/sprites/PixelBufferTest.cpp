/*
 * Follows a pixel buffer through its life: created, mapped and filled, used as the source of a
 * texture upload, then destroyed. Buffer and client image hold different colours, so the drawn
 * sprite reveals which of them the upload read.
 */
#include "engine-ext/sprites/CCPixelBuffer.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <GL/glew.h>

#include <cstring>
#include <vector>

using namespace cocos2d;
using rendertest::near;

namespace {

class PixelBufferTest : public sheettest::EngineFixture {};

// Returns the name of the buffer bound for pixel uploads; 0 means that OpenGL reads them from
// client memory.
GLint boundUnpackBuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    return bound;
}

} // namespace

TEST_F(PixelBufferTest, TextureUploadReadsTheMappedBuffer)
{
    const int size = 8 * 8 * 4;
    auto* buffer = new CCPixelBuffer(size);
    ASSERT_NE(buffer->buffer, 0u);
    EXPECT_EQ(boundUnpackBuffer(), 0);

    // The loading scenes' sequence: bind, map write-only, unbind, then fill the memory.
    buffer->bind();
    ASSERT_TRUE(buffer->mapWriteOnly());
    buffer->unbind();
    ASSERT_NE(buffer->data, nullptr);
    std::vector<unsigned char> blue(size);
    for (int i = 0; i < size; i += 4) {
        // Bytes 2 and 3 of an RGBA pixel are blue and alpha, which makes the pixel opaque blue.
        blue[size_t(i) + 2] = 255;
        blue[size_t(i) + 3] = 255;
    }
    std::memcpy(buffer->data, blue.data(), blue.size());

    // The image in client memory is red; the texture must show what the buffer holds.
    std::vector<unsigned char> red(size);
    for (int i = 0; i < size; i += 4) {
        red[size_t(i)] = 255;
        red[size_t(i) + 3] = 255;
    }
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(red.data(), ssize_t(red.size()), 8, 8, 8, false));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "buffered", buffer);
    image->release();
    ASSERT_NE(texture, nullptr);
    // After the upload the buffer must be mapped again, with a valid pointer and no binding left
    // over.
    EXPECT_TRUE(buffer->mapped);
    EXPECT_NE(buffer->data, nullptr);
    EXPECT_EQ(boundUnpackBuffer(), 0);

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after upload";
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 10);
    drawNode(sprite);
    EXPECT_TRUE(near(at(12, 12), Color4B(0, 0, 255, 255)));

    // Destroyed while bound: unmapped and unbound before deletion.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The error queue was drained just before, so an error found below comes from the release.
    buffer->release();
    EXPECT_EQ(boundUnpackBuffer(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
