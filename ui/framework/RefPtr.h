// A counted engine reference: retains what it holds and releases it when it lets go. Copies
// retain again; comparison and ordering go by the object's address.
#pragma once

#include "engine/base/Ref.h"

#include <utility>

namespace glimmerix::ui {

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) { retainObject(); }
    RefPtr(const RefPtr& other) : m_object(other.m_object) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) { return *this = other.m_object; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            releaseObject();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        if (object != m_object) {
            T* old = m_object;
            m_object = object;
            retainObject();
            // Released last: the old object's destructor may look at this reference.
            if (old) {
                old->release();
            }
        }
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator!=(const RefPtr& other) const { return m_object != other.m_object; }
    bool operator<(const RefPtr& other) const { return m_object < other.m_object; }

private:
    void retainObject()
    {
        if (m_object) {
            m_object->retain();
        }
    }
    void releaseObject()
    {
        if (T* old = std::exchange(m_object, nullptr)) {
            old->release();
        }
    }

    T* m_object = nullptr;
};

} // namespace glimmerix::ui
