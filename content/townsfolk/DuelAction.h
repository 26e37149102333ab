// A fight between one guard and one bandit on a temporary battleground: the raid's battle
// without its raid phase. It fights as soon as both are there, gives up when they do not meet
// within 2 seconds, ends when one of them is knocked out, and then takes the battleground away.
#pragma once

#include "content/townsfolk/RaidAction.h"

namespace varnholt {

class DuelAction : public RaidAction {
public:
    static constexpr const char* TypeName = "duel";
    static constexpr float MeetTime = 2.0f;

    // For loading.
    DuelAction() : RaidAction(TypeName, KindNone, nullptr) {}
    explicit DuelAction(game::map::Building* battleGround) : RaidAction(TypeName, KindNone, battleGround) {}

    bool update(float dt) override;
    void onStateChanged(int state) override;
    int getPartyCapacity(int partyIndex, const std::string& side) override { return 1; }
    void onUnitArrived(game::map::Unit* unit, RaidParty& party) override;
    void onUnitLeft(game::map::Unit* unit, RaidParty& party) override;
    void nextRound() override;
    // Takes the building away when it is the battleground.
    void onFinished() override;

    // Not saved: a loaded duel waits 2 seconds again.
    float getMeetTimer() const { return m_meetTimer; }

private:
    float m_meetTimer = MeetTime;
};

} // namespace varnholt
