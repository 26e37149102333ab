#include "tests/game/instance/InstanceFixtures.h"

#include "game/instance/GameEvent.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

#include <gtest/gtest.h>

namespace {

struct Alert : game::TicketInfo {
    const void* getSubject() const override { return nullptr; }
};

// A town event that posts a ticket in its own name, as the fire and the plague do.
struct PostingEvent : game::GameEvent, game::ITicketSender {
    PostingEvent(game::GameInstance* game, std::vector<std::string>* log) : GameEvent(game), log(log) {}
    void update(float) override {}
    void saveState(glimmerix::Properties&) override {}
    void loadState(const glimmerix::Properties&) override {}
    void onTicketRemoved(game::GameInstance*, const game::TicketEntry&) override
    {
        log->push_back("event told");
    }
    std::vector<std::string>* log;
};

struct Hud : game::TicketListener {
    explicit Hud(std::vector<std::string>* log) : log(log) {}
    void onTicketRemoved(game::GameInstance*, const game::TicketEntry& entry) override
    {
        log->push_back("hud removed " + entry.getKey());
    }
    std::vector<std::string>* log;
};

} // namespace

// The map scene's order: destroySubsystems, then its HUD goes (without unregistering), then the
// game. Every ticket is withdrawn while its sender and the HUD still live.
TEST(GameTeardown, TicketsAreWithdrawnWhileSendersAndListenersLive)
{
    std::vector<std::string> log;
    auto world = std::make_unique<instancetest::GameWithMap>();
    game::GameInstance& game = world->game;
    auto* event = new PostingEvent(&game, &log);
    game.addGameEvent(event);
    auto alert = std::make_shared<Alert>();
    game::map::BuildingClass mill("mill", 1, 1, 0);
    auto* building = new game::map::Building(&game, "mill_1", &mill);
    world->map->addObject(building);
    game.getTicketCenter()->postTicket(event, alert);
    game.getTicketCenter()->postTicket(building, alert);
    game.getTicketCenter()->postTicket(&game, alert);
    auto hud = std::make_unique<Hud>(&log);
    game.getTicketCenter()->addListener(hud.get());

    game.destroySubsystems();
    EXPECT_TRUE(game.getTicketCenter()->getEntries().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "hud removed "), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "event told"), 1);
    EXPECT_EQ(game.getMap(), nullptr);
    EXPECT_EQ(game.getQuestHandler(), nullptr);
    EXPECT_TRUE(game.getGameEvents().empty());
    hud.reset();
    world.reset();
}

// A game deleted without destroySubsystems (a load that failed) frees everything too.
TEST(GameTeardown, DestructorAloneFreesTheMapAndItsTickets)
{
    std::vector<std::string> log;
    auto world = std::make_unique<instancetest::GameWithMap>();
    game::map::BuildingClass mill("mill", 1, 1, 0);
    auto* building = new game::map::Building(&world->game, "mill_1", &mill);
    world->map->addObject(building);
    world->game.getTicketCenter()->postTicket(building, std::make_shared<Alert>());
    world->game.addGameEvent(new PostingEvent(&world->game, &log));
    world.reset();
    SUCCEED();
}
