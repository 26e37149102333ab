/*
 * Shadows part of the GL state so that repeated requests for the same program, texture, blend mode
 * or attribute set cost no driver call. Each cached value has a flag telling whether it can be
 * relied on; an unset flag makes the next request go to GL. The shadow is only right while changes
 * pass through these functions, so code that calls GL directly must invalidate what it touched.
 */
#include "engine/gl/GLStateCache.h"

namespace cocos2d {
namespace GL {

namespace {

// 0 means "unknown": every value here is re-sent when it reads as unknown.
GLuint s_currentProgram = 0;
// The flag is needed beside the value because 0 is itself a legal name to bind, so the number
// alone cannot tell unbound from unknown.
bool s_programKnown = false;
GLuint s_boundTextures[MAX_TEXTURE_UNITS] = {};
bool s_textureKnown[MAX_TEXTURE_UNITS] = {};
GLenum s_blendSrc = GL_ONE;
GLenum s_blendDst = GL_ZERO;
bool s_blendKnown = false;
GLenum s_activeTexture = GL_TEXTURE0;
bool s_activeKnown = false;
uint32_t s_attributeFlags = 0;
bool s_attributesKnown = false;

void setBlending(GLenum sfactor, GLenum dfactor)
{
    // Source times one plus destination times zero is just the source, so switching blending off
    // gives the same result.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

} // namespace

void invalidateStateCache()
{
    s_programKnown = false;
    s_currentProgram = 0;
    for (int i = 0; i < MAX_TEXTURE_UNITS; ++i) {
        s_boundTextures[i] = 0;
        s_textureKnown[i] = false;
    }
    s_blendKnown = false;
    s_activeKnown = false;
    s_attributesKnown = false;
}

void useProgram(GLuint program)
{
    if (!s_programKnown || program != s_currentProgram) {
        s_currentProgram = program;
        s_programKnown = true;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program)
{
    // GL may hand the freed name out again. Forgetting it makes the next useProgram reach the
    // driver even if the new program has the same number.
    if (s_programKnown && program == s_currentProgram) {
        s_programKnown = false;
    }
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (!s_blendKnown || sfactor != s_blendSrc || dfactor != s_blendDst) {
        s_blendSrc = sfactor;
        s_blendDst = dfactor;
        s_blendKnown = true;
        setBlending(sfactor, dfactor);
    }
}

// Sends the blend state without comparing, for use after other code changed it behind the cache.
// When nothing is known, blending is turned off and the state stays unknown, so the next blendFunc
// is still sent.
void blendResetToCache()
{
    glBlendEquation(GL_FUNC_ADD);
    if (s_blendKnown) {
        setBlending(s_blendSrc, s_blendDst);
    } else {
        glDisable(GL_BLEND);
    }
}

void activeTexture(GLenum texture)
{
    if (!s_activeKnown || texture != s_activeTexture) {
        s_activeTexture = texture;
        s_activeKnown = true;
        glActiveTexture(texture);
    }
}

void bindTexture2D(GLuint textureId)
{
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= MAX_TEXTURE_UNITS) {
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        // Units past the tracked range bypass the cache, so the active unit no longer matches the
        // recorded one.
        s_activeKnown = false;
        return;
    }
    if (!s_textureKnown[textureUnit] || s_boundTextures[textureUnit] != textureId) {
        s_boundTextures[textureUnit] = textureId;
        s_textureKnown[textureUnit] = true;
        // glBindTexture acts on the active unit, so the unit is selected first. When the texture
        // is already bound nothing is sent, and a different unit may remain active.
        activeTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void invalidateTexture2DN(GLuint textureUnit)
{
    if (textureUnit < MAX_TEXTURE_UNITS) {
        s_textureKnown[textureUnit] = false;
    }
}

void deleteTexture(GLuint textureId)
{
    // GL resets the current context's bindings of a deleted texture to 0 and may reuse its name,
    // so a stale entry would suppress a bind that is needed.
    for (int i = 0; i < MAX_TEXTURE_UNITS; ++i) {
        if (s_boundTextures[i] == textureId) {
            s_boundTextures[i] = 0;
            s_textureKnown[i] = false;
        }
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId)
{
    // GLEW exposes this entry point as a function pointer, which is null where vertex array
    // objects are not available.
    if (glBindVertexArray) {
        glBindVertexArray(vaoId);
    }
}

void enableVertexAttribs(uint32_t flags)
{
    for (int i = 0; i < MAX_VERTEX_ATTRIBS; ++i) {
        const uint32_t bit = 1u << i;
        const bool wanted = (flags & bit) != 0;
        const bool was = (s_attributeFlags & bit) != 0;
        // Only differences are sent. Going from flags 3 to 5 leaves array 0 alone, disables 1 and
        // enables 2.
        if (!s_attributesKnown || wanted != was) {
            if (wanted) {
                glEnableVertexAttribArray(i);
            } else if (s_attributesKnown || i < 4) {
                glDisableVertexAttribArray(i);
            }
        }
    }
    s_attributeFlags = flags;
    s_attributesKnown = true;
}

} // namespace GL
} // namespace cocos2d
