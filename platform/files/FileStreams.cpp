/*
 * Reads and writes native files through standard streams laid over descriptors that the file
 * system layer has opened and checked. Each constructor asks for a descriptor, wraps it in a file
 * buffer and attaches that to the stream; until then the stream has no buffer and counts as not
 * open. Input failures show in the stream state, with the reason for a failed open kept as text.
 * Output keeps the first errno value, and since bytes are buffered, a writer knows the outcome
 * only after calling close and then hasFailed.
 */
#include "platform/files/FileStreams.h"

#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qvplatform {

namespace {

std::string errorText(int error)
{
    return error != 0 ? std::string(std::strerror(error)) : std::string();
}

} // namespace

// Input

FileInputStream_fstream::FileInputStream_fstream(const std::string& path)
{
    // A folder, a named pipe or a device is never a file to read: the stream stays closed.
    const int descriptor = openRegularFile(path, O_RDONLY, &m_openError);
    if (descriptor < 0) {
        return;
    }
    // The buffer takes the descriptor over when it opens and closes it when it is destroyed; if it
    // does not open, the descriptor is still ours to close.
    m_file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, std::ios::in | std::ios::binary);
    if (!m_file->is_open()) {
        ::close(descriptor);
        m_file.reset();
        m_openError = errorText(EIO);
        return;
    }
    // Attaching a buffer also clears the bad state the stream has had since it was built without
    // one.
    m_stream.rdbuf(m_file.get());
}

FileInputStream_fstream::~FileInputStream_fstream() = default;

bool FileInputStream_fstream::isFileOpen() const
{
    return m_file && m_file->is_open();
}

bool FileInputStream_fstream::isOpen() const
{
    return m_stream.good() && isFileOpen();
}

// Skipping past the end returns false, as the stream then reaches its end; a count of zero or less
// moves nothing and just tells whether the stream is open.
bool FileInputStream_fstream::skip(int count)
{
    if (!isOpen()) {
        return false;
    }
    if (count > 0) {
        m_stream.ignore(count);
    }
    return isOpen();
}

bool FileInputStream_fstream::read(void* buffer, int length)
{
    if (length <= 0) {
        return length == 0;
    }
    if (!buffer) {
        return false;
    }
    m_stream.read(static_cast<char*>(buffer), length);
    // A short read is a failure, though the bytes that were there are already in the caller's
    // buffer.
    return m_stream.gcount() == length;
}

bool FileInputStream_fstream::readAll(qvutil::DataBuffer* buffer, int size)
{
    if (!buffer || !isOpen()) {
        return false;
    }
    long long wanted = size;
    // A size below 1 asks for the whole file, from its start and not from the current position.
    // The length has to fit the int that DataBuffer carries, so a larger file is refused.
    if (size < 1) {
        m_stream.seekg(0, std::ios::end);
        const std::streamoff end = m_stream.tellg();
        m_stream.seekg(0, std::ios::beg);
        if (end < 0 || end > INT_MAX || !m_stream) {
            return false;
        }
        wanted = end;
    } else {
        // The block is no larger than what the file still holds: a size taken from damaged
        // bytes costs only the bytes that are there. A stream that cannot seek is read as asked.
        const std::streamoff here = m_stream.tellg();
        if (here >= 0) {
            m_stream.seekg(0, std::ios::end);
            const std::streamoff end = m_stream.tellg();
            m_stream.seekg(here, std::ios::beg);
            if (end < 0 || !m_stream) {
                return false;
            }
            // At position 60 of a 100-byte file, a request for 1000 bytes becomes min(1000, 40) =
            // 40.
            wanted = std::min<long long>(wanted, end - here);
        } else {
            m_stream.clear();
        }
    }
    // A read of more than the file holds ends the stream, as it would have with a full block.
    const bool shortened = size >= 1 && wanted < size;
    buffer->data = nullptr;
    buffer->size = 0;
    if (wanted == 0) {
        if (shortened) {
            // Reading exactly the remaining bytes does not mark the end; the peek does, so isOpen
            // turns false just as after an overlong read.
            m_stream.peek();
        }
        return true;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(wanted)));
    if (!block) {
        return false;
    }
    m_stream.read(reinterpret_cast<char*>(block), static_cast<std::streamsize>(wanted));
    const std::streamsize got = m_stream.gcount();
    // The file can shrink or fail between measuring and reading. The block is then cut to what
    // arrived; if realloc refuses, the larger block stays and only the size is lowered.
    if (got < wanted) {
        if (got == 0) {
            std::free(block);
            block = nullptr;
        } else if (auto* shrunk =
                       static_cast<unsigned char*>(std::realloc(block, static_cast<size_t>(got)))) {
            block = shrunk;
        }
    }
    if (shortened) {
        m_stream.peek();
    }
    buffer->data = block;
    buffer->size = static_cast<int>(got);
    return true;
}

bool FileInputStream_fstream::readLine(std::string* line)
{
    if (!line) {
        return false;
    }
    line->clear();
    std::getline(m_stream, *line);
    // A last line without a line end sets the end mark, so its text comes back together with
    // false. For "a" newline "b", the first call gives "a" and true, the second "b" and false; a
    // caller must look at the line before stopping.
    return isOpen();
}

int FileInputStream_fstream::tell()
{
    return static_cast<int>(m_stream.tellg());
}

void FileInputStream_fstream::close()
{
    if (!isFileOpen() || !m_file->close()) {
        m_stream.setstate(std::ios::failbit);
    }
}

std::string FileInputStream_fstream::getOpenError() const
{
    return m_openError;
}

// Output

FileOutputStream_fstream::FileOutputStream_fstream(const std::string& path)
{
    if (path.empty()) {
        m_stream.setstate(std::ios::failbit);
        noteFailure(ENOENT);
        return;
    }
    if (fileOperationFails(FileOperation::OpenForWriting, path)) {
        m_stream.setstate(std::ios::failbit);
        noteFailure(fileFaultError());
        return;
    }
    m_path = path;
    // A named pipe, a device or a link at the name is replaced, never written through.
    int error = 0;
    const int descriptor = createFreshFile(path, &error);
    if (descriptor < 0) {
        m_stream.setstate(std::ios::failbit);
        noteFailure(error);
        return;
    }
    m_file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, std::ios::out | std::ios::binary);
    if (!m_file->is_open()) {
        ::close(descriptor);
        m_file.reset();
        m_stream.setstate(std::ios::failbit);
        noteFailure(EIO);
        return;
    }
    m_stream.rdbuf(m_file.get());
}

FileOutputStream_fstream::FileOutputStream_fstream(const std::string& path, int error) : m_path(path)
{
    m_stream.setstate(std::ios::failbit);
    noteFailure(error);
}

FileOutputStream_fstream::~FileOutputStream_fstream() = default;

void FileOutputStream_fstream::noteFailure(int error)
{
    // Zero means no failure in m_error, so a failure that came without an errno value is stored as
    // EIO; otherwise hasFailed would miss it.
    if (m_error == 0) {
        m_error = error != 0 ? error : EIO;
    }
}

bool FileOutputStream_fstream::hasFailed() const
{
    return m_error != 0;
}

std::string FileOutputStream_fstream::getError() const
{
    return errorText(m_error);
}

bool FileOutputStream_fstream::isFileOpen() const
{
    return m_file && m_file->is_open();
}

bool FileOutputStream_fstream::isOpen() const
{
    return m_stream.good() && isFileOpen();
}

bool FileOutputStream_fstream::write(const void* data, int length)
{
    // Refusing an empty request is not recorded as a failure, and the stream stays usable.
    if (!data || length < 1) {
        return false;
    }
    if (fileOperationFails(FileOperation::Write, m_path)) {
        m_stream.setstate(std::ios::badbit);
        noteFailure(fileFaultError());
        return false;
    }
    // Cleared first so that a failed write which sets no errno is not blamed on an older error.
    // True here can still mean that the bytes are only buffered.
    errno = 0;
    m_stream.write(static_cast<const char*>(data), length);
    if (!isOpen()) {
        noteFailure(errno);
    }
    return isOpen();
}

bool FileOutputStream_fstream::write(const qvutil::DataBuffer& buffer, int length)
{
    if (!isOpen() || !buffer.data || buffer.size <= 0) {
        return false;
    }
    // A length past the buffer would read beyond its block: it is held to the buffer's size.
    const int count = length < 1 ? buffer.size : std::min(length, buffer.size);
    if (fileOperationFails(FileOperation::Write, m_path)) {
        m_stream.setstate(std::ios::badbit);
        noteFailure(fileFaultError());
        return false;
    }
    errno = 0;
    m_stream.write(reinterpret_cast<const char*>(buffer.data), count);
    if (!isOpen()) {
        noteFailure(errno);
    }
    return isOpen();
}

void FileOutputStream_fstream::close()
{
    if (isFileOpen()) {
        // The buffered bytes reach the file here: a full disk refuses them now.
        errno = 0;
        if (!m_file->close()) {
            m_stream.setstate(std::ios::failbit);
            noteFailure(errno);
        }
        // The injected faults are asked for after the real close, so that they act on a finished
        // file: the first one empties it, the second leaves the bytes and only reports the
        // failure.
        if (fileOperationFails(FileOperation::Close, m_path)) {
            // A close that fails loses what was still buffered: the file ends short.
            std::ofstream(m_path, std::ios::out | std::ios::binary | std::ios::trunc);
            m_stream.setstate(std::ios::failbit);
            noteFailure(fileFaultError());
        } else if (fileOperationFails(FileOperation::CloseKeepingData, m_path)) {
            m_stream.setstate(std::ios::failbit);
            noteFailure(fileFaultError());
        }
    } else {
        // Closing a stream that is not open marks the stream but records no error, so hasFailed
        // keeps its earlier answer.
        m_stream.setstate(std::ios::failbit);
    }
}

} // namespace qvplatform
