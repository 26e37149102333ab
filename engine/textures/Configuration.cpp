/*
 * Caches the GL limits and extension names in a single object created on first use. Each getter
 * that needs them calls gatherGPUInfo() first, so whichever runs earliest needs a current GL
 * context.
 */
#include "engine/textures/Configuration.h"

#include <GL/glew.h>

namespace cocos2d {

namespace {
Configuration* s_configuration = nullptr;
} // namespace

Configuration* Configuration::getInstance()
{
    if (!s_configuration) {
        s_configuration = new Configuration();
    }
    return s_configuration;
}

void Configuration::destroyInstance()
{
    // Pointers from getInstance() dangle after this; the next call creates an object that queries
    // GL afresh.
    delete s_configuration;
    s_configuration = nullptr;
}

void Configuration::gatherGPUInfo()
{
    if (_gathered) {
        return;
    }
    _gathered = true;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &_maxTextureUnits);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // GLEW exposes glGetStringi as a function pointer, null where it was not loaded; the single
    // extension string is then the fallback.
    if (glGetStringi && count > 0) {
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* name = glGetStringi(GL_EXTENSIONS, GLuint(i));
            if (name) {
                _glExtensions += reinterpret_cast<const char*>(name);
                _glExtensions += ' ';
            }
        }
    } else if (const GLubyte* all = glGetString(GL_EXTENSIONS)) {
        _glExtensions = reinterpret_cast<const char*>(all);
    }
    // Empties the GL error queue so that errors from these queries do not surface in a later
    // check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

int Configuration::getMaxTextureSize()
{
    gatherGPUInfo();
    return _maxTextureSize;
}

int Configuration::getMaxTextureUnits()
{
    gatherGPUInfo();
    return _maxTextureUnits;
}

bool Configuration::checkForGLExtension(const std::string& searchName)
{
    gatherGPUInfo();
    // The surrounding spaces stop a name from matching as the start of a longer one.
    return !searchName.empty() && (' ' + _glExtensions).find(' ' + searchName + ' ') != std::string::npos;
}

} // namespace cocos2d
