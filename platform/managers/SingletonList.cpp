#include "platform/managers/CCSingleton.h"

#include <algorithm>
#include <vector>

namespace qvutil {

namespace {

// The list is released once more by its own destructor at process end; by then it is normally
// empty because the run loop released it after shutting down the store platform.
struct SingletonList {
    std::vector<cocos2d::Ref*> entries;
    ~SingletonList() { releaseSingletons(); }
};

SingletonList& singletonList()
{
    static SingletonList list;
    return list;
}

} // namespace

void registerSingleton(cocos2d::Ref* instance)
{
    singletonList().entries.push_back(instance);
}

void unregisterSingleton(cocos2d::Ref* instance)
{
    auto& entries = singletonList().entries;
    auto it = std::find(entries.begin(), entries.end(), instance);
    if (it != entries.end()) {
        entries.erase(it);
    }
}

void releaseSingletons()
{
    auto& entries = singletonList().entries;
    // A destructor may create or destroy another singleton; take each entry off the list before
    // releasing it so the walk never touches an entry twice.
    while (!entries.empty()) {
        cocos2d::Ref* last = entries.back();
        entries.pop_back();
        last->release();
    }
}

std::size_t getSingletonCount()
{
    return singletonList().entries.size();
}

} // namespace qvutil
