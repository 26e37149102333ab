/*
 * Counts references atomically and deletes an object with its last one, unless an open DeleteHold
 * takes that over; autorelease leaves the count unchanged.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/DeleteHold.h"

#include <cassert>

namespace cocos2d {

Ref::Ref() : _referenceCount(1) {}

Ref::~Ref() = default;

void Ref::retain()
{
    assert(_referenceCount.load() > 0 && "retain on a released object");
    _referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release()
{
    assert(_referenceCount.load() > 0 && "release on a released object");
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (DeleteHold::keep(this)) {
            // This one reference belongs to the hold, which releases it on closing.
            _referenceCount.store(1, std::memory_order_relaxed);
            return;
        }
        delete this;
    }
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

unsigned int Ref::getReferenceCount() const
{
    return _referenceCount.load(std::memory_order_relaxed);
}

} // namespace cocos2d
