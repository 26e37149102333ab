// Base of every platform singleton (the managers, the lambda receiver, the worker thread). An
// instance is created on first `getInstance`, enters the process-wide singleton list and is
// released from there at exit, the last created first, after the store platform has shut down.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>

namespace qvutil {

// Appends one created singleton to the list; the list holds its initial reference.
void registerSingleton(cocos2d::Ref* instance);

// Removes the first list entry that is `instance`; the entries behind it move up.
void unregisterSingleton(cocos2d::Ref* instance);

// Drops one reference of every listed singleton, from the last entry to the first, and empties
// the list. A second call finds the list empty and does nothing.
void releaseSingletons();

// The number of singletons currently listed.
std::size_t getSingletonCount();

template <typename T> class CCSingleton {
public:
    virtual ~CCSingleton()
    {
        // The list may delete an instance while its static pointer still names it; clearing
        // the pointer here keeps a later getInstance from handing out freed memory.
        if (s_self == this) {
            s_self = nullptr;
            s_instance = nullptr;
        }
    }

    // Creates the instance on first use. Not guarded against concurrent first calls: every
    // platform singleton is first reached on the main thread.
    static T* getInstance()
    {
        if (!s_instance) {
            T* instance = new T();
            s_instance = instance;
            s_self = instance;
            registerSingleton(static_cast<cocos2d::Ref*>(instance));
        }
        return s_instance;
    }

    // The instance when it exists, without creating one.
    static T* peekInstance() { return s_instance; }

    // Removes the instance from the singleton list and deletes it whatever its reference count.
    static void destroyInstance()
    {
        T* instance = s_instance;
        if (!instance) {
            return;
        }
        unregisterSingleton(static_cast<cocos2d::Ref*>(instance));
        s_instance = nullptr;
        s_self = nullptr;
        delete instance;
    }

private:
    inline static T* s_instance = nullptr;
    inline static CCSingleton<T>* s_self = nullptr;
};

} // namespace qvutil
