// The platform service for system dialogs that ask the player something (the about page with its
// privacy-policy button) and report the answer back to the game through dialog delegates. Its
// modules and back ends come from the compiled-in module configuration; a module without a
// working back end gets the dummy, which never shows anything.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/AbstractBackendConnector.h"
#include "platform/managers/AbstractManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvutil {
class DialogManager;

// Implemented by the game to hear which button the player chose in a module's dialog.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    virtual void onDialogAnswer(std::string moduleName, int answer) = 0;
};
} // namespace qvutil

namespace qvinternal {

// A request value handed through show and canShow unchanged; no connector gives it a meaning.
using DialogRequest = std::uint32_t;

class DialogConnector : public AbstractBackendConnector<qvutil::DialogManager> {
public:
    using AbstractBackendConnector<qvutil::DialogManager>::AbstractBackendConnector;

    // Opens the dialog; true when it was opened.
    virtual bool show(DialogRequest request) = 0;
    // Whether the dialog can be opened now.
    virtual bool canShow(DialogRequest request) = 0;
    // Acts as if the player had chosen the button with this index.
    virtual void answer(int buttonIndex) = 0;
};

// Stands in for a module without a working back end: shows nothing and answers false.
class DialogBackendDummy : public DialogConnector {
public:
    explicit DialogBackendDummy(const std::string& moduleName) : DialogConnector(moduleName, "dummy") {}

    bool show(DialogRequest) override { return false; }
    bool canShow(DialogRequest) override { return false; }
    void answer(int) override {}
};

// Message id of a dialog answer: sender the module name, one argument the answer as decimal text.
constexpr int DialogAnswerMessage = 0;

} // namespace qvinternal

namespace qvutil {

class DialogManager
    : public qvinternal::AbstractManager<DialogManager, qvinternal::DialogConnector, DialogDelegate> {
public:
    DialogManager();

    qvinternal::DialogConnector* createDummyBackend(const std::string& name) override;

    // A dialog answer (message id 0) goes to every delegate of its sender, front to back. The
    // answer is the first argument read as a whole decimal number, else 0. Never keeps data.
    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;
};

} // namespace qvutil
