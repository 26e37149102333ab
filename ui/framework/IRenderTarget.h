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
    // Told at each end whether nothing at all was drawn since begin, so that the target holds
    // only its clear colour; a target may then spare the work of processing it.
    virtual void setNothingDrawn(bool nothingDrawn) { (void)nothingDrawn; }
};

} // namespace glimmerix::ui
