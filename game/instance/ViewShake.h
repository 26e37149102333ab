// The map view's shake as the model asks for it: an avalanche coming down, a building going. The
// model links no view, so the HUD installs the shake at start-up; a UI that has no map view to
// shake (the headless runner's, a test's) ignores it, and without the hook nothing shakes.
#pragma once

#include <functional>

namespace game {

class IGameUi;

// Shakes the map view of `ui` for `duration` seconds, from `amplitude` down to none, after `delay`.
using ViewShake = std::function<void(IGameUi* ui, float duration, float amplitude, float delay)>;
void setViewShake(ViewShake shake);

// Hands the request to the installed shake; nothing without a UI or without the hook.
void shakeView(IGameUi* ui, float duration, float amplitude, float delay);

} // namespace game
