// How a menu page asks a yes-or-no question: a question popup with the question (a text key or
// its text) pushed on the given UI stack, normally the one that holds the asking window. The yes
// answer runs the action, which captures by value what it needs; no, the close button and the
// back command only close the popup.
#pragma once

#include <functional>
#include <string>

namespace glimmerix::ui {
class UiStack;
class UiState;
} // namespace glimmerix::ui

namespace vhui {

class QuestionPopupWidget;

// The popup, already on the stack (which keeps it); null without a stack or when it cannot be
// built.
QuestionPopupWidget* askQuestion(glimmerix::ui::UiStack* stack, const std::string& question,
                                 std::function<void()> onYes);

// Shows a message (or any state) on the stack; while a question popup tops the stack (a handler
// of its answer is running, and the popup's removal would close everything pushed above it) the
// state is pushed on the next pass of the main-thread queue.
void showAfterAnswer(glimmerix::ui::UiStack* stack, glimmerix::ui::UiState* state);

} // namespace vhui
