// Brings the store platform's achievement data back to the achievement table: the list with the
// real targets after a sign-in, the confirmations of unlocks and stored progress, and the
// sign-out. Registered with the social-gaming manager for all modules, which keeps it alive.
#pragma once

#include "engine/base/Ref.h"
#include "platform/social/SocialGamingDelegate.h"

namespace varnholt {

class AchievementDataListener : public cocos2d::Ref, public qvutil::SocialGamingAdapter {
public:
    void onSignedIn(const std::string& module, qvutil::SocialGamingPlayer* player) override;
    void onSignedOut(const std::string& module) override;
    void onAchievementsLoaded(const std::string& module,
                              const std::vector<qvutil::AchievementEntry>& achievements) override;
    void onAchievementUnlocked(const std::string& module, const std::string& achievementId) override;
    void onAchievementProgressStored(const std::string& module, const std::string& achievementId) override;
};

} // namespace varnholt
