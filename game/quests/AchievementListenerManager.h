// The process-wide list of achievement listeners: the HUD overlay registers here and shows its
// popup when an achievement reaches its target.
#pragma once

#include "framework/core/ListenerSupport.h"

#include <string>

namespace varnholt {

class AchievementListener {
public:
    virtual ~AchievementListener() = default;
    virtual void achievementCompleted(const std::string& achievementId) = 0;
};

class AchievementListenerManager : public glimmerix::ListenerSupport<AchievementListener> {
public:
    static AchievementListenerManager& getInstance();

    // Tells every listener, last added first. The walk runs over a copy of the list, so a
    // listener may remove itself or others while it is told.
    void notifyCompleted(const std::string& achievementId);
};

} // namespace varnholt
