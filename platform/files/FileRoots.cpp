/*
 * Keeps the process-wide roots, search paths and asset loader behind one mutex and hands them out
 * by value, so a caller never holds a reference to text that another thread may replace.
 * initPlatformDirectories fills both roots from what the platform layer picks, and setLocationRoot
 * can point either one elsewhere. Search paths are stored as full native paths built from the
 * resource root of that moment, so the root has to be set before they are added; a later change of
 * root does not rewrite them.
 */
#include "platform/files/FileRoots.h"

#include "platform/files/FilePath.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <mutex>

namespace qvutil {

namespace {

// Written at start-up and launch on the main thread, read from any thread afterwards; the lock
// keeps a test's re-initialisation safe as well.
struct RootState {
    std::mutex mutex;
    std::string resourceRoot;
    std::string saveRoot;
    // The data folder that could not be used, and why; empty when the save root stands.
    std::string blockedSaveRoot;
    std::string saveRootProblem;
    std::vector<std::string> searchPaths;
    std::shared_ptr<AbstractAssetLoader> assetLoader;
};

RootState& state()
{
    // Built on the first call, which the language guards against two threads at once, so no
    // start-up order between source files matters.
    static RootState instance;
    return instance;
}

} // namespace

std::string getLocationRoot(int location)
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (location == Resources) {
        return s.resourceRoot;
    }
    if (location == SaveData) {
        return s.saveRoot;
    }
    return std::string();
}

void addResourceSearchPath(const std::string& subFolder)
{
    std::string checked;
    if (!sanitizePath(subFolder, &checked)) {
        return;
    }
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // With the root "/opt/game/resources", "/data//maps/" is checked to "data/maps" and stored as
    // "/opt/game/resources/data/maps"; another spelling of the same folder gives the same entry
    // and is not added twice.
    std::string entry = s.resourceRoot + "/" + checked;
    if (std::find(s.searchPaths.begin(), s.searchPaths.end(), entry) == s.searchPaths.end()) {
        s.searchPaths.push_back(std::move(entry));
    }
}

std::vector<std::string> getResourceSearchPaths()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.searchPaths;
}

void setAssetLoader(std::shared_ptr<AbstractAssetLoader> loader)
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.assetLoader = std::move(loader);
}

std::shared_ptr<AbstractAssetLoader> getAssetLoader()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.assetLoader;
}

bool initPlatformDirectories()
{
    // Both lookups run before the lock is taken: choosing the save root creates folders on the
    // disk, and readers should not wait for that.
    const qvplatform::SaveRootChoice choice = qvplatform::chooseSaveRoot();
    const std::string resourceRoot = normalizePath(qvplatform::getResourceRootPath());
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.resourceRoot = resourceRoot;
    s.saveRoot = choice.usable() ? normalizePath(choice.folder) : std::string();
    s.blockedSaveRoot = choice.usable() ? std::string() : choice.folder;
    s.saveRootProblem = choice.error;
    s.assetLoader.reset();
    return true;
}

std::string getBlockedSaveRoot()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blockedSaveRoot;
}

std::string getSaveRootProblem()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.saveRootProblem;
}

void setLocationRoot(int location, const std::string& nativePath)
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (location == Resources) {
        s.resourceRoot = normalizePath(nativePath);
    } else if (location == SaveData) {
        s.saveRoot = normalizePath(nativePath);
        // A root set by hand replaces the one that failed, so the old problem must no longer be
        // reported.
        s.blockedSaveRoot.clear();
        s.saveRootProblem.clear();
    }
}

void clearResourceSearchPaths()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.searchPaths.clear();
}

} // namespace qvutil
