// The base of every map mode on the map scene's UI stack (the build, erase and quick menu modes
// and the browsing views). At most one map mode is on the stack: pushing one closes the others.
// A map mode passes the commands it does not handle on, so the map's own key bindings keep
// working, and tells the map selector which mode it wants while it is on the stack.
#pragma once

#include "ui/toolkit/UiStates.h"

namespace game::scenes::mapscene {

class HudViewUiState : public vhui::UiStates::ViewUiState {
public:
    // Selector modes: the browsing views hide the cursor.
    static constexpr int SelectorHidden = 1;
    static constexpr int SelectorDefault = 3;

    // The map selector's mode while this state is on the stack.
    virtual int getSelectorMode() { return SelectorHidden; }
    // Closes every other map mode on the stack.
    void onPushed() override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

    // The mode of the topmost map mode on the stack; SelectorDefault when there is none.
    static int selectorModeOf(const glimmerix::ui::UiStack* stack);

protected:
    HudViewUiState() = default;
};

} // namespace game::scenes::mapscene
