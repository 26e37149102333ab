/*
 * Holds the services installed by the shell in file-level variables and falls back to local ones
 * where none is set. Posted calls go to the installed poster or wait in s_pending until a drain
 * runs them.
 */
#include "game/instance/ProductServices.h"

#include "framework/core/Properties.h"
#include "game/instance/Context.h"
#include "game/instance/ProfileProperties.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {

namespace {

// Guards s_pending alone; s_poster is read without a lock, which is why it has to be installed
// before other threads start.
std::mutex s_queueMutex;
std::vector<std::function<void()>> s_pending;
MainThreadPoster s_poster;

bool s_folderSet = false;
qvutil::Directory s_saveGamesFolder;

// The player's context when the shell installed none.
class LocalContext : public game::Context {
public:
    float getXpFactor() override { return 1.0f; }
    game::eco::Stock* getStock(const game::eco::Resource*) override { return nullptr; }
    bool isCompleted(const std::string& id) override { return completed.count(id) != 0; }
    void setCompleted(const std::string& id) override { completed.insert(id); }

    // Kept in memory only, so completions recorded here last until the process ends.
    std::set<std::string> completed;
};

LocalContext& localContext()
{
    static LocalContext context;
    return context;
}

// Not owned: an installed context must stay alive until it is replaced or reset to null.
game::Context* s_context = nullptr;
std::function<bool()> s_saver;

} // namespace

void setMainThreadPoster(MainThreadPoster poster)
{
    s_poster = std::move(poster);
}

void postToMainThread(std::function<void()> call)
{
    if (s_poster) {
        s_poster(std::move(call));
        return;
    }
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_pending.push_back(std::move(call));
}

std::size_t runPendingMainThreadCalls()
{
    std::vector<std::function<void()>> running;
    {
        // The lock covers the swap and not the calls. A call may therefore post another one
        // without blocking on the mutex, and that one lands in the emptied s_pending.
        std::lock_guard<std::mutex> lock(s_queueMutex);
        running.swap(s_pending);
    }
    for (auto& call : running) {
        call();
    }
    return running.size();
}

void setSaveGamesFolder(const qvutil::Directory& folder)
{
    s_saveGamesFolder = folder;
    s_folderSet = true;
}

qvutil::Directory getSaveGamesFolder()
{
    return s_folderSet ? s_saveGamesFolder : qvutil::Directory("savegames", qvutil::SaveData);
}

void setPlayerProfile(game::Context* context, std::function<bool()> saver)
{
    s_context = context;
    s_saver = std::move(saver);
}

game::Context* getPlayerContext()
{
    return s_context ? s_context : &localContext();
}

glimmerix::Properties& getPlayerProperties()
{
    return game::getProfileProperties();
}

bool savePlayerProfile()
{
    return s_saver ? s_saver() : true;
}

} // namespace varnholt
