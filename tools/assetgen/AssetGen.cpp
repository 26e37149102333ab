/*
 * Holds the pixel drawing, the file output and the generator list that the asset generators share.
 * A generator draws into a raster, which is encoded as PNG and goes through the same write step as
 * text and raw bytes, so the rule of one write per path covers all of them. Drawing replaces
 * pixels and never blends. Generators enter the list from static constructors.
 */
#include "tools/assetgen/AssetGen.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace assetgen {

Raster::Raster(int w, int h, uint32_t colour) : width(w), height(h), pixels(size_t(w) * h * 4)
{
    fillRect(0, 0, w, h, colour);
}

void Raster::set(int x, int y, uint32_t c)
{
    // Clipping here lets circles, strokes and copies run over the edge without checks of their
    // own.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    // Storing byte by byte gives the order R, G, B, A on any machine, as the PNG encoder expects.
    p[0] = uint8_t(c >> 24);
    p[1] = uint8_t(c >> 16);
    p[2] = uint8_t(c >> 8);
    p[3] = uint8_t(c);
}

uint32_t Raster::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        // Outside the raster reads as fully transparent black.
        return 0;
    }
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Raster::fillRect(int x, int y, int w, int h, uint32_t c)
{
    // Clamping first keeps the loops short for large rectangles; a zero or negative size draws
    // nothing.
    for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) {
            set(xx, yy, c);
        }
    }
}

void Raster::fillCircle(float cx, float cy, float r, uint32_t c)
{
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y) {
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            // Measures from the pixel's centre: a circle at (1, 1) with radius 1 fills the 2 x 2
            // pixels around that point.
            float dx = x + 0.5f - cx;
            float dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) {
                set(x, y, c);
            }
        }
    }
}

void Raster::strokeRect(int x, int y, int w, int h, int t, uint32_t c)
{
    // The border lies inside the rectangle. Corners are painted twice, which is harmless as the
    // colour only replaces itself.
    fillRect(x, y, w, t, c);
    fillRect(x, y + h - t, w, t, c);
    fillRect(x, y, t, h, c);
    fillRect(x + w - t, y, t, h, c);
}

void Raster::blit(const Raster& src, int dx, int dy)
{
    // Alpha is copied like the colours, so transparent source pixels erase what was below them.
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            set(dx + x, dy + y, src.get(x, y));
        }
    }
}

Context::Context(std::string outRoot, std::string sourceRoot)
    : m_outRoot(std::move(outRoot)), m_sourceRoot(std::move(sourceRoot))
{
}

std::string Context::fullPath(const std::string& relPath) const
{
    return m_outRoot + "/" + relPath;
}

bool Context::writeFile(const std::string& relPath, const std::vector<uint8_t>& bytes)
{
    // The path is claimed before writing and compared as spelled, so a failed write cannot be
    // retried in the same run.
    if (!m_written.insert(relPath).second) {
        std::fprintf(stderr, "assetgen: %s is written twice\n", relPath.c_str());
        return false;
    }
    const fs::path path = fullPath(relPath);
    std::error_code ec;
    // An error here is not checked; a missing folder shows up when the file is opened below.
    fs::create_directories(path.parent_path(), ec);
    // Leave an identical file alone so that its timestamp does not trigger other work.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) {
            return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool Context::writeText(const std::string& relPath, const std::string& text)
{
    return writeFile(relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Context::writePng(const std::string& relPath, const Raster& raster)
{
    std::vector<uint8_t> bytes = encodePng(raster);
    return !bytes.empty() && writeFile(relPath, bytes);
}

std::vector<uint8_t> encodePng(const Raster& raster)
{
    std::vector<uint8_t> out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(raster.width);
    image.height = png_uint_32(raster.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only asks for the size needed. The row stride of 0 means
    // tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, raster.pixels.data(), 0, nullptr)) {
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, raster.pixels.data(), 0, nullptr)) {
        out.clear();
    }
    out.resize(size);
    return out;
}

std::vector<Generator>& registry()
{
    // Created on first use, so registrars in other source files can add to it in any order of
    // static initialisation.
    static std::vector<Generator> generators;
    return generators;
}

Registrar::Registrar(const char* name, GenerateFn fn)
{
    registry().push_back({name, std::move(fn)});
}

} // namespace assetgen
