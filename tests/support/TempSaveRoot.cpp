/*
 * Makes unique folders under the system's temporary folder and removes them on destruction;
 * TempSaveRoot also swaps XDG_DATA_HOME, which is state of the whole process, so its objects must
 * end in reverse order of creation.
 */
#include "tests/support/TempSaveRoot.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vhtest {

namespace {

std::string makeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varnholt-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

} // namespace

TempDir::TempDir() : m_path(makeTempDir()) {}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

TempSaveRoot::TempSaveRoot() : m_path(makeTempDir())
{
    if (const char* prev = std::getenv("XDG_DATA_HOME")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    setenv("XDG_DATA_HOME", m_path.c_str(), 1);
}

TempSaveRoot::~TempSaveRoot()
{
    if (m_hadPrevious) {
        setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace vhtest
