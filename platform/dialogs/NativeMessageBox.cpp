/*
 * Carries a question from the caller to a dialog back end and the answer back to the caller's
 * callbacks. The callbacks are registered with the lambda receiver first, and the resulting pair
 * of ids travels inside the request. The back end, or the recorder while none is set, answers
 * through answerTaskDialog, which posts a native message to those ids. The registered lambda then
 * reads the message and runs at most one callback.
 */
#include "platform/dialogs/NativeMessageBox.h"

#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/NativeMessagePost.h"
#include "platform/util/ParseInt.h"

#include <utility>

namespace qvutil {

void showNativeMessageBox(const std::string& title, const std::string& message,
                          const std::string& firstButtonText, const std::string& secondButtonText,
                          std::function<void()> firstCallback, std::function<void()> secondCallback)
{
    // Both ids stay 0 when neither callback is set: the dialog is still shown, but nothing is
    // registered for its answer.
    int receiverId = 0;
    int messageId = 0;
    if (firstCallback || secondCallback) {
        receiverId = qvinternal::LambdaReceiver::initReceiver();
        auto callback = [first = std::move(firstCallback), second = std::move(secondCallback)](
                            std::vector<std::string> arguments, unsigned int, char*) {
            // A dialog closed without a button posts no arguments, so neither callback runs.
            if (arguments.empty())
                return false;
            int answer = 0;
            parseInt(arguments.front(), answer);
            // These are answers, not button ids: the second button has id 2 but answers "0".
            if (answer == 1 && first)
                first();
            else if (answer == 0 && second)
                second();
            return false;
        };
        messageId = static_cast<int>(qvinternal::LambdaReceiver::getInstance()->addCallback(true, callback));
    }
    qvplatform::showTaskDialog(receiverId, messageId, title, message, firstButtonText, secondButtonText);
}

} // namespace qvutil

namespace qvplatform {

namespace {

TaskDialogBackend* s_backend = nullptr;

} // namespace

std::vector<TaskDialogButton> TaskDialogRequest::getButtons() const
{
    std::vector<TaskDialogButton> buttons;
    if (!firstButtonText.empty())
        buttons.push_back({FirstButtonId, firstButtonText});
    if (!secondButtonText.empty())
        buttons.push_back({SecondButtonId, secondButtonText});
    // Without this a dialog with no texts would have no button. It takes the first id, so pressing
    // it runs the first callback.
    if (buttons.empty())
        buttons.push_back({FirstButtonId, "OK"});
    return buttons;
}

void answerTaskDialog(const TaskDialogRequest& request, int pressedButtonId)
{
    std::vector<std::string> arguments;
    if (pressedButtonId == FirstButtonId)
        arguments.push_back("1");
    else if (pressedButtonId == SecondButtonId)
        arguments.push_back("0");
    qvinternal::postNativeMessage(request.receiverId, request.messageId, std::string(), arguments, 0,
                                  nullptr);
}

void TaskDialogRecorder::show(const TaskDialogRequest& request)
{
    openDialogs.push_back(request);
}

bool TaskDialogRecorder::pressButton(int buttonId)
{
    if (openDialogs.empty())
        return false;
    // Copied because the erase destroys the stored element, while its ids and texts are still
    // needed below.
    const TaskDialogRequest request = openDialogs.front();
    openDialogs.erase(openDialogs.begin());
    // A button the dialog does not show cannot be pressed: that closes it without an answer.
    int pressed = 0;
    // With only the second text set, a press of id 1 matches nothing, so pressed stays 0 and the
    // message carries no arguments.
    for (const TaskDialogButton& button : request.getButtons()) {
        if (button.id == buttonId)
            pressed = buttonId;
    }
    answerTaskDialog(request, pressed);
    return true;
}

TaskDialogRecorder& getTaskDialogRecorder()
{
    static TaskDialogRecorder recorder;
    return recorder;
}

void setTaskDialogBackend(TaskDialogBackend* backend)
{
    s_backend = backend;
}

void showTaskDialog(int receiverId, int messageId, const std::string& title, const std::string& message,
                    const std::string& firstButtonText, const std::string& secondButtonText)
{
    TaskDialogRequest request;
    request.receiverId = receiverId;
    request.messageId = messageId;
    request.title = title;
    request.message = message;
    request.firstButtonText = firstButtonText;
    request.secondButtonText = secondButtonText;
    TaskDialogBackend* backend = s_backend ? s_backend : &getTaskDialogRecorder();
    backend->show(request);
}

} // namespace qvplatform
