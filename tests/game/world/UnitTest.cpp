#include "game/world/Unit.h"
#include "game/eco/Resource.h"

#include <gtest/gtest.h>

using namespace game::map;
using game::eco::Resources;

namespace {

struct UnitLog : UnitListener {
    bool canChangeState(Unit* unit, int oldState, int newState) override
    {
        log.push_back("ask " + std::to_string(oldState) + "->" + std::to_string(newState));
        return newState != refuse;
    }
    void onStateChanged(Unit* unit, int newState, int oldState) override
    {
        log.push_back("state " + std::to_string(oldState) + "->" + std::to_string(newState));
    }
    void onCarriedChanged(Unit* unit, const game::eco::ResourceAmount& oldCarried,
                          const game::eco::ResourceAmount& newCarried) override
    {
        log.push_back("carried " + std::to_string(newCarried.amount));
    }
    std::vector<std::string> log;
    int refuse = -1;
};

} // namespace

TEST(Unit, ListenersMayRefuseAStateAndHearCarriedGoods)
{
    UnitLog first;
    UnitLog second;
    Unit unit;
    unit.addListener(&first);
    unit.addListener(&second);
    EXPECT_EQ(unit.getState(), Unit::StateIdle);
    EXPECT_TRUE(unit.setState(Unit::StateIdle));
    EXPECT_TRUE(first.log.empty());

    first.refuse = 6;
    EXPECT_FALSE(unit.setState(6));
    EXPECT_EQ(first.log, (std::vector<std::string>{"ask 2->6"}));
    EXPECT_TRUE(second.log.empty()) << "the first refusal ends the question";
    EXPECT_TRUE(unit.setState(Unit::StateVisibleWork));
    EXPECT_EQ(second.log, (std::vector<std::string>{"ask 2->8", "state 2->8"}));

    second.log.clear();
    unit.setCarried({&Resources::wood, 2.0f});
    unit.setCarried({&Resources::wood, 2.0f});
    unit.setCarried({&Resources::wood, 3.0f});
    EXPECT_EQ(second.log, (std::vector<std::string>{"carried 2.000000", "carried 3.000000"}));
}
