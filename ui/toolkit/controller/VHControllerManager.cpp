/*
 * Holds the current control mode and notifies the listeners when it changes.
 */
#include "ui/toolkit/controller/VHControllerManager.h"

#include <vector>

namespace vhui {

VHControllerManager* VHControllerManager::getInstance()
{
    static VHControllerManager instance;
    return &instance;
}

void VHControllerManager::setControlMode(int mode)
{
    if (mode == m_controlMode) {
        return;
    }
    m_controlMode = mode;
    // The copy keeps the iterators valid if a listener adds or removes one during its call.
    const std::vector<VHControllerListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->onControlModeChanged(mode);
    }
}

} // namespace vhui
