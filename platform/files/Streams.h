// The stream interfaces of the file layer. Every file the game reads or writes goes through one
// of these, opened from a qvutil::FilePath; failures show as a stream whose isOpen is false,
// never as exceptions.
#pragma once

#include <string>

namespace qvutil {

// A block of bytes handed out by a stream: the pointer comes from malloc and the receiver owns
// it (release it with free, or with freeBuffer).
struct DataBuffer {
    unsigned char* data = nullptr;
    int size = 0;
};

// Releases the block of a buffer and leaves it empty.
void freeBuffer(DataBuffer& buffer);

class IInputStream {
public:
    virtual ~IInputStream() = default;

    // True while the stream can still be read: no error and the end of the file not yet met.
    virtual bool isOpen() const = 0;
    // Skips count bytes (fewer at the end of the file); returns isOpen.
    virtual bool skip(int count) = 0;
    // Reads up to length bytes; true when exactly length bytes arrived.
    virtual bool read(void* buffer, int length) = 0;
    // With size >= 1 reads up to size bytes from the current position; with size < 1 reads the
    // whole file from its start. The block is malloc'ed and belongs to the caller.
    virtual bool readAll(DataBuffer* buffer, int size) = 0;
    // Reads up to the next line feed (consumed, not stored); a carriage return stays. Returns
    // isOpen, so the last line of a file without a final line feed comes with false.
    virtual bool readLine(std::string* line) = 0;
    // The current read position, -1 when the stream cannot report one.
    virtual int tell() = 0;
    virtual void close() = 0;
    // Why the file did not open, as the system says it ("Permission denied"); empty when it
    // opened or the stream cannot tell.
    virtual std::string getOpenError() const { return std::string(); }
};

class IOutputStream {
public:
    virtual ~IOutputStream() = default;

    virtual bool isOpen() const = 0;
    // Writes length bytes; false for a null pointer or a length below 1.
    virtual bool write(const void* data, int length) = 0;
    // Writes the first length bytes of the buffer, or all of it when length is below 1.
    virtual bool write(const DataBuffer& buffer, int length) = 0;
    virtual void close() = 0;
    // Whether an operation (the open, a write, the close) failed. After close, false only when
    // every byte was handed over and the close reported no error: a file whose close failed may
    // have its whole length on the disk (a network file system's write-back, a quota counted at
    // close) and still not hold what was written.
    virtual bool hasFailed() const = 0;
    // Why the first operation that failed (the open, a write, the close) failed, as the system
    // says it ("No space left on device"); empty when none failed or the stream cannot tell.
    virtual std::string getError() const { return std::string(); }
    // The same failure's errno value (ENOSPC); 0 when none failed or the stream cannot tell.
    virtual int getErrorNumber() const { return 0; }
};

} // namespace qvutil
