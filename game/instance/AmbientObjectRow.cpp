/*
 * Feeds a table row to the builder, passing on only the looks that are set so an unset one can't
 * replace an earlier choice, and puts the level mask on the finished object.
 */
#include "game/instance/AmbientObjectRow.h"

namespace game {

std::unique_ptr<map::AmbientObject> AmbientObjectRow::build(const std::string& id) const
{
    map::AmbientObjectBuilder builder;
    builder.start(id, width, height).setChance(chance);
    if (ground) {
        builder.setGround(ground);
    }
    if (buildingClass) {
        builder.setBuildingClass(buildingClass);
    }
    if (!frame.empty()) {
        builder.setFrame(frame);
    }
    if (!themeFrames.empty()) {
        builder.setFrames(themeFrames);
    }
    std::unique_ptr<map::AmbientObject> object = builder.finish();
    object->setLevelMask(levelMask);
    return object;
}

} // namespace game
