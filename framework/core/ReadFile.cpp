/*
 * Moves file contents from the platform's buffer into a new[] block that ByteBuffer can release
 * with delete[], handing the platform's own buffer back through freeBuffer whether or not it held
 * data.
 */
#include "framework/core/ReadFile.h"

#include <cstring>
#include <utility>

namespace glimmerix {

// The source is left null with size 0, so its destructor frees nothing and the block keeps one
// owner.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)), size(std::exchange(other.size, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    // Without this test a self-move would delete the block it is about to keep.
    if (this != &other) {
        delete[] data;
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

std::string ByteBuffer::toString() const
{
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

ByteBuffer readFile(const qvutil::FilePath& path)
{
    if (!path.exists()) {
        return ByteBuffer();
    }
    qvutil::InputStreamHandle stream = path.openInputStream();
    qvutil::DataBuffer raw = stream.readAll();
    stream.reset();
    if (!raw.data || raw.size <= 0) {
        qvutil::freeBuffer(raw);
        return ByteBuffer();
    }
    auto* copy = new unsigned char[static_cast<size_t>(raw.size)];
    std::memcpy(copy, raw.data, static_cast<size_t>(raw.size));
    ByteBuffer result(copy, raw.size);
    qvutil::freeBuffer(raw);
    return result;
}

} // namespace glimmerix
