// Process entry of the game. Until the application shell is in place this opens the game window
// and clears it to the town's sky colour with a field of grass below.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

int main()
{
    if (!glfwInit()) {
        std::fprintf(stderr, "varnholt: cannot initialise GLFW\n");
        return 1;
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "Varnholt", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "varnholt: cannot create the window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    while (!glfwWindowShouldClose(window)) {
        int w = 0;
        int h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.47f, 0.67f, 0.86f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w, h / 3);
        glClearColor(0.35f, 0.59f, 0.27f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }

    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
