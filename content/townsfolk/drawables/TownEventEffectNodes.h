// The effect nodes of the town events over a building's drawable: the fire's flames, smoke and
// sounds, and the plague's clouds. Both draw their randomness from the game's shared generator,
// so that a seeded run shows the same flames and puffs.
#pragma once

#include "engine/core/Node.h"

#include <vector>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

class FireAction;
class PlagueAction;

class FireFxNode : public cocos2d::Node {
public:
    // A burning fire (state 3 or 4) shows its flames at once: a loaded fire burns on screen.
    static FireFxNode* create(FireAction* fire);
    void onEnter() override;
    void update(float dt) override;
    // State 5 takes every flame away.
    void setFireState(int state);
    std::size_t getFlameCount() const { return m_flames.size(); }
    // The action is gone; the node stays until its drawable drops it.
    void forgetAction() { m_fire = nullptr; }

private:
    explicit FireFxNode(FireAction* fire);
    void addFlame();
    void emitSmoke(const cocos2d::Vec2& point);

    FireAction* m_fire;
    float m_timer = 1.0f;
    std::vector<cocos2d::Sprite*> m_flames;
};

class PlagueFxNode : public cocos2d::Node {
public:
    static PlagueFxNode* create(PlagueAction* plague);
    void onEnter() override;
    void update(float dt) override;
    void forgetAction() { m_plague = nullptr; }

private:
    explicit PlagueFxNode(PlagueAction* plague) : m_plague(plague) {}
    void emitCloud(const cocos2d::Vec2& point);

    PlagueAction* m_plague;
    float m_timer = 1.0f;
};

// Installs the town events' effects (the nodes, the destruction cloud); installs once.
void installTownEventEffects();

} // namespace varnholt
