// A cache of the GL state that the renderer touches most (bound program, blend function, bound
// textures per unit, enabled vertex attributes), so that redundant GL calls are skipped. Code that
// changes this state behind the cache's back must call invalidateStateCache or forget the binding.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace cocos2d {

// Vertex attribute bits for GL::enableVertexAttribs.
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_TEX_COORD1 = 1 << 3,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

namespace GL {

constexpr int MAX_TEXTURE_UNITS = 16;
constexpr int MAX_VERTEX_ATTRIBS = 16;

// Forgets everything cached; the next call of each kind reaches GL again.
void invalidateStateCache();

void useProgram(GLuint program);
void deleteProgram(GLuint program);

// Sets the blend function; ONE/ZERO disables blending.
void blendFunc(GLenum sfactor, GLenum dfactor);
void blendResetToCache();

void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
// Forgets the cached binding of one unit, for code that bound a texture there directly.
void invalidateTexture2DN(GLuint textureUnit);
void activeTexture(GLenum texture);

void bindVAO(GLuint vaoId);

// Enables exactly the attributes whose bits are set in `flags` and disables the others.
void enableVertexAttribs(uint32_t flags);

} // namespace GL
} // namespace cocos2d
