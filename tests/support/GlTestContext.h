// A hidden GLFW window with an RGBA8, depth 24, stencil 8 framebuffer and GLEW loaded, for tests
// that draw and read pixels back. Tests that use it carry the CTest label "gl" and run under Xvfb.
#pragma once

#include <cstdint>
#include <vector>

struct GLFWwindow;

namespace vhtest {

class GlTestContext {
public:
    GlTestContext(int width = 256, int height = 256);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return m_window != nullptr; }
    GLFWwindow* window() const { return m_window; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Reads the back buffer; rows bottom to top, RGBA8.
    std::vector<uint8_t> readPixels() const;
    // The RGBA of one pixel, x and y from the bottom-left corner.
    uint32_t pixel(int x, int y) const;

private:
    GLFWwindow* m_window = nullptr;
    int m_width;
    int m_height;
};

} // namespace vhtest
