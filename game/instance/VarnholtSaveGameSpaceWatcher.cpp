/*
 * A worker thread sleeps until a wake, waits briefly, then adds up the save files' sizes on disk
 * and queues the result for each registered listener on the main thread. The mutex in the shared
 * block guards the listener list and the stored total, and the condition variable waits on it too.
 * Queued notices hold that block and not the watcher, so they can still run after the watcher is
 * destroyed.
 */
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"

#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"

#include <algorithm>
#include <chrono>

namespace varnholt {

namespace {

std::mutex s_instanceMutex;
std::unique_ptr<VarnholtSaveGameSpaceWatcher> s_instance;

} // namespace

VarnholtSaveGameSpaceWatcher* VarnholtSaveGameSpaceWatcher::getInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance) {
        s_instance = std::make_unique<VarnholtSaveGameSpaceWatcher>();
    }
    return s_instance.get();
}

void VarnholtSaveGameSpaceWatcher::releaseInstance()
{
    // Declared outside the locked block so that the destructor, which joins the worker, runs after
    // the instance mutex is free; a pass in progress doesn't hold up getInstance.
    std::unique_ptr<VarnholtSaveGameSpaceWatcher> instance;
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        instance = std::move(s_instance);
    }
}

VarnholtSaveGameSpaceWatcher::VarnholtSaveGameSpaceWatcher() : m_shared(std::make_shared<Shared>())
{
    // Started in the body, when every member is ready for run(). The pending flag begins true, so
    // the first pass needs no wake.
    m_worker = std::thread([this] { run(); });
}

VarnholtSaveGameSpaceWatcher::~VarnholtSaveGameSpaceWatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Set under the mutex that the worker waits with; otherwise the change could fall between
        // its check and its sleep, and the notification would be lost.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void VarnholtSaveGameSpaceWatcher::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_pending = true;
    }
    m_wake.notify_all();
}

void VarnholtSaveGameSpaceWatcher::addListener(VarnholtSaveGameSpaceListener* listener)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    auto& listeners = m_shared->listeners;
    // Null and repeated registrations are ignored, so a listener gets one notice per pass.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void VarnholtSaveGameSpaceWatcher::removeListener(VarnholtSaveGameSpaceListener* listener)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    auto& listeners = m_shared->listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

std::uint64_t VarnholtSaveGameSpaceWatcher::getTotal() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->total;
}

std::uint64_t VarnholtSaveGameSpaceWatcher::computeTotal(const std::atomic<bool>* stop, bool* stopped)
{
    std::uint64_t total = 0;
    for (const auto& group : SaveGameGroup::listAll(false)) {
        group->createSlots();
        const qvutil::FilePath last = group->getDirectory().getFile(SaveGameGroup::LastFileName);
        // Missing files count as nothing: a 10-byte last file and one slot with only files of 500
        // and 200 bytes give 710.
        if (last.exists()) {
            total += last.getSize();
        }
        for (const SaveGameSlot& slot : group->getSlots()) {
            for (const qvutil::FilePath& file : {slot.game->getSavePath(), slot.game->getThumbnailPath(),
                                                 slot.game->getDataPath(), slot.game->getMapPath()}) {
                if (file.exists()) {
                    total += file.getSize();
                }
            }
        }
        // Checked once per group, so a stop request waits for the current group at most. The sum
        // returned then is partial, and `stopped` tells the caller so.
        if (stop && stop->load()) {
            if (stopped) {
                *stopped = true;
            }
            return total;
        }
    }
    return total;
}

void VarnholtSaveGameSpaceWatcher::run()
{
    while (!m_stop) {
        {
            std::unique_lock<std::mutex> lock(m_shared->mutex);
            m_wake.wait(lock, [this] { return m_pending.load() || m_stop.load(); });
        }
        if (m_stop || !m_pending) {
            continue;
        }
        // Wakes during the pause are absorbed into this pass. The pause ends early on stop.
        {
            std::unique_lock<std::mutex> lock(m_shared->mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop.load(); });
        }
        if (m_stop) {
            break;
        }
        // Cleared before the scan, not after: a wake during the scan sets it again and causes
        // another pass, so a file changed after it was measured is still counted.
        m_pending.exchange(false);
        bool stopped = false;
        const std::uint64_t total = computeTotal(&m_stop, &stopped);
        if (stopped || m_stop) {
            break;
        }
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->total = total;
        ++m_computations;
        const std::shared_ptr<Shared> shared = m_shared;
        for (VarnholtSaveGameSpaceListener* listener : shared->listeners) {
            postToMainThread([shared, listener, total] {
                {
                    // Looked up again on delivery, since the listener may have been removed, and
                    // even destroyed, while the notice was queued. The lock ends before the call,
                    // so the listener can call getTotal or removeListener without deadlock.
                    std::lock_guard<std::mutex> check(shared->mutex);
                    const auto& listeners = shared->listeners;
                    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
                        return;
                    }
                }
                listener->onSaveGameSpaceChanged(total);
            });
        }
    }
}

} // namespace varnholt
