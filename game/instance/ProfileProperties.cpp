/*
 * Answers with the installed source's property store, asking the source anew on each request, and
 * with one process-wide store when no source is set or it returns null.
 */
#include "game/instance/ProfileProperties.h"

namespace game {

namespace {

ProfilePropertiesSource installedSource = nullptr;

glimmerix::Properties& processStore()
{
    static glimmerix::Properties store;
    return store;
}

} // namespace

void setProfilePropertiesSource(ProfilePropertiesSource source)
{
    installedSource = source;
}

glimmerix::Properties& getProfileProperties()
{
    if (installedSource) {
        if (glimmerix::Properties* store = installedSource()) {
            return *store;
        }
    }
    return processStore();
}

} // namespace game
