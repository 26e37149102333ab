// Something the engine's renderer can draw into between begin and end, such as an off-screen
// texture that a post-process widget shows blurred. A UI stack draws everything below its dimmer
// through one while the dimmer is shown.
#pragma once

namespace glimmerix::ui {

class IRenderTarget {
public:
    virtual ~IRenderTarget() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

} // namespace glimmerix::ui
