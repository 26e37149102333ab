// Reference-counted base of every engine object. A new object starts with a count of 1; callers
// that create through `create()` get it autoreleased, so it lives until the current pool drains
// unless something retains it first.
//
// Threads: the count is atomic, so `retain`/`release` may run on any thread. `autorelease` puts
// the object into the calling thread's pool (see AutoreleasePool.h): objects a worker thread
// creates are never drained by the main loop behind the worker's back.
#pragma once

#include <atomic>

namespace cocos2d {

class Ref {
public:
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the calling thread's current autorelease pool.
    Ref* autorelease();
    unsigned int getReferenceCount() const;

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    std::atomic<unsigned int> _referenceCount;
};

// A Ref that can copy itself (actions, sprite frames).
class Clonable {
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

typedef void (Ref::*SEL_SCHEDULE)(float);

} // namespace cocos2d
