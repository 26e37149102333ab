/*
 * Manages a GL buffer through a cycle of mapping for writing, unmapping for the upload and mapping
 * again. The flags and `data` record the mapping between calls.
 */
#include "engine-ext/sprites/CCPixelBuffer.h"

namespace cocos2d {

CCPixelBuffer::CCPixelBuffer(int size) : size(size)
{
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    // The null pointer reserves storage without filling it.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, size > 0 ? size : 0, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

CCPixelBuffer::~CCPixelBuffer()
{
    if (bound) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        mapped = false;
        data = nullptr;
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        bound = false;
    } else if (mapped) {
        // Deleting a mapped buffer unmaps it as well; say so in the flags.
        mapped = false;
        data = nullptr;
    }
    if (buffer) {
        glDeleteBuffers(1, &buffer);
    }
}

void CCPixelBuffer::bind()
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    bound = true;
}

bool CCPixelBuffer::mapWriteOnly()
{
    // GL maps whatever buffer is bound to the target, so this one must be bound first.
    data = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
    mapped = data != nullptr;
    return mapped;
}

void CCPixelBuffer::unbind()
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

bool CCPixelBuffer::beginUpload()
{
    // The buffer is left bound because the upload reads from it, and GL does not allow that while
    // it is mapped. The old `data` pointer is dead from here on.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    if (mapped) {
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        mapped = false;
        data = nullptr;
    }
    return buffer != 0;
}

void CCPixelBuffer::endUpload()
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    // The new mapping may lie at another address, so `data` must be read afresh.
    mapWriteOnly();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

} // namespace cocos2d
