// The exceptions of saving and loading, one chain under the standard exception. The writers
// throw SaveGameWriteException, which the save job catches as a standard exception and reports as
// a failed save; a reader of a saved record that it cannot read throws SerializationException (or
// a type of its own below it), and the map loader leaves the object whose chunk holds the record
// out of the map.
#pragma once

#include "platform/files/FilePath.h"

#include <exception>
#include <string>
#include <utility>

namespace game {

class Exception : public std::exception {
public:
    // The message, built on first request.
    const char* what() const noexcept override;

protected:
    virtual std::string buildMessage() const = 0;

private:
    mutable std::string m_message;
};

class SerializationException : public Exception {};

class SaveGameWriteException : public SerializationException {};

// A saved record that cannot be read, in the reader's words: it names something that is not there
// (a slot its building does not have), or holds a value no save writes.
class RecordReadException : public SerializationException {
public:
    explicit RecordReadException(std::string what) : m_what(std::move(what)) {}

protected:
    std::string buildMessage() const override { return m_what; }

private:
    std::string m_what;
};

// Writing a chunk file failed: "Failed to write file: '" + the printed path + "'", followed by
// ": " and the system's reason ("No space left on device") when it is known. The reason's errno
// value (ENOSPC) comes with it from the writer that saw the failure, 0 when none is known.
class FailedToWriteFileException : public SaveGameWriteException {
public:
    explicit FailedToWriteFileException(qvutil::FilePath path, std::string reason = std::string(),
                                        int errorNumber = 0)
        : m_path(std::move(path)), m_reason(std::move(reason)), m_errorNumber(errorNumber)
    {
    }

    const qvutil::FilePath& getPath() const { return m_path; }
    const std::string& getReason() const { return m_reason; }
    int getErrorNumber() const { return m_errorNumber; }

protected:
    std::string buildMessage() const override;

private:
    qvutil::FilePath m_path;
    std::string m_reason;
    int m_errorNumber;
};

// A value does not fit the chunk format: a string over 65,535 bytes or a container with more
// than 65,535 children. Refused before anything is written, since the stored count would wrap.
class ChunkLimitException : public SaveGameWriteException {
public:
    explicit ChunkLimitException(std::string what) : m_what(std::move(what)) {}

protected:
    std::string buildMessage() const override { return m_what; }

private:
    std::string m_what;
};

} // namespace game
