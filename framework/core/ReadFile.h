// Whole-file reading into an owned byte buffer; the profile, data tables, shader sources, skins,
// animation scripts and XML documents are read this way.
#pragma once

#include "platform/files/FilePath.h"

#include <string>

namespace glimmerix {

class ByteBuffer {
public:
    ByteBuffer() = default;
    // Takes ownership of a block allocated with new[].
    ByteBuffer(unsigned char* bytes, int length) : data(bytes), size(bytes ? length : 0) {}
    ~ByteBuffer() { delete[] data; }
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    bool empty() const { return size == 0; }
    // All bytes, zero bytes included.
    std::string toString() const;

    unsigned char* data = nullptr;
    int size = 0;
};

// The whole file; an empty buffer when it is missing, unreadable or empty.
ByteBuffer readFile(const qvutil::FilePath& path);

} // namespace glimmerix
