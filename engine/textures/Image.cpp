#include "engine/textures/Image.h"

#include "engine/base/Macros.h"
#include "engine/textures/FileDelegate.h"

#include <jpeglib.h>
// After jpeglib.h, which it needs: the message codes.
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace cocos2d {

namespace {

std::atomic<bool> s_pngPremultiply{true};

// The longest side either decoder accepts whatever its caller allows, and the most memory one
// ancillary chunk or the JPEG decoder's working arrays may take. A header that claims more is
// refused before anything of that size is allocated.
constexpr unsigned kMaxImageSide = 16384;
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
constexpr long kMaxJpegWorkingBytes = 256L << 20;
// The pixel bytes one byte of a file is taken to give at most: deflate's best ratio. The pixel
// rows are reserved up front only as far as the file's bytes could fill them at that ratio and
// grow beyond as they arrive, so that a header claiming a large picture over a few bytes of data
// never gets its whole size.
constexpr size_t kPixelBytesPerFileByte = 1032;

// Room in `pixels` for `size` bytes of at most `total`: first as much as a file of `fileBytes`
// could fill, then half as much again at a time, never more than `total`.
void makeRoom(std::vector<unsigned char>& pixels, size_t size, size_t total, size_t fileBytes)
{
    if (size <= pixels.capacity()) {
        return;
    }
    const size_t first =
        fileBytes > total / kPixelBytesPerFileByte ? total : fileBytes * kPixelBytesPerFileByte;
    const size_t grown = pixels.capacity() + pixels.capacity() / 2;
    pixels.reserve(std::min(total, std::max({size, first, grown})));
}

// Decoding state kept on the heap so that longjmp from libpng/libjpeg error handlers never
// leaves a half-modified local behind.
struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->offset + length > source->size) {
        png_error(png, "truncated PNG data");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void pngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void pngFlushCallback(png_structp) {}

void pngWarningCallback(png_structp, png_const_charp) {}

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void jpegSilentMessage(j_common_ptr) {}

// libjpeg reports a stream that is cut off or damaged with a warning and goes on, decoding grey
// where the data is missing: the first such warning ends the decode as an error would. The two
// warnings about header values it does not know (a JFIF revision, an Adobe transform code) leave
// the stream whole and pass.
void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) {
        return;
    }
    jpegErrorExit(info);
}

std::string lowerExtension(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

} // namespace

Image::Image() = default;

Image::~Image() = default;

void Image::setPNGPremultipliedAlphaEnabled(bool enabled)
{
    s_pngPremultiply.store(enabled);
}

bool Image::isPNGPremultipliedAlphaEnabled()
{
    return s_pngPremultiply.load();
}

bool Image::isPng(const unsigned char* data, ssize_t dataLen)
{
    static const unsigned char signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return data && dataLen >= 8 && std::memcmp(data, signature, sizeof(signature)) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen)
{
    return data && dataLen > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

void Image::reset()
{
    _data.clear();
    _width = 0;
    _height = 0;
    _fileType = Format::UNKNOWN;
    _renderFormat = Texture2D::PixelFormat::NONE;
    _hasPremultipliedAlpha = false;
}

bool Image::initWithImageFile(const std::string& path, int maxSide)
{
    std::vector<unsigned char> bytes;
    if (!FileDelegate::readFile(path, bytes)) {
        CCLOGWARN("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    return initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()), maxSide);
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen, int maxSide)
{
    reset();
    if (!data || dataLen <= 0 || maxSide < 1) {
        return false;
    }
    const unsigned limit = std::min(unsigned(maxSide), kMaxImageSide);
    if (isPng(data, dataLen)) {
        return initWithPngData(data, dataLen, limit);
    }
    if (isJpg(data, dataLen)) {
        return initWithJpgData(data, dataLen, limit);
    }
    CCLOGWARN("Image: unsupported image format");
    return false;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti)
{
    reset();
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8) {
        return false;
    }
    const ssize_t rgba = ssize_t(width) * height * 4;
    const ssize_t rgb = ssize_t(width) * height * 3;
    if (dataLen == rgba) {
        _renderFormat = Texture2D::PixelFormat::RGBA8888;
    } else if (dataLen == rgb) {
        _renderFormat = Texture2D::PixelFormat::RGB888;
    } else {
        return false;
    }
    _data.assign(data, data + dataLen);
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen, unsigned maxSide)
{
    switch (decodePng(data, dataLen, maxSide, false)) {
    case PngDecode::Decoded:
        return true;
    case PngDecode::Checked:
        return decodePng(data, dataLen, maxSide, true) == PngDecode::Decoded;
    default:
        return false;
    }
}

Image::PngDecode Image::decodePng(const unsigned char* data, ssize_t dataLen, unsigned maxSide,
                                  bool interlacedChecked)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarningCallback);
    if (!png) {
        return PngDecode::Failed;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngDecode::Failed;
    }
    auto source = std::make_unique<PngSource>(PngSource{data, size_t(dataLen), 0});
    auto pixels = std::make_unique<std::vector<unsigned char>>();
    auto rows = std::make_unique<std::vector<png_bytep>>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        CCLOGWARN("Image: broken PNG data");
        reset();
        return PngDecode::Failed;
    }
    png_set_read_fn(png, source.get(), pngReadCallback);
    // The header is refused while it is read, before the pixel rows are allocated.
    png_set_user_limits(png, maxSide, maxSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // The text chunks are never read by the game; they are skipped without being buffered.
    static const png_byte textChunks[] = {'t', 'E', 'X', 't', 0,   'z', 'T', 'X',
                                          't', 0,   'i', 'T', 'X', 't', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, textChunks, 3);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
        png_error(png, "unsupported PNG size");
    }

    // Everything becomes 8-bit RGB or RGBA: palettes and low-bit grey expand, 16 bits strip.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) {
        png_error(png, "unexpected PNG channel count");
    }
    const size_t total = rowBytes * height;
    if (passes > 1 && !interlacedChecked) {
        // The first pass of an interlaced picture writes rows all over it, so its rows all need
        // room at once: first every row of every pass goes into a single row, which tells whether
        // the data is whole before the room is made.
        pixels->resize(rowBytes);
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(png, pixels->data(), nullptr);
            }
        }
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngDecode::Checked;
    }
    if (passes > 1) {
        pixels->resize(total);
        rows->resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            (*rows)[y] = pixels->data() + y * rowBytes;
        }
        png_read_image(png, rows->data());
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            makeRoom(*pixels, (y + 1) * rowBytes, total, size_t(dataLen));
            pixels->resize((y + 1) * rowBytes);
            png_read_row(png, pixels->data() + y * rowBytes, nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    _width = int(width);
    _height = int(height);
    _fileType = Format::PNG;
    _renderFormat = channels == 4 ? Texture2D::PixelFormat::RGBA8888 : Texture2D::PixelFormat::RGB888;
    _data = std::move(*pixels);
    if (channels == 4 && isPNGPremultipliedAlphaEnabled()) {
        premultiplyAlpha();
    }
    return PngDecode::Decoded;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen, unsigned maxSide)
{
    auto decoder = std::make_unique<jpeg_decompress_struct>();
    auto errors = std::make_unique<JpegErrorManager>();
    auto pixels = std::make_unique<std::vector<unsigned char>>();
    decoder->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = jpegErrorExit;
    errors->base.output_message = jpegSilentMessage;
    errors->base.emit_message = jpegEmitMessage;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(decoder.get());
        CCLOGWARN("Image: broken JPEG data");
        reset();
        return false;
    }
    jpeg_create_decompress(decoder.get());
    jpeg_mem_src(decoder.get(), data, static_cast<unsigned long>(dataLen));
    decoder->mem->max_memory_to_use = kMaxJpegWorkingBytes;
    jpeg_read_header(decoder.get(), TRUE);
    if (decoder->image_width == 0 || decoder->image_height == 0 || decoder->image_width > maxSide ||
        decoder->image_height > maxSide) {
        jpeg_destroy_decompress(decoder.get());
        reset();
        return false;
    }
    decoder->out_color_space = JCS_RGB;
    jpeg_start_decompress(decoder.get());
    if (decoder->output_components != 3 || decoder->output_width == 0 || decoder->output_height == 0 ||
        decoder->output_width > maxSide || decoder->output_height > maxSide) {
        jpeg_destroy_decompress(decoder.get());
        reset();
        return false;
    }
    const size_t rowBytes = size_t(decoder->output_width) * 3;
    const size_t total = rowBytes * decoder->output_height;
    while (decoder->output_scanline < decoder->output_height) {
        const size_t end = (size_t(decoder->output_scanline) + 1) * rowBytes;
        makeRoom(*pixels, end, total, size_t(dataLen));
        pixels->resize(end);
        JSAMPROW row = pixels->data() + decoder->output_scanline * rowBytes;
        jpeg_read_scanlines(decoder.get(), &row, 1);
    }
    jpeg_finish_decompress(decoder.get());
    _width = int(decoder->output_width);
    _height = int(decoder->output_height);
    jpeg_destroy_decompress(decoder.get());

    _fileType = Format::JPG;
    _renderFormat = Texture2D::PixelFormat::RGB888;
    _data = std::move(*pixels);
    return true;
}

void Image::premultiplyAlpha()
{
    // Each channel becomes (c * a + 127) / 255, computed as ((t + (t >> 8)) >> 8) with
    // t = c * a + 128, which is the same for every c and a; red and blue share one word.
    unsigned char* pixel = _data.data();
    const size_t count = _data.size() / 4;
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        const uint32_t a = uint32_t(pixel[3]);
        if (a == 255) {
            continue;
        }
        uint32_t rb = (uint32_t(pixel[0]) | (uint32_t(pixel[2]) << 16)) * a + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        uint32_t g = uint32_t(pixel[1]) * a + 0x80u;
        g = ((g + (g >> 8)) >> 8) & 0xffu;
        pixel[0] = static_cast<unsigned char>(rb);
        pixel[1] = static_cast<unsigned char>(g);
        pixel[2] = static_cast<unsigned char>(rb >> 16);
    }
    _hasPremultipliedAlpha = true;
}

bool Image::encodePNG(std::vector<unsigned char>& out, bool isToRGB) const
{
    out.clear();
    if (_data.empty()) {
        return false;
    }
    const bool sourceAlpha = hasAlpha();
    const bool writeAlpha = sourceAlpha && !isToRGB;
    const volatile int srcChannels = sourceAlpha ? 4 : 3;
    const int dstChannels = writeAlpha ? 4 : 3;

    auto rowData = std::make_unique<std::vector<unsigned char>>(size_t(_width) * dstChannels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarningCallback);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, pngWriteCallback, pngFlushCallback);
    png_set_IHDR(png, info, png_uint_32(_width), png_uint_32(_height), 8,
                 writeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < _height; ++y) {
        const unsigned char* src = _data.data() + size_t(y) * _width * srcChannels;
        unsigned char* dst = rowData->data();
        for (int x = 0; x < _width; ++x) {
            for (int c = 0; c < dstChannels; ++c) {
                dst[x * dstChannels + c] = src[x * srcChannels + c];
            }
        }
        png_write_row(png, dst);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Image::encodeJPEG(std::vector<unsigned char>& out, int quality) const
{
    out.clear();
    if (_data.empty()) {
        return false;
    }
    const volatile int srcChannels = hasAlpha() ? 4 : 3;
    auto encoder = std::make_unique<jpeg_compress_struct>();
    auto errors = std::make_unique<JpegErrorManager>();
    auto rowData = std::make_unique<std::vector<unsigned char>>(size_t(_width) * 3);
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    encoder->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = jpegErrorExit;
    errors->base.output_message = jpegSilentMessage;
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(encoder.get());
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(encoder.get());
    jpeg_mem_dest(encoder.get(), &buffer, &bufferSize);
    encoder->image_width = JDIMENSION(_width);
    encoder->image_height = JDIMENSION(_height);
    encoder->input_components = 3;
    encoder->in_color_space = JCS_RGB;
    jpeg_set_defaults(encoder.get());
    jpeg_set_quality(encoder.get(), quality, TRUE);
    jpeg_start_compress(encoder.get(), TRUE);
    while (encoder->next_scanline < encoder->image_height) {
        const unsigned char* src = _data.data() + size_t(encoder->next_scanline) * _width * srcChannels;
        unsigned char* dst = rowData->data();
        for (int x = 0; x < _width; ++x) {
            dst[x * 3] = src[x * srcChannels];
            dst[x * 3 + 1] = src[x * srcChannels + 1];
            dst[x * 3 + 2] = src[x * srcChannels + 2];
        }
        JSAMPROW row = dst;
        jpeg_write_scanlines(encoder.get(), &row, 1);
    }
    jpeg_finish_compress(encoder.get());
    out.assign(buffer, buffer + bufferSize);
    jpeg_destroy_compress(encoder.get());
    std::free(buffer);
    return true;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    const std::string ext = lowerExtension(filename);
    std::vector<unsigned char> bytes;
    bool encoded = false;
    if (ext == ".png") {
        encoded = encodePNG(bytes, isToRGB);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        encoded = encodeJPEG(bytes);
    } else {
        CCLOGWARN("Image: cannot save \"%s\": only .png and .jpg are written", filename.c_str());
        return false;
    }
    if (!encoded) {
        return false;
    }
    if (FileDelegate::getInstance()) {
        return FileDelegate::writeFile(filename, bytes);
    }
    FILE* file = std::fopen(filename.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace cocos2d
