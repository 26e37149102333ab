// The raid's effect over the raided building: a status indicator with the raid's progress while
// the raid runs, the igniting or robbing effect while bandits are inside, and during a battle a
// fighting cloud with the animated fighting overlay and one icon per fighter. The raid makes it
// through the raid effect maker that installRaidPresentation installs, and drops it when it is
// detached.
#pragma once

#include "content/townsfolk/RaidFx.h"
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace cocos2d {
class Sprite;
}
namespace game::drawables {
class BuildingDrawable;
}
namespace util {
class ProgressSprite;
}
namespace spine {
class CCSpineSkeletonNode;
}

namespace varnholt {

struct RaidParty;

class RaidFxNode : public cocos2d::Node {
public:
    // The icon name under which the node shows on the building drawable.
    static constexpr const char* StatusIcon = "raid_status";

    // Null when the raided building has no building drawable.
    static RaidFxNode* create(RaidAction* raid);
    ~RaidFxNode() override;

    void setState(int state);
    void setProgress(float value);
    // The fighter icons of both parties.
    void refresh();
    void showKnockedDown(game::map::Unit* unit);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    const std::vector<cocos2d::Sprite*>& getIcons(int party) const
    {
        return party == 2 ? m_iconsB : m_iconsA;
    }
    cocos2d::Sprite* getStatusIcon() const { return m_statusIcon; }
    bool isStatusShown() const { return m_statusShown; }
    bool isFightShown() const { return m_fightShown; }
    bool isEffectShown() const { return m_effectShown; }
    spine::CCSpineSkeletonNode* getOverlay() const { return m_overlay; }
    game::drawables::BuildingDrawable* getDrawable() const { return m_drawable; }

private:
    bool initWithRaid(RaidAction* raid);
    void showStatus();
    void hideStatus();
    void showFight();
    void hideFight();
    void showEffect();
    void hideEffect();
    void showRoot();
    void removeRootWhenIdle();
    void playStrike(const std::string& action, bool loop);
    void updatePartyIcons(const RaidParty& party, std::vector<cocos2d::Sprite*>& icons);

    RaidAction* m_raid = nullptr;
    game::drawables::BuildingDrawable* m_drawable = nullptr;
    float m_progress = 0.0f;
    bool m_statusShown = false;
    bool m_fightShown = false;
    bool m_effectShown = false;
    int m_facing = -1;
    cocos2d::Sprite* m_indicator = nullptr;
    ::util::ProgressSprite* m_progressBar = nullptr;
    cocos2d::Sprite* m_statusIcon = nullptr;
    spine::CCSpineSkeletonNode* m_overlay = nullptr;
    cocos2d::Sprite* m_fightIcon = nullptr;
    cocos2d::Node* m_cloudLayer = nullptr;
    cocos2d::Sprite* m_cloud = nullptr;
    cocos2d::Sprite* m_effect = nullptr;
    // The node shown as the building drawable's icon; this node holds it.
    cocos2d::Node* m_root = nullptr;
    std::vector<cocos2d::Sprite*> m_iconsA;
    std::vector<cocos2d::Sprite*> m_iconsB;
};

// Installs the maker through which raids make their effect nodes.
void installRaidPresentation();

} // namespace varnholt
