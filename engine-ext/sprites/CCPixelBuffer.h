// An OpenGL pixel-unpack buffer that the loading scenes keep mapped, so decoded images are
// written straight into memory that the texture upload then reads. The owner sets the flags as
// it binds and maps; the texture upload unmaps it, reads it and maps it again.
#pragma once

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

#include <GL/glew.h>

namespace cocos2d {

class CCPixelBuffer : public Ref, public PixelUnpackSource {
public:
    // Generates the buffer and allocates `size` bytes (stream draw), leaving it unbound.
    explicit CCPixelBuffer(int size);
    ~CCPixelBuffer() override;
    CCPixelBuffer(const CCPixelBuffer&) = delete;
    CCPixelBuffer& operator=(const CCPixelBuffer&) = delete;

    // Binds it as the pixel-unpack buffer (sets `bound`).
    void bind();
    // Maps it write-only while bound; false when GL refuses (sets `data` and `mapped`).
    bool mapWriteOnly();
    // Unbinds the pixel-unpack target; the mapping stays.
    void unbind();

    // The texture upload's side: bind and unmap, then map again and unbind.
    bool beginUpload() override;
    void endUpload() override;
    size_t getUploadCapacity() const override { return size > 0 ? size_t(size) : 0; }

    GLuint buffer = 0;
    void* data = nullptr;
    int size = 0;
    bool bound = false;
    bool mapped = false;
};

} // namespace cocos2d
