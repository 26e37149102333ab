// The native message box: a modal question with up to two buttons whose answer reaches the
// caller's callbacks on the main thread, in a frame after the dialog was closed.
//
// Linux has no task dialog. The stand-in keeps each shown dialog as an open request in a back end
// that the program can replace: the default back end only records the request until something
// (the game drawing it, or a test) presses one of its buttons through pressButton. The answer then
// travels exactly as the native one would: as a native message to the lambda receiver.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvutil {

// Shows the dialog; the first callback runs when the first button is pressed (or the standard OK
// button, when neither text is set), the second for the second button. Either may be empty.
void showNativeMessageBox(const std::string& title, const std::string& message,
                          const std::string& firstButtonText, const std::string& secondButtonText,
                          std::function<void()> firstCallback, std::function<void()> secondCallback);

} // namespace qvutil

namespace qvplatform {

struct TaskDialogButton {
    int id = 0;
    std::string text;
};

// Button ids: 1 for the first button, 2 for the second; an empty text leaves its button out
// without moving the other's id.
constexpr int FirstButtonId = 1;
constexpr int SecondButtonId = 2;

// One shown dialog and where its answer goes.
struct TaskDialogRequest {
    int receiverId = 0;
    int messageId = 0;
    std::string title;
    std::string message;
    std::string firstButtonText;
    std::string secondButtonText;

    // The buttons the dialog shows: the set ones in order, or the standard OK button (id 1).
    std::vector<TaskDialogButton> getButtons() const;
};

// Posts the answer of a closed dialog: button 1 answers "1", button 2 answers "0", and any other
// id (no button pressed, the dialog failed) posts a message without arguments.
void answerTaskDialog(const TaskDialogRequest& request, int pressedButtonId);

// Puts a dialog in front of the player; it must answer each request once through
// answerTaskDialog, immediately or later.
class TaskDialogBackend {
public:
    virtual ~TaskDialogBackend() = default;
    virtual void show(const TaskDialogRequest& request) = 0;
};

// The default back end: keeps shown dialogs open, oldest first, until a button is pressed.
class TaskDialogRecorder : public TaskDialogBackend {
public:
    void show(const TaskDialogRequest& request) override;

    const std::vector<TaskDialogRequest>& getOpenDialogs() const { return openDialogs; }
    // Closes the oldest open dialog as if the button with this id had been pressed (any other id
    // closes it without a button). False when no dialog is open.
    bool pressButton(int buttonId);
    // Forgets the open dialogs without answering them.
    void clear() { openDialogs.clear(); }

private:
    std::vector<TaskDialogRequest> openDialogs;
};

TaskDialogRecorder& getTaskDialogRecorder();
// Replaces the back end (not owned); null restores the recorder.
void setTaskDialogBackend(TaskDialogBackend* backend);

// Shows a dialog through the current back end; the answer is posted to (receiverId, messageId).
void showTaskDialog(int receiverId, int messageId, const std::string& title, const std::string& message,
                    const std::string& firstButtonText, const std::string& secondButtonText);

} // namespace qvplatform
