// The asset generator: every binary file of the resource tree is drawn here at build
// time. Each generator registers itself with ASSETGEN_REGISTER and writes its files through the
// Context, which creates folders as needed and keeps files that did not change untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

// An RGBA8 raster, the container of every drawn image, with a few plain drawing helpers.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4, rows top to bottom

    Raster() = default;
    Raster(int w, int h, uint32_t rgba = 0);

    void set(int x, int y, uint32_t rgba);
    uint32_t get(int x, int y) const;
    void fillRect(int x, int y, int w, int h, uint32_t rgba);
    void fillCircle(float cx, float cy, float r, uint32_t rgba);
    void strokeRect(int x, int y, int w, int h, int thickness, uint32_t rgba);
    void blit(const Raster& src, int dx, int dy);
};

// Colour as 0xRRGGBBAA.
constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

class Context {
public:
    Context(std::string outRoot, std::string sourceRoot);

    const std::string& outRoot() const { return m_outRoot; }
    const std::string& sourceRoot() const { return m_sourceRoot; }

    // Paths are relative to the resource root, with "/" separators. A path is written once per
    // run: a second write (two generators drawing the same file, the later one silently winning)
    // is refused with an error.
    bool writeFile(const std::string& relPath, const std::vector<uint8_t>& bytes);
    bool writeText(const std::string& relPath, const std::string& text);
    bool writePng(const std::string& relPath, const Raster& raster);

    std::string fullPath(const std::string& relPath) const;

private:
    std::string m_outRoot;
    std::string m_sourceRoot;
    std::set<std::string> m_written;
};

// Encodes a raster as PNG bytes (RGBA8, not premultiplied).
std::vector<uint8_t> encodePng(const Raster& raster);

using GenerateFn = std::function<bool(Context&)>;

struct Registrar {
    Registrar(const char* name, GenerateFn fn);
};

struct Generator {
    std::string name;
    GenerateFn fn;
};
std::vector<Generator>& registry();

} // namespace assetgen

#define ASSETGEN_CONCAT_INNER(a, b) a##b
#define ASSETGEN_CONCAT(a, b) ASSETGEN_CONCAT_INNER(a, b)
#define ASSETGEN_REGISTER(name, fn)                                                                          \
    static const ::assetgen::Registrar ASSETGEN_CONCAT(assetgenRegistrar_, __LINE__)(name, fn)
