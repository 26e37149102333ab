/*
 * Keeps one map mode on the stack at a time and reads the selector mode off the highest one.
 */
#include "ui/window/HudViewUiState.h"

#include "ui/framework/UiStack.h"

#include <vector>

namespace game::scenes::mapscene {

void HudViewUiState::onPushed()
{
    glimmerix::ui::UiStack* stack = getStack();
    if (!stack) {
        return;
    }
    // A copy that holds references, because close() may take states off the stack while the loop
    // runs.
    const std::vector<glimmerix::ui::RefPtr<glimmerix::ui::UiState>> states = stack->getStates();
    for (const auto& state : states) {
        if (state.get() == this) {
            continue;
        }
        if (auto* mode = dynamic_cast<HudViewUiState*>(state.get())) {
            mode->close();
        }
    }
}

glimmerix::ui::Command::Result HudViewUiState::handleCommand(const std::string&, glimmerix::ui::Event&)
{
    return glimmerix::ui::Command::NotHandled;
}

int HudViewUiState::selectorModeOf(const glimmerix::ui::UiStack* stack)
{
    int mode = SelectorDefault;
    if (!stack) {
        return mode;
    }
    for (const auto& state : stack->getStates()) {
        if (auto* hud = dynamic_cast<HudViewUiState*>(state.get())) {
            // The loop goes on, so the last match wins: the highest map mode, even beneath other
            // kinds of states.
            mode = hud->getSelectorMode();
        }
    }
    return mode;
}

} // namespace game::scenes::mapscene
