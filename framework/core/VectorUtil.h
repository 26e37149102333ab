// Small helpers on vectors of pointers.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace util {

// Erases the last occurrence of the item, keeping the order of the other elements; nothing
// happens when the item is absent. The way listeners leave the lists they registered in.
template <typename T, typename U> void removeFromVector(std::vector<T*>& items, U* item)
{
    auto it = std::find(items.rbegin(), items.rend(), item);
    if (it != items.rend()) {
        items.erase(std::next(it).base());
    }
}

} // namespace util
