/*
 * Keeps one process-wide shake hook, empty until setViewShake installs one, and forwards requests
 * to it; installing an empty function stops the shaking again.
 */
#include "game/instance/ViewShake.h"

#include <utility>

namespace game {

namespace {

ViewShake& installedShake()
{
    static ViewShake shake;
    return shake;
}

} // namespace

void setViewShake(ViewShake shake)
{
    installedShake() = std::move(shake);
}

void shakeView(IGameUi* ui, float duration, float amplitude, float delay)
{
    if (ui && installedShake()) {
        installedShake()(ui, duration, amplitude, delay);
    }
}

} // namespace game
