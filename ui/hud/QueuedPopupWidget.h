// The base of the HUD popups that the overlay shows strictly one at a time at the bottom centre:
// the queue sets the finished callback, then calls show; the popup calls the callback once when
// its presentation has ended (never when it is empty).
#pragma once

#include "ui/framework/ContentWidget.h"

#include <functional>

namespace vhui {

class QueuedPopupWidget : public glimmerix::ui::ContentWidget {
public:
    using FinishedCallback = std::function<void()>;

    // Starts the presentation; the base class has none and finishes on the next frame.
    virtual void show();

    void setFinishedCallback(FinishedCallback callback) { finished = std::move(callback); }
    bool hasFinishedCallback() const { return bool(finished); }
    bool isFinished() const { return reported; }

protected:
    friend class glimmerix::ui::Widget;
    QueuedPopupWidget() = default;

    // Calls the callback, once.
    void finish();
    // A popup that cannot play reports finished on the next frame, so that the queue behind it
    // goes on.
    void finishNextFrame();

private:
    FinishedCallback finished;
    bool reported = false;
};

} // namespace vhui
