// A decoded bitmap in client memory: PNG and JPEG are decoded from bytes (so the loading worker
// can decode off the main thread: an Image makes no GL call and touches no shared state except
// the premultiply switch, which is atomic), and written back out as PNG or JPEG.
#pragma once

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace cocos2d {

class Image : public Ref {
public:
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    Image();
    ~Image() override;

    // The longest side a decoded picture may have unless its caller names another: twice the
    // largest texture the game draws (2048), so that no header can ask for more than 64 MiB.
    static constexpr int DefaultMaxSide = 4096;

    // Decodes PNG or JPEG bytes; the format is told by the data, not by a name. A picture wider
    // or taller than `maxSide` is refused from its header, before its pixels are allocated, and a
    // stream that is cut off or damaged is refused at the decoder's first warning of it, instead
    // of being filled up with grey. The pixels get room as their rows arrive (beyond what the
    // file's size could fill at deflate's best ratio), so that a cut-off file with a large header
    // takes little memory.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen, int maxSide = DefaultMaxSide);
    // Reads the file whole through the installed FileDelegate and decodes it (see above).
    bool initWithImageFile(const std::string& path, int maxSide = DefaultMaxSide);
    // Takes 8-bit RGBA (or RGB when bitsPerComponent * 3 bytes per pixel) pixels, rows top first.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    ssize_t getDataLen() const { return static_cast<ssize_t>(_data.size()); }
    Format getFileType() const { return _fileType; }
    // RGBA8888 or RGB888: the layout of getData().
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return 1; }
    bool isCompressed() const { return false; }
    bool hasAlpha() const { return _renderFormat == Texture2D::PixelFormat::RGBA8888; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    int getBitPerPixel() const { return hasAlpha() ? 32 : 24; }

    // Writes a ".png" or ".jpg"/".jpeg" file (told by the extension). With a FileDelegate
    // installed the file goes to the path the delegate names for writing; otherwise `filename`
    // is a native path. `isToRGB` drops the alpha channel of PNG output; JPEG never has one.
    bool saveToFile(const std::string& filename, bool isToRGB = true);
    // Encodes into memory; false when the image is empty or encoding fails.
    bool encodePNG(std::vector<unsigned char>& out, bool isToRGB) const;
    bool encodeJPEG(std::vector<unsigned char>& out, int quality = 90) const;

    // Whether PNGs with alpha are premultiplied while decoding: on by default; font pages turn
    // it off around their loads.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);

private:
    // What one PNG decode came to: an interlaced picture is first only checked, its rows all read
    // into one, and decoded when that found its data whole.
    enum class PngDecode { Failed, Checked, Decoded };

    bool initWithPngData(const unsigned char* data, ssize_t dataLen, unsigned maxSide);
    PngDecode decodePng(const unsigned char* data, ssize_t dataLen, unsigned maxSide, bool interlacedChecked);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen, unsigned maxSide);
    void premultiplyAlpha();
    void reset();

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
};

} // namespace cocos2d
