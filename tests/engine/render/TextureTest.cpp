/*
 * Checks the path from encoded picture to GL texture: PNG and JPEG decoding and its refusals,
 * upload in several pixel formats, caching by key, and the quad atlas. Pixels or noisyJpeg
 * supplies most of the bytes, an Image decodes them, a Texture2D or TextureCache uploads the
 * result, and textureBytes() reads it back for comparison. Tests that upload textures first assert
 * that the fixture's context is up. The file delegate, the PNG premultiply switch and the default
 * alpha format are process-wide, so a test that changes one sets it back for those that follow.
 */
#include "engine/textures/Configuration.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <GL/glew.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace cocos2d;
using rendertest::Pixels;

namespace {

// A pixel-unpack buffer kept mapped between uploads, as the loading scenes keep theirs.
class TestPixelBuffer : public PixelUnpackSource {
public:
    // Leaves the buffer mapped, with `data` ready for the caller to fill, and unbound, since GL
    // would take the pointer of an ordinary upload as an offset into a bound unpack buffer. A
    // current GL context is needed here and in the destructor.
    explicit TestPixelBuffer(size_t size) : _size(size)
    {
        glGenBuffers(1, &_buffer);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, _buffer);
        glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
        data = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    ~TestPixelBuffer() override
    {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, _buffer);
        if (data) {
            glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        }
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glDeleteBuffers(1, &_buffer);
    }
    // Called around an upload, before GL is given the pixels. The buffer has to be unmapped, as GL
    // may not read from it while it is mapped, and it stays bound so that the upload takes its
    // bytes from it. The old `data` pointer is invalid from here on.
    bool beginUpload() override
    {
        ++uploads;
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, _buffer);
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        data = nullptr;
        return true;
    }
    // Relies on the buffer still being bound by beginUpload, because glMapBuffer maps whatever is
    // bound. The new mapping may sit at another address, so `data` must be read afresh after each
    // upload.
    void endUpload() override
    {
        data = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    size_t getUploadCapacity() const override { return _size; }

    void* data = nullptr;
    int uploads = 0;

private:
    GLuint _buffer = 0;
    size_t _size;
};

std::vector<unsigned char> textureBytes(Texture2D* texture)
{
    // Four bytes per pixel whatever the texture's own format, since GL converts to RGBA on the way
    // out.
    std::vector<unsigned char> out(size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Returns null when the bytes are refused. The image belongs to the autorelease pool either way,
// so callers do not release it.
Image* decode(const std::vector<unsigned char>& bytes)
{
    auto* image = new Image();
    image->autorelease();
    return image->initWithImageData(bytes.data(), ssize_t(bytes.size())) ? image : nullptr;
}

class TextureTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of the test body, so textures and buffers held there
    // are destroyed while the context still exists.
    vhtest::GlTestContext context{64, 64};
};

} // namespace

TEST_F(TextureTest, PngDecodesPremultipliedUnlessSwitchedOff)
{
    ASSERT_TRUE(context.ok());
    Pixels pixels(2, 1, Color4B(200, 100, 50, 128));
    const auto png = pixels.png();

    Image* image = decode(png);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getData()[0], 100); // 200 * 128 / 255, rounded
    EXPECT_EQ(image->getData()[3], 128);

    Image::setPNGPremultipliedAlphaEnabled(false);
    Image* straight = decode(png);
    // Switched back before the assertions, because a failing ASSERT leaves the test at once and
    // would keep the switch off for later ones.
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    EXPECT_EQ(straight->getData()[0], 200);
}

// Each of the three channels runs through all 256 values in every row, as 255 - x and x ^ 0x5a
// merely reorder them, so the 65,536 pixels cover every pair of value and alpha three times.
TEST_F(TextureTest, PremultipliedChannelsRoundAsBeforeForEveryValueAndAlpha)
{
    // Column x holds the channel values x, 255 - x and x ^ 0x5a, row y the alpha y.
    Pixels pixels(256, 256, Color4B(0, 0, 0, 0));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            pixels.set(x, y, Color4B(uint8_t(x), uint8_t(255 - x), uint8_t(x ^ 0x5a), uint8_t(y)));
        }
    }
    Image* image = decode(pixels.png());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->hasPremultipliedAlpha());
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const unsigned char* p = image->getData() + (size_t(y) * 256 + size_t(x)) * 4;
            const unsigned straight[3] = {unsigned(x), unsigned(255 - x), unsigned(x ^ 0x5a)};
            for (int c = 0; c < 3; ++c) {
                // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25600 +
                // 127 = 25727, and 25727 / 255 is 100. Mismatches are counted instead of asserted
                // one by one, so a failure gives one message, not thousands.
                wrong += p[c] != (straight[c] * unsigned(y) + 127) / 255;
            }
            wrong += p[3] != y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(TextureTest, BrokenOrUnknownDataFailsCleanly)
{
    auto png = Pixels(4, 4, Color4B::RED).png();
    // Three ways to fail: a PNG with a genuine start that ends halfway, nine bytes with no known
    // signature, and a JPEG start marker with no picture behind it. A failure must leave no pixel
    // data.
    const std::vector<unsigned char> truncated(png.begin(), png.begin() + png.size() / 2);
    const std::vector<unsigned char> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<unsigned char> fakeJpeg = {0xFF, 0xD8, 0xFF, 0x00, 0x12};
    for (const auto* bytes : {&truncated, &garbage, &fakeJpeg}) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes->data(), ssize_t(bytes->size())));
        EXPECT_EQ(image.getData(), nullptr);
    }
}

namespace {

// A PNG chunk with its check value; `length` is what the chunk claims, `data` what follows.
std::vector<unsigned char> pngChunk(const char* type, uint32_t length, const std::string& data)
{
    std::vector<unsigned char> chunk = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                        uint8_t(length)};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The check value covers type and data but not the length, hence the skip of 4. It is computed
    // from the bytes present, even where the length claims more.
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(uint8_t(crc >> shift));
    }
    return chunk;
}

} // namespace

TEST_F(TextureTest, TextChunksAreSkippedAndHugeOnesRefusedEarly)
{
    const auto png = Pixels(4, 4, Color4B::RED).png();
    // IHDR takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of check value. A chunk put at
    // offset 33 thus falls between two whole chunks.
    const size_t afterHeader = 8 + 25; // signature and IHDR
    auto withText = png;
    // The explicit 13 keeps the zero byte that parts keyword and text: 7 + 1 + 5.
    const auto text = pngChunk("tEXt", 13, std::string("Comment\0hello", 13));
    withText.insert(withText.begin() + afterHeader, text.begin(), text.end());
    Image* image = decode(withText);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 4);

    // A text chunk that claims about 1 GB in a file of a few hundred bytes.
    for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
        SCOPED_TRACE(type);
        auto huge = std::vector<unsigned char>(png.begin(), png.begin() + afterHeader);
        // The claim of 1,073,741,808 bytes is below PNG's limit of 2^31 - 1, so the length field
        // is valid in itself.
        const auto chunk = pngChunk(type, 0x3FFFFFF0u, "key\0value");
        huge.insert(huge.end(), chunk.begin(), chunk.end());
        Image broken;
        EXPECT_FALSE(broken.initWithImageData(huge.data(), ssize_t(huge.size())));
    }
}

TEST_F(TextureTest, JpegLargerThanTheSideLimitIsRefusedFromItsHeader)
{
    const auto path = (std::filesystem::temp_directory_path() / "vh_render_side_limit.jpg").string();
    Image* image = decode(Pixels(8, 8, Color4B::BLUE).png());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->saveToFile(path, true));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    std::remove(path.c_str());
    // The frame header: FF C0, length (2), precision (1), height (2), width (2).
    size_t frame = 0;
    // The search starts behind the two-byte start marker, so 0 can mean that nothing was found,
    // and the bound on i + 9 keeps the header up to its width inside the buffer.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            frame = i;
            break;
        }
    }
    ASSERT_NE(frame, 0u);
    for (unsigned side : {16385u, 65000u}) {
        SCOPED_TRACE(side);
        auto big = bytes;
        // The height sits 5 bytes in, after marker (2), length (2) and precision (1). For 16385,
        // which is 0x4001, the two bytes become 0x40 and 0x01; the width stays 8.
        big[frame + 5] = uint8_t(side >> 8);
        big[frame + 6] = uint8_t(side);
        Image broken;
        EXPECT_FALSE(broken.initWithImageData(big.data(), ssize_t(big.size())));
    }
}

namespace {

// JPEG bytes of a picture of that size whose pixels vary, so that its coded data is long.
std::vector<unsigned char> noisyJpeg(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The value depends on the index alone, so each run encodes the same picture, and
        // neighbouring pixels differ enough that JPEG cannot shrink them much.
        rgb[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    }
    Image image;
    std::vector<unsigned char> jpeg;
    if (image.initWithRawData(rgb.data(), ssize_t(rgb.size()), width, height, 8)) {
        image.encodeJPEG(jpeg);
    }
    return jpeg;
}

// The most memory the process has held so far, in KiB.
long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so no scaling is needed.
    return usage.ru_maxrss;
}

} // namespace

TEST_F(TextureTest, APictureLongerThanItsCallerTakesIsRefused)
{
    // The longest side is 40 in both, as width in the PNG and as height in the JPEG, so a check of
    // one side alone would let one of them through at 39.
    const std::vector<unsigned char> png = Pixels(40, 24, Color4B::RED).png();
    const std::vector<unsigned char> jpeg = noisyJpeg(24, 40);
    for (const auto* bytes : {&png, &jpeg}) {
        SCOPED_TRACE(bytes == &png ? "png" : "jpeg");
        Image image;
        EXPECT_TRUE(image.initWithImageData(bytes->data(), ssize_t(bytes->size()), 40));
        EXPECT_EQ(image.getWidth() * image.getHeight(), 40 * 24);
        // The same Image held a picture a moment ago, and the refusal must drop it. A limit of 0
        // refuses as well, so it does not mean unlimited.
        EXPECT_FALSE(image.initWithImageData(bytes->data(), ssize_t(bytes->size()), 39));
        EXPECT_EQ(image.getData(), nullptr);
        EXPECT_FALSE(image.initWithImageData(bytes->data(), ssize_t(bytes->size()), 0));
    }
    // Unless told otherwise, no picture may be longer than twice the game's largest texture.
    const std::vector<unsigned char> wide = Pixels(Image::DefaultMaxSide + 1, 1, Color4B::RED).png();
    Image image;
    EXPECT_FALSE(image.initWithImageData(wide.data(), ssize_t(wide.size())));
    EXPECT_TRUE(image.initWithImageData(wide.data(), ssize_t(wide.size()), Image::DefaultMaxSide + 1));
}

// An 85-byte PNG and a 154-byte JPEG whose headers claim 16384 x 16384 pixels (beyond any side
// the game takes) or 4096 x 4096 (the longest it takes: 64 MiB of RGBA) and whose data stops soon
// after: refused before their pixels' room is allocated and zeroed. One picture per test, as the
// peak memory of a process only grows.
class HugeHeaderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HugeHeaderTest, IsRefusedWithoutTheRoomItsHeaderClaims)
{
    std::ifstream in(std::string(VH_SOURCE_DIR) + "/fuzz/seeds/image/" + GetParam(), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened reads as empty and would be refused too, so the size is checked
    // first to keep the test from passing on nothing.
    ASSERT_GT(bytes.size(), 0u);
    ASSERT_LT(bytes.size(), 200u);
    const long before = peakMemoryKiB();
    Image image;
    EXPECT_FALSE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
    // The allowance is 4096 KiB. The smaller claim, 4096 x 4096 pixels of 4 bytes, would need
    // 65536 KiB.
    EXPECT_LT(peakMemoryKiB() - before, 4L << 10) << "KiB taken";
}

INSTANTIATE_TEST_SUITE_P(CutPictures, HugeHeaderTest,
                         ::testing::Values("png_16384_cut.png", "jpg_16384_cut.jpg", "png_4096_cut.png",
                                           "jpg_4096_cut.jpg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold letters, digits and underscores but no dot, so
                             // png_16384_cut.png becomes png_16384.
                             const std::string name = info.param;
                             return name.substr(0, name.find("_cut"));
                         });

// An interlaced PNG, whose rows all take room from its first pass, decodes as the same picture
// stored plainly; cut off, it is refused.
TEST(InterlacedPngTest, DecodesAsThePlainPictureAndCutOffIsRefused)
{
    const auto read = [](const char* name) {
        std::ifstream in(std::string(VH_SOURCE_DIR) + "/fuzz/seeds/image/" + name, std::ios::binary);
        return std::vector<unsigned char>{std::istreambuf_iterator<char>(in), {}};
    };
    const std::vector<unsigned char> plain = read("rgba_9x7.png");
    const std::vector<unsigned char> interlaced = read("rgba_9x7_interlaced.png");
    ASSERT_FALSE(plain.empty());
    ASSERT_NE(plain, interlaced);
    Image expected;
    ASSERT_TRUE(expected.initWithImageData(plain.data(), ssize_t(plain.size())));
    Image image;
    ASSERT_TRUE(image.initWithImageData(interlaced.data(), ssize_t(interlaced.size())));
    EXPECT_EQ(image.getWidth(), 9);
    EXPECT_EQ(image.getHeight(), 7);
    // The comparison below reads this many bytes from both pictures, so their lengths have to
    // agree first.
    ASSERT_EQ(image.getDataLen(), expected.getDataLen());
    EXPECT_EQ(std::memcmp(image.getData(), expected.getData(), size_t(image.getDataLen())), 0);

    // The closing IEND chunk takes 12 bytes, so losing 30 also cuts into what comes before it. The
    // image already holds the full picture here, and the refusal has to clear it.
    const std::vector<unsigned char> cut(interlaced.begin(), interlaced.end() - 30);
    EXPECT_FALSE(image.initWithImageData(cut.data(), ssize_t(cut.size())));
    EXPECT_EQ(image.getData(), nullptr);
}

// libjpeg goes on through a stream that is cut off or damaged and fills the rest with grey; the
// decode stops at its first warning instead. Header values it does not know do not stop it.
TEST_F(TextureTest, ACutOrDamagedJpegIsRefusedAtTheFirstWarning)
{
    const std::vector<unsigned char> whole = noisyJpeg(64, 64);
    ASSERT_GT(whole.size(), 1000u);
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole[whole.size() - 1], 0xD9);
    const auto cut = [&whole](size_t length) {
        return std::vector<unsigned char>(whole.begin(), whole.begin() + length);
    };
    // The APP0 segment the encoder writes after the start marker: FF E0, its length, "JFIF\0",
    // then the major revision.
    ASSERT_EQ(std::memcmp(whole.data() + 6, "JFIF", 5), 0);
    auto laterRevision = whole;
    laterRevision[11] = 2;
    auto junkBetweenSegments = whole;
    // Bytes 4 and 5 hold the segment's length, which counts itself, so 4 plus that length is where
    // the next segment starts: a length of 16 puts the three junk bytes at offset 20.
    junkBetweenSegments.insert(junkBetweenSegments.begin() + 4 + (whole[4] << 8 | whole[5]),
                               {0x12, 0x34, 0x56});

    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool decodes;
    } cases[] = {
        {"whole", whole, true},
        {"cut at half", cut(whole.size() / 2), false},
        {"cut in the last rows", cut(whole.size() - 40), false},
        {"without its end marker", cut(whole.size() - 2), false},
        {"junk between two segments", junkBetweenSegments, false},
        {"a later JFIF revision", laterRevision, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        EXPECT_EQ(image.initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())), c.decodes);
        EXPECT_EQ(image.getData() != nullptr, c.decodes);
    }
}

TEST_F(TextureTest, SavesJpegAndPngThatDecodeAgain)
{
    const auto dir = std::filesystem::temp_directory_path() / "vh_render_texture_test";
    std::filesystem::create_directories(dir);
    Pixels pixels(8, 8, Color4B(0, 0, 255, 255));
    Image* image = decode(pixels.png());
    ASSERT_NE(image, nullptr);
    for (const char* name : {"out.png", "out.jpg"}) {
        const std::string path = (dir / name).string();
        ASSERT_TRUE(image->saveToFile(path, true)) << name;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<unsigned char> bytes(4096);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        Image* again = decode(bytes);
        ASSERT_NE(again, nullptr) << name;
        EXPECT_EQ(again->getRenderFormat(), Texture2D::PixelFormat::RGB888);
        // Index 2 is the blue and index 0 the red of the first pixel; JPEG is lossy, hence the
        // tolerance of 3.
        EXPECT_NEAR(again->getData()[2], 255, 3) << name;
        EXPECT_NEAR(again->getData()[0], 0, 3) << name;
    }
    EXPECT_FALSE(image->saveToFile((dir / "out.bmp").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(TextureTest, PixelFormatsFromDefaultAndExplicit)
{
    ASSERT_TRUE(context.ok());
    Image* image = decode(Pixels(4, 2, Color4B(255, 0, 0, 255)).png());
    ASSERT_NE(image, nullptr);

    // AUTO follows the default alpha format for this picture, while an explicit request wins over
    // the default.
    struct Case {
        Texture2D::PixelFormat requested;
        Texture2D::PixelFormat defaultAlpha;
        Texture2D::PixelFormat expected;
    };
    const Case cases[] = {
        {Texture2D::PixelFormat::AUTO, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGBA8888},
        {Texture2D::PixelFormat::AUTO, Texture2D::PixelFormat::RGBA4444, Texture2D::PixelFormat::RGBA4444},
        {Texture2D::PixelFormat::RGB565, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGB565},
        {Texture2D::PixelFormat::A8, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::A8},
        {Texture2D::PixelFormat::I8, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::I8},
        {Texture2D::PixelFormat::AI88, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::AI88},
        {Texture2D::PixelFormat::RGB888, Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGB888},
    };
    for (const auto& c : cases) {
        Texture2D::setDefaultAlphaPixelFormat(c.defaultAlpha);
        Texture2D texture;
        ASSERT_TRUE(texture.initWithImage(image, c.requested));
        EXPECT_EQ(texture.getPixelFormat(), c.expected) << Texture2D::getStringForFormat(c.expected);
        EXPECT_EQ(texture.getPixelsWide(), 4);
        EXPECT_EQ(texture.getPixelsHigh(), 2);
        EXPECT_NE(texture.getName(), 0u);
        const auto bytes = textureBytes(&texture);
        // Red reads back as red, or as its luminance (76) from the grey formats.
        const bool grey =
            c.expected == Texture2D::PixelFormat::I8 || c.expected == Texture2D::PixelFormat::AI88;
        // A8 keeps no colour, so there is no red to read back. Full red survives the smaller
        // formats, since the top value of 4 or 5 bits expands to 255 again.
        if (c.expected != Texture2D::PixelFormat::A8) {
            EXPECT_NEAR(bytes[0], grey ? 76 : 255, 1) << Texture2D::getStringForFormat(c.expected);
        }
    }
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
}

TEST_F(TextureTest, TexParametersToggleFiltering)
{
    ASSERT_TRUE(context.ok());
    Image* image = decode(Pixels(2, 2, Color4B::WHITE).png());
    ASSERT_NE(image, nullptr);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(image));
    EXPECT_TRUE(texture.isAntialiased());
    EXPECT_FALSE(texture.hasMipmaps());
    texture.setAliasTexParameters();
    EXPECT_FALSE(texture.isAntialiased());
    GLint mag = 0;
    // The flag above is the texture's own record; this asks GL whether the filter was really set.
    // The query goes to the bound texture, so binding comes first.
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_NEAREST);
    texture.setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
    EXPECT_TRUE(texture.isAntialiased());
    texture.generateMipmap();
    EXPECT_TRUE(texture.hasMipmaps());
}

TEST_F(TextureTest, CacheKeysAndRemoval)
{
    ASSERT_TRUE(context.ok());
    auto files = std::make_shared<rendertest::MemoryFiles>();
    files->files["a.png"] = Pixels(2, 2, Color4B::RED).png();
    FileDelegate::setInstance(files);

    auto* cache = new TextureCache();
    Texture2D* first = cache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage("a.png"), first);
    EXPECT_EQ(files->reads, 1);
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);

    // A holder keeps its texture through removeUnusedTextures; the key can still be forgotten.
    Image* image = decode(Pixels(2, 2, Color4B::GREEN).png());
    Texture2D* held = cache->addImage(image, "held");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(cache->addImage(image, "held"), held);
    // This reference belongs to the test. It carries the texture through the sweep, and once the
    // key is forgotten it is the one left, so the count is 1.
    held->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("held"), held);
    cache->removeTextureForKey("held");
    EXPECT_EQ(cache->getTextureForKey("held"), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();

    Texture2D* again = cache->addImage(image, "again");
    cache->removeTexture(again);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    cache->release();
    FileDelegate::setInstance(nullptr);
}

TEST_F(TextureTest, WithoutFileDelegateLoadsFail)
{
    ASSERT_TRUE(context.ok());
    // Without a delegate nothing can read the file, and both the cache and an Image asked directly
    // have to report that as a failed load.
    FileDelegate::setInstance(nullptr);
    TextureCache cache;
    EXPECT_EQ(cache.addImage("a.png"), nullptr);
    Image image;
    EXPECT_FALSE(image.initWithImageFile("a.png"));
}

TEST_F(TextureTest, PixelBufferUploadMatchesClientUpload)
{
    ASSERT_TRUE(context.ok());
    Pixels pixels(5, 3, Color4B(10, 20, 30, 255));
    // Pixel (4, 2) is the last of 5 x 3, index 2 * 5 + 4 = 14, and its red of 250 is looked up at
    // byte 4 * 14 at the end. Distinct first and last pixels would reveal a shifted or reversed
    // upload.
    pixels.set(4, 2, Color4B(250, 0, 128, 255));
    pixels.set(0, 0, Color4B(0, 255, 0, 255));
    Image* image = decode(pixels.png());
    ASSERT_NE(image, nullptr);

    TestPixelBuffer buffer(1 << 16);
    ASSERT_NE(buffer.data, nullptr);
    // The pixels have to be in the mapping before addImage is called, as the upload takes them
    // from the buffer. At up to 4 bytes each, 15 pixels need at most 60 of its 65536 bytes.
    std::memcpy(buffer.data, image->getData(), size_t(image->getDataLen()));

    TextureCache cache;
    Texture2D* viaBuffer = cache.addImage(image, "pbo", &buffer);
    ASSERT_NE(viaBuffer, nullptr);
    EXPECT_EQ(buffer.uploads, 1);
    EXPECT_NE(buffer.data, nullptr) << "the buffer is mapped again after the upload";
    EXPECT_EQ(cache.addImage(image, "pbo", &buffer), viaBuffer);
    EXPECT_EQ(buffer.uploads, 1) << "a cached key uploads nothing";

    Texture2D* viaMemory = cache.addImage(image, "client");
    ASSERT_NE(viaMemory, nullptr);
    EXPECT_EQ(textureBytes(viaBuffer), textureBytes(viaMemory));
    EXPECT_EQ(textureBytes(viaBuffer)[4 * 14], 250);
}

TEST_F(TextureTest, ConfigurationReportsNoCompressedFormats)
{
    ASSERT_TRUE(context.ok());
    auto* config = Configuration::getInstance();
    EXPECT_FALSE(config->supportsS3TC());
    EXPECT_FALSE(config->supportsPVRTC());
    // The driver sets the real limit, so the test asks for a floor, not a fixed value.
    EXPECT_GE(config->getMaxTextureSize(), 1024);
}

TEST_F(TextureTest, AtlasInsertsRemovesAndGrows)
{
    // The x coordinate serves as a label by which a quad is recognised after it has moved.
    auto quadAt = [](float x) {
        V3F_C4B_T2F_Quad q;
        q.bl.vertices = Vec3(x, 0, 0);
        return q;
    };
    TextureAtlas* atlas = TextureAtlas::createWithTexture(nullptr, 2);
    ASSERT_NE(atlas, nullptr);
    V3F_C4B_T2F_Quad a = quadAt(1);
    V3F_C4B_T2F_Quad b = quadAt(2);
    V3F_C4B_T2F_Quad c = quadAt(3);
    atlas->updateQuad(&a, 0);
    // Updating the index just past the last quad appends, so two quads now fill the capacity of 2.
    atlas->updateQuad(&c, 1);
    atlas->insertQuad(&b, 1); // past the capacity: grows
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_GE(atlas->getCapacity(), 3);
    const float order[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atlas->getQuads()[i].bl.vertices.x, order[i]);
    }
    EXPECT_FALSE(atlas->resizeCapacity(2)) << "cannot shrink below the quads held";
    atlas->removeQuadAtIndex(0);
    // Removal closes the gap, so the quad labelled 2 moves to index 0.
    EXPECT_EQ(atlas->getQuads()[0].bl.vertices.x, 2.0f);
    atlas->removeAllQuads();
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    EXPECT_TRUE(atlas->resizeCapacity(10));
    EXPECT_EQ(atlas->getCapacity(), 10);
}
