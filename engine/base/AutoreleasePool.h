// Autorelease pools: a pool holds one reference to each object added to it and releases them all
// when it is cleared. The director clears the main thread's current pool once per frame and the
// application destroys the pool manager at shut-down.
//
// Worker threads: every thread has its own PoolManager (thread-local), created on first use with
// one default pool. An object autoreleased on a worker (sprite frames of a sheet parsed on the
// loading worker, decoded images) goes into that worker's pool, never into the main thread's, so
// the main loop cannot free it while the worker still uses it. A long-lived worker must drain
// its pool itself: each job runs inside a scoped `AutoreleasePool` (released when the job ends,
// on the worker), otherwise its objects stay alive until the thread exits. Objects handed to the
// main thread must be retained by the receiver (a cache) before the job ends; reference counts
// are atomic, so that retain and the later release are safe from either thread. Caches touched
// from both threads lock themselves, and objects that own GL resources must not be destroyed on
// a worker.
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

class Ref;

class AutoreleasePool {
public:
    // Creates a pool and makes it the calling thread's current pool until it is destroyed.
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every object once, including objects added while clearing.
    void clear();
    bool contains(Ref* object) const;
    bool isClearing() const { return _isClearing; }
    size_t getObjectCount() const { return _managedObjects.size(); }

private:
    friend class PoolManager;
    struct NoPush {};
    AutoreleasePool(const std::string& name, NoPush);

    std::vector<Ref*> _managedObjects;
    std::string _name;
    bool _isClearing = false;
    bool _pushed = false;
};

class PoolManager {
public:
    // The calling thread's manager; created on first use.
    static PoolManager* getInstance();
    // Clears and deletes the calling thread's manager and its pools.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();

    void push(AutoreleasePool* pool);
    void pop(AutoreleasePool* pool);

    std::vector<AutoreleasePool*> _releasePoolStack;
    AutoreleasePool* _defaultPool = nullptr;
};

} // namespace cocos2d
