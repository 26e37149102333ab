#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <memory>

namespace cocos2d {

namespace {

// Owns the thread's manager so that a worker's default pool drains when the thread ends.
struct ThreadPoolHolder {
    PoolManager* manager = nullptr;
    ~ThreadPoolHolder() { PoolManager::destroyInstance(); }
};

thread_local ThreadPoolHolder t_holder;

} // namespace

AutoreleasePool::AutoreleasePool() : AutoreleasePool(std::string()) {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name)
{
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
    _pushed = true;
}

AutoreleasePool::AutoreleasePool(const std::string& name, NoPush) : _name(name)
{
    _managedObjects.reserve(150);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    if (_pushed && t_holder.manager) {
        t_holder.manager->pop(this);
    }
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    _isClearing = true;
    // Releasing can autorelease new objects into this pool; keep going until it stays empty.
    while (!_managedObjects.empty()) {
        std::vector<Ref*> releasings;
        releasings.swap(_managedObjects);
        for (Ref* obj : releasings) {
            obj->release();
        }
    }
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance()
{
    if (!t_holder.manager) {
        t_holder.manager = new PoolManager();
    }
    return t_holder.manager;
}

void PoolManager::destroyInstance()
{
    PoolManager* manager = t_holder.manager;
    if (!manager) {
        return;
    }
    // Keep the manager reachable while the default pool drains: destructors may autorelease.
    manager->_defaultPool->clear();
    t_holder.manager = nullptr;
    delete manager;
}

PoolManager::PoolManager()
{
    _defaultPool = new AutoreleasePool("cocos2d autorelease pool", AutoreleasePool::NoPush{});
    _releasePoolStack.push_back(_defaultPool);
}

PoolManager::~PoolManager()
{
    // Scoped pools still alive belong to their scopes; only the default pool is ours.
    for (AutoreleasePool* pool : _releasePoolStack) {
        if (pool != _defaultPool) {
            pool->_pushed = false;
        }
    }
    delete _defaultPool;
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(Ref* object) const
{
    for (const AutoreleasePool* pool : _releasePoolStack) {
        if (pool->contains(object)) {
            return true;
        }
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop(AutoreleasePool* pool)
{
    auto it = std::find(_releasePoolStack.begin(), _releasePoolStack.end(), pool);
    if (it != _releasePoolStack.end() && pool != _defaultPool) {
        _releasePoolStack.erase(it);
    }
}

} // namespace cocos2d
