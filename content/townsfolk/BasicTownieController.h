// The base of the townsfolk's controllers (men and women). Their leisure choice and the plague
// belong to the townsfolk side; what the game instance relies on is kept here: the plague state.
#pragma once

#include <cstdint>

namespace varnholt {

class BasicTownieController {
public:
    enum PlagueState : std::int32_t {
        Healthy = 0,
        Ill = 1,
        // Ill, and has passed the plague on to the townsfolk nearby already.
        IllAndSpread = 2,
    };

    virtual ~BasicTownieController() = default;

    std::int32_t getPlagueState() const { return m_plagueState; }
    // Falls ill unless ill already; true when the state changed.
    bool infect()
    {
        if (m_plagueState != Healthy) {
            return false;
        }
        m_plagueState = Ill;
        return true;
    }
    void cure() { m_plagueState = Healthy; }

private:
    std::int32_t m_plagueState = Healthy;
};

} // namespace varnholt
