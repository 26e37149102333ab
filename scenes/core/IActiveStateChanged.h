// What the running scene hears when the window gains (true) or loses (false) the input focus; the
// application delegate tells the running scene when it implements this.
#pragma once

namespace varnholt {

class IActiveStateChanged {
public:
    virtual ~IActiveStateChanged() = default;
    virtual void onActiveStateChanged(bool active) = 0;
};

} // namespace varnholt
