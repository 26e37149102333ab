// A scratch folder that stands in for the user's data folder for the life of one test: it points
// XDG_DATA_HOME at a fresh temporary folder and removes it (and restores the variable) afterwards.
#pragma once

#include <string>

namespace vhtest {

class TempSaveRoot {
public:
    TempSaveRoot();
    ~TempSaveRoot();
    TempSaveRoot(const TempSaveRoot&) = delete;
    TempSaveRoot& operator=(const TempSaveRoot&) = delete;

    // The folder that XDG_DATA_HOME names while this object lives.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// A fresh empty temporary folder, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace vhtest
