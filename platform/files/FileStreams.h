// The native stream implementations on standard file streams, opened in binary mode so that
// line ends are never translated. An input stream reads only a regular file, opened through
// openRegularFile so that a named pipe or a device in its place never blocks the reader; an
// output stream writes a new file made by createFreshFile, which replaces whatever stood at its
// name, so that it never blocks on a named pipe nor writes into a device.
#pragma once

#include "platform/files/Streams.h"

#include <ext/stdio_filebuf.h>

#include <fstream>
#include <istream>
#include <memory>
#include <string>

namespace qvplatform {

class FileInputStream_fstream : public qvutil::IInputStream {
public:
    explicit FileInputStream_fstream(const std::string& path);
    ~FileInputStream_fstream() override;

    bool isOpen() const override;
    bool skip(int count) override;
    bool read(void* buffer, int length) override;
    bool readAll(qvutil::DataBuffer* buffer, int size) override;
    bool readLine(std::string* line) override;
    int tell() override;
    void close() override;
    std::string getOpenError() const override;

private:
    bool isFileOpen() const;

    // The file's buffer on the descriptor openRegularFile gave; null when it did not open.
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_file;
    std::istream m_stream{nullptr};
    // Why the open failed, empty when it opened.
    std::string m_openError;
};

class FileOutputStream_fstream : public qvutil::IOutputStream {
public:
    explicit FileOutputStream_fstream(const std::string& path);
    // A stream that does not open, failed for the reason `error` (an errno value): the file's
    // folder could not be made.
    FileOutputStream_fstream(const std::string& path, int error);
    ~FileOutputStream_fstream() override;

    bool isOpen() const override;
    bool write(const void* data, int length) override;
    bool write(const qvutil::DataBuffer& buffer, int length) override;
    void close() override;
    bool hasFailed() const override;
    std::string getError() const override;
    int getErrorNumber() const override { return m_error; }

private:
    // Keeps the first failure's errno (fileFaultError for a fault a test injects, whose operation never
    // reached the system).
    void noteFailure(int error);
    bool isFileOpen() const;

    // The file's buffer on the descriptor createFreshFile gave; null when it did not open.
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_file;
    std::ostream m_stream{nullptr};
    std::string m_path;
    int m_error = 0;
};

} // namespace qvplatform
