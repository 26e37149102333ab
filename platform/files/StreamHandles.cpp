/*
 * Each handle owns at most one stream and ends it through reset, which the destructors and move
 * assignments share. A move leaves null in the source handle, so its destructor then has nothing
 * to delete.
 */
#include "platform/files/StreamHandles.h"

#include <cstdlib>
#include <utility>

namespace qvutil {

void freeBuffer(DataBuffer& buffer)
{
    // free ignores null, and the cleared pointer makes a second call on the same buffer do
    // nothing.
    std::free(buffer.data);
    buffer.data = nullptr;
    buffer.size = 0;
}

InputStreamHandle::~InputStreamHandle()
{
    reset();
}

InputStreamHandle::InputStreamHandle(InputStreamHandle&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr))
{
}

InputStreamHandle& InputStreamHandle::operator=(InputStreamHandle&& other) noexcept
{
    // Without this test a self-move would delete the stream it is meant to keep.
    if (this != &other) {
        reset();
        m_stream = std::exchange(other.m_stream, nullptr);
    }
    return *this;
}

DataBuffer InputStreamHandle::readAll()
{
    DataBuffer buffer;
    if (m_stream && m_stream->isOpen()) {
        m_stream->readAll(&buffer, 0);
    }
    return buffer;
}

DataBuffer InputStreamHandle::readAtMost(int limit)
{
    DataBuffer buffer;
    // A limit below 1 must not reach the stream, whose readAll would take it as a request for the
    // whole file.
    if (limit > 0 && m_stream && m_stream->isOpen()) {
        m_stream->readAll(&buffer, limit);
    }
    return buffer;
}

void InputStreamHandle::reset()
{
    if (m_stream) {
        if (m_stream->isOpen()) {
            m_stream->close();
        }
        delete m_stream;
        m_stream = nullptr;
    }
}

IInputStream* InputStreamHandle::release()
{
    return std::exchange(m_stream, nullptr);
}

OutputStreamHandle::~OutputStreamHandle()
{
    reset();
}

OutputStreamHandle::OutputStreamHandle(OutputStreamHandle&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr))
{
}

OutputStreamHandle& OutputStreamHandle::operator=(OutputStreamHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        m_stream = std::exchange(other.m_stream, nullptr);
    }
    return *this;
}

void OutputStreamHandle::reset()
{
    if (m_stream) {
        // Unlike the input side, close is called without asking isOpen, so streams must accept it
        // after a failed open or an earlier close.
        m_stream->close();
        delete m_stream;
        m_stream = nullptr;
    }
}

IOutputStream* OutputStreamHandle::release()
{
    return std::exchange(m_stream, nullptr);
}

} // namespace qvutil
