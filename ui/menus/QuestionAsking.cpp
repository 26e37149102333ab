/*
 * Puts a yes-or-no popup on a UI stack and lets the code that runs on its answer push a further
 * state without losing it when the popup closes.
 */
#include "ui/menus/QuestionAsking.h"

#include "game/instance/ProductServices.h"

#include "ui/framework/PropertyKeys.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace vhui {

QuestionPopupWidget* askQuestion(glimmerix::ui::UiStack* stack, const std::string& question,
                                 std::function<void()> onYes)
{
    if (!stack) {
        return nullptr;
    }
    using namespace glimmerix::ui::declarative;
    WidgetBuilder<QuestionPopupWidget> builder(text = question);
    QuestionPopupWidget* popup = builder.widgetPtr();
    if (!popup) {
        return nullptr;
    }
    // The handler is attached before the push, so the popup is never on the stack without its
    // action.
    popup->setOnAccept(std::move(onYes));
    stack->push(popup);
    return popup;
}

void showAfterAnswer(glimmerix::ui::UiStack* stack, glimmerix::ui::UiState* state)
{
    if (!stack || !state) {
        return;
    }
    const auto& states = stack->getStates();
    // Only the type of the top state is tested, so a question popup that is still unanswered
    // defers the push too.
    if (!states.empty() && dynamic_cast<QuestionPopupWidget*>(states.back().get())) {
        // On the next pass of the main-thread queue, once the answered popup is gone.
        glimmerix::ui::RefPtr<glimmerix::ui::UiStack> heldStack(stack);
        // The counted references keep stack and state alive until the queued call runs; raw
        // pointers could dangle by then.
        glimmerix::ui::RefPtr<glimmerix::ui::UiState> held(state);
        varnholt::postToMainThread([heldStack, held]() { heldStack->push(held.get()); });
    } else {
        stack->push(state);
    }
}

} // namespace vhui
