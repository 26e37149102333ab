// Keeps the total size of all save slots for the save pages, which warn when the saves take much
// disk space. The total is computed on a worker thread of its own whenever the watcher is woken
// (after every save and deletion); wakes within 100 ms of each other cost one computation. Each
// new total goes to the listeners on the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varnholt {

class VarnholtSaveGameSpaceListener {
public:
    virtual ~VarnholtSaveGameSpaceListener() = default;
    // The total in bytes of all save files, on the main thread.
    virtual void onSaveGameSpaceChanged(std::uint64_t total) {}
};

class VarnholtSaveGameSpaceWatcher {
public:
    // The process's watcher, created with its worker on the first call.
    static VarnholtSaveGameSpaceWatcher* getInstance();
    // Destroys the process's watcher (joining its worker); the shell calls it with the platform
    // singletons at exit. The next getInstance makes a new one.
    static void releaseInstance();

    // Starts the worker, which computes a first total at once (after the 100 ms pause).
    VarnholtSaveGameSpaceWatcher();
    // Stops the worker and waits for it; a computation in progress ends without a notice.
    ~VarnholtSaveGameSpaceWatcher();
    VarnholtSaveGameSpaceWatcher(const VarnholtSaveGameSpaceWatcher&) = delete;
    VarnholtSaveGameSpaceWatcher& operator=(const VarnholtSaveGameSpaceWatcher&) = delete;

    // Asks for a new total. Any thread.
    void wake();
    // A listener is told only while it is registered: a notice queued before it was removed is
    // dropped. Main thread; the listener removes itself before it is destroyed.
    void addListener(VarnholtSaveGameSpaceListener* listener);
    void removeListener(VarnholtSaveGameSpaceListener* listener);
    // The last total, 0 before the first computation ends.
    std::uint64_t getTotal() const;
    // The number of completed computations (for tests).
    int getComputationCount() const { return m_computations.load(); }

    // The total size of every save group's "last" file and its slots' files.
    static std::uint64_t computeTotal(const std::atomic<bool>* stop = nullptr, bool* stopped = nullptr);

private:
    // What the queued notices reach: it outlives the watcher when notices are still queued.
    struct Shared {
        std::mutex mutex;
        std::vector<VarnholtSaveGameSpaceListener*> listeners;
        std::uint64_t total = 0;
    };

    void run();

    std::shared_ptr<Shared> m_shared;
    std::condition_variable m_wake;
    std::atomic<bool> m_pending{true};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_computations{0};
    std::thread m_worker;
};

} // namespace varnholt
