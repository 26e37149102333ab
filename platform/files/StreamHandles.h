// Owning handles of one file stream each, as FilePath hands them out. Destroying a handle closes
// and deletes its stream.
#pragma once

#include "platform/files/Streams.h"

namespace qvutil {

class InputStreamHandle {
public:
    InputStreamHandle() = default;
    explicit InputStreamHandle(IInputStream* stream) : m_stream(stream) {}
    ~InputStreamHandle();
    InputStreamHandle(InputStreamHandle&& other) noexcept;
    InputStreamHandle& operator=(InputStreamHandle&& other) noexcept;
    InputStreamHandle(const InputStreamHandle&) = delete;
    InputStreamHandle& operator=(const InputStreamHandle&) = delete;

    IInputStream* get() const { return m_stream; }
    IInputStream* operator->() const { return m_stream; }
    explicit operator bool() const { return m_stream != nullptr; }
    // A stream is held and it is still readable.
    bool isOpen() const { return m_stream && m_stream->isOpen(); }
    // The stream's getOpenError; empty for an empty handle.
    std::string getOpenError() const { return m_stream ? m_stream->getOpenError() : std::string(); }

    // The whole file from its start; an empty buffer for an empty handle or a closed stream.
    // The caller frees the block.
    DataBuffer readAll();
    // At most `limit` bytes from the current position (the start of a stream just opened), for
    // readers that take only small files: asking one byte more than they take tells them a file
    // that is too long without reading it.
    DataBuffer readAtMost(int limit);

    // Closes and deletes the stream now; the handle is empty afterwards.
    void reset();
    // Gives up ownership without closing.
    IInputStream* release();

private:
    IInputStream* m_stream = nullptr;
};

class OutputStreamHandle {
public:
    OutputStreamHandle() = default;
    explicit OutputStreamHandle(IOutputStream* stream) : m_stream(stream) {}
    ~OutputStreamHandle();
    OutputStreamHandle(OutputStreamHandle&& other) noexcept;
    OutputStreamHandle& operator=(OutputStreamHandle&& other) noexcept;
    OutputStreamHandle(const OutputStreamHandle&) = delete;
    OutputStreamHandle& operator=(const OutputStreamHandle&) = delete;

    IOutputStream* get() const { return m_stream; }
    IOutputStream* operator->() const { return m_stream; }
    explicit operator bool() const { return m_stream != nullptr; }
    bool isOpen() const { return m_stream && m_stream->isOpen(); }
    // The stream's hasFailed; true for an empty handle.
    bool hasFailed() const { return !m_stream || m_stream->hasFailed(); }
    // The stream's getError; empty for an empty handle.
    std::string getError() const { return m_stream ? m_stream->getError() : std::string(); }
    // The stream's getErrorNumber; 0 for an empty handle.
    int getErrorNumber() const { return m_stream ? m_stream->getErrorNumber() : 0; }

    void reset();
    IOutputStream* release();

private:
    IOutputStream* m_stream = nullptr;
};

} // namespace qvutil
