/*
 * Opens a hidden GLFW window, makes its OpenGL context current and reads rendered pixels back as
 * RGBA bytes.
 */
#include "tests/support/GlTestContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

namespace vhtest {

GlTestContext::GlTestContext(int width, int height) : m_width(width), m_height(height)
{
    // A context that cannot be made fails the test; say why.
    glfwSetErrorCallback([](int code, const char* description) {
        std::fprintf(stderr, "GLFW error 0x%x: %s\n", code, description);
    });
    if (!glfwInit()) {
        return;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    m_window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
    if (!m_window) {
        return;
    }
    // glewInit looks up the GL functions through the current context, so this comes first.
    glfwMakeContextCurrent(m_window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwDestroyWindow(m_window);
        // Null keeps the destructor from destroying the window twice.
        m_window = nullptr;
        return;
    }
    glViewport(0, 0, width, height);
}

GlTestContext::~GlTestContext()
{
    if (m_window) {
        glfwDestroyWindow(m_window);
    }
    // Shuts GLFW down for the whole process, so two of these objects must not overlap in lifetime.
    glfwTerminate();
}

std::vector<uint8_t> GlTestContext::readPixels() const
{
    std::vector<uint8_t> pixels(size_t(m_width) * m_height * 4);
    // The buffer has no room for padding at the row ends.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// y counts from the bottom row.
uint32_t GlTestContext::pixel(int x, int y) const
{
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red lands in the top byte: 255, 128, 0, 255 gives 0xFF8000FF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace vhtest
