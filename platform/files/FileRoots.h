// The process-wide state of the file layer: the two location roots, the resource search paths
// and the optional asset loader. The roots are set once at start-up by initPlatformDirectories.
#pragma once

#include "platform/files/StreamHandles.h"

#include <memory>
#include <string>
#include <vector>

namespace qvutil {

class FilePath;
class Directory;

// Serves the resource location from somewhere other than the native file system. The game
// installs none; the interface exists for tools and tests.
class AbstractAssetLoader {
public:
    virtual ~AbstractAssetLoader() = default;
    virtual bool fileExists(const std::string& path) = 0;
    virtual int fileSize(const std::string& path) = 0;
    virtual bool directoryExists(const std::string& path) = 0;
    virtual void listFiles(std::vector<FilePath>& out, const std::string& directoryPath) = 0;
    virtual void listDirectories(std::vector<Directory>& out, const std::string& directoryPath) = 0;
    virtual void openInputStream(InputStreamHandle& out, const std::string& path) = 0;
};

// The resource root for 0, the save root for 1, an empty text otherwise (no trailing "/").
std::string getLocationRoot(int location);

// Appends resource root + "/" + subFolder to the search paths (once; refused paths are ignored).
void addResourceSearchPath(const std::string& subFolder);
std::vector<std::string> getResourceSearchPaths();

void setAssetLoader(std::shared_ptr<AbstractAssetLoader> loader);
std::shared_ptr<AbstractAssetLoader> getAssetLoader();

// The start-up step: creates the save root ($XDG_DATA_HOME, else ~/.local/share, followed by
// "/Quellfield/com.qv.varnholt.renewed"), sets the resource root ("resources/" beside the
// executable) and the save root, and clears the asset loader. A data folder that cannot be used
// leaves the save root empty: every file of the save location then fails to open, and the game
// saves nothing (getBlockedSaveRoot and getSaveRootProblem say which folder and why). It reads the
// environment again on every call, so tests may run it after changing XDG_DATA_HOME. Returns
// true.
bool initPlatformDirectories();
// The data folder that initPlatformDirectories could not use, and why; both empty when the save
// root stands (or was set by setLocationRoot).
std::string getBlockedSaveRoot();
std::string getSaveRootProblem();

// Points one location at another native folder (tests and tools; the game never calls it).
// The text is normalised like the roots.
void setLocationRoot(int location, const std::string& nativePath);
// Forgets every resource search path (tests).
void clearResourceSearchPaths();

} // namespace qvutil
