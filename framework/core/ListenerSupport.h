// The listener list of an observed object: listener pointers in registration order, not owned.
// Adding a listener that is present already does nothing; removing erases its last occurrence.
// The observed object walks the list itself, in the order its notices need. A class observed
// through several interfaces derives from one ListenerSupport per interface and names the one
// it means (ListenerSupport<TicketListener>::addListener).
#pragma once

#include "framework/core/VectorUtil.h"

#include <algorithm>
#include <vector>

namespace glimmerix {

template <typename Listener> class ListenerSupport {
public:
    virtual ~ListenerSupport() = default;

    void addListener(Listener* listener)
    {
        if (!hasListener(listener)) {
            m_listeners.push_back(listener);
        }
    }

    void removeListener(Listener* listener) { util::removeFromVector(m_listeners, listener); }

    bool hasListener(Listener* listener) const
    {
        return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
    }

    const std::vector<Listener*>& getListeners() const { return m_listeners; }

protected:
    std::vector<Listener*> m_listeners;
};

} // namespace glimmerix
