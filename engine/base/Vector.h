// A vector of engine objects that holds one reference to each element: pushing retains, erasing
// and clearing release. Used for node children and for lists of frames or actions handed around.
#pragma once

#include "engine/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace cocos2d {

// Each slot accounts for one reference, so an object stored twice is retained twice. Elements must
// not be null, since adding and removing call through the pointer.
template <class T> class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() { static_assert(std::is_convertible<T, Ref*>::value, "Vector holds Ref pointers"); }
    explicit Vector(ptrdiff_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list)
    {
        for (T obj : list) {
            pushBack(obj);
        }
    }
    // Copies the pointers, not the objects, then retains each one so that both vectors can release
    // their slots independently.
    Vector(const Vector& other) : _data(other._data) { addRefForAllObjects(); }
    // The references travel with the pointers: nothing is retained, and the emptied source has
    // nothing left to release.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released by its destructor
            // after the swap. An object present in both vectors therefore never drops to zero
            // references in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            // The old elements must be released here, as overwriting _data would drop their
            // pointers without giving back the references.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(ptrdiff_t n) { _data.reserve(n); }
    ptrdiff_t capacity() const { return static_cast<ptrdiff_t>(_data.capacity()); }
    ptrdiff_t size() const { return static_cast<ptrdiff_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ptrdiff_t max_size() const { return static_cast<ptrdiff_t>(_data.max_size()); }

    ptrdiff_t getIndex(T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ptrdiff_t>(it - _data.begin());
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }

    // Not bounds-checked: index must lie in 0..size()-1. Likewise front(), back() and popBack()
    // need a non-empty vector. The result is a plain pointer without an extra reference for the
    // caller.
    T at(ptrdiff_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return find(object) != _data.end(); }
    bool equals(const Vector& other) const { return _data == other._data; }

    void pushBack(T object)
    {
        // Stored before it is retained, so if the vector throws while growing, no reference is
        // left behind without a slot.
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        for (T obj : other) {
            pushBack(obj);
        }
    }
    // index may run from 0 to size(); size() itself appends.
    void insert(ptrdiff_t index, T object)
    {
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack()
    {
        // The slot is gone before release() runs, because that may destroy the object and run code
        // that looks at this vector again.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence of `object`.
    void eraseObject(T object, bool removeAll = false)
    {
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    // erase() yields the element after the gap, so the iterator is not advanced in
                    // this branch; doing both would skip the second of two adjacent duplicates.
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    iterator erase(iterator position)
    {
        // Read before erasing, since the erase shifts later elements into this slot and the
        // pointer would be lost.
        T obj = *position;
        iterator next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(ptrdiff_t index) { return erase(_data.begin() + index); }
    void clear()
    {
        // Emptied first, released afterwards: a destructor that reaches back into this vector
        // finds it empty and cannot disturb the loop. The storage goes with the local, so a
        // reserve() made earlier has to be repeated.
        std::vector<T> old;
        old.swap(_data);
        for (T obj : old) {
            obj->release();
        }
    }
    void swap(Vector& other) { _data.swap(other._data); }
    void swap(ptrdiff_t index1, ptrdiff_t index2) { std::swap(_data[index1], _data[index2]); }
    void replace(ptrdiff_t index, T object)
    {
        // Retain comes first so that replacing an element by itself does not destroy it when this
        // slot holds its last reference.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // The plain pointer list, for sorting in place.
    std::vector<T>& data() { return _data; }
    const std::vector<T>& data() const { return _data; }

private:
    void addRefForAllObjects()
    {
        for (T obj : _data) {
            obj->retain();
        }
    }

    // Any change must keep one reference per slot. Through data() that means reordering only;
    // adding or dropping pointers there bypasses retain and release.
    std::vector<T> _data;
};

} // namespace cocos2d
