/*
 * Keeps the program's one SceneStarts, made on the first call.
 */
#include "scenes/core/SceneStarts.h"

namespace game::scenes {

SceneStarts& SceneStarts::get()
{
    static SceneStarts starts;
    return starts;
}

} // namespace game::scenes
