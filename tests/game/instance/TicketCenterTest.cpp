/*
 * Exercises a ticket centre with small fakes, most of which append each call to a log, so that
 * both who is told and in what order can be compared as a list of strings. An entry pairs a ticket
 * with a sender, which may be null; posting tells the objects concerned and the listeners, and
 * removal, expiry and destruction take entries out again. Two further tests cover modifiers, whose
 * factors multiply, and the unlock and allow state of a game instance. The centres are made with a
 * null game, so the fakes leave that argument unused.
 */
#include "game/instance/TicketCenter.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

using game::ITicketSender;
using game::TicketCenter;
using game::TicketEntry;

namespace {

struct Ticket : game::TicketInfo {
    Ticket(int types = game::TicketTypes::Default) : TicketInfo(0, types) {}
    const void* getSubject() const override { return nullptr; }
    // Hands out what the test put in affected; with that set left empty, just the sender and the
    // listeners are told.
    std::set<ITicketSender*> getAffectedObjects(game::GameInstance*) const override { return affected; }
    std::set<ITicketSender*> affected;
};

struct Sender : ITicketSender {
    Sender(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onTicketPosted(game::GameInstance*, const TicketEntry&) override
    {
        log->push_back(name + " posted");
    }
    void onTicketRemoved(game::GameInstance*, const TicketEntry&) override
    {
        log->push_back(name + " removed");
    }
    std::string name;
    // The log is borrowed and has to outlive the ticket centre as well, whose destruction still
    // reports removals.
    std::vector<std::string>* log;
};

struct Listener : game::TicketListener {
    Listener(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onTicketPosted(game::GameInstance*, const TicketEntry&) override
    {
        log->push_back(name + " posted");
    }
    void onTicketRemoved(game::GameInstance*, const TicketEntry&) override
    {
        log->push_back(name + " removed");
    }
    std::string name;
    std::vector<std::string>* log;
};

} // namespace

TEST(TicketCenter, PostsOnceAndTellsAffectedObjectsThenListenersLastFirst)
{
    std::vector<std::string> log;
    Sender house("house", &log);
    Sender other("other", &log);
    Listener hud("hud", &log);
    Listener music("music", &log);
    TicketCenter centre(nullptr);
    centre.addListener(&hud);
    centre.addListener(&music);
    auto ticket = std::make_shared<Ticket>();
    centre.postTicket(&house, ticket);
    // Posting the same sender and ticket again adds no entry and tells nobody, so the log below
    // holds three lines and not six.
    centre.postTicket(&house, ticket);
    EXPECT_EQ(log, (std::vector<std::string>{"house posted", "music posted", "hud posted"}));
    centre.postTicket(&other, ticket);
    EXPECT_EQ(centre.getEntries().size(), 2u);

    log.clear();
    // A new Ticket with the same contents is still another ticket: pairs are matched by the
    // object.
    centre.removeTicket(&house, std::make_shared<Ticket>());
    EXPECT_TRUE(log.empty()) << "a pair never posted tells nobody";
    centre.removeTicket(&house, ticket);
    // Removal runs in a different order from posting: the listeners come first, last added in
    // front, and the sender is told at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"music removed", "hud removed", "house removed"}));
    EXPECT_EQ(centre.getEntries().size(), 1u);
    centre.removeListener(&hud);
    centre.removeListener(&music);
    log.clear();
    centre.removeTicketsOf(&other);
    EXPECT_EQ(log, (std::vector<std::string>{"other removed"}));
}

TEST(TicketCenter, TransientTicketsExpireAtThirtySeconds)
{
    std::vector<std::string> log;
    Sender house("house", &log);
    TicketCenter centre(nullptr);
    auto transient = std::make_shared<Ticket>(game::TicketTypes::Transient | game::TicketTypes::Notification);
    auto lasting = std::make_shared<Ticket>();
    centre.postTicket(&house, transient);
    centre.postTicket(&house, lasting);
    // Twenty-nine steps of one second leave both entries in place; the thirtieth brings the age to
    // exactly 30 and drops the transient one, so the limit itself counts as expired.
    for (int second = 1; second < 30; ++second) {
        centre.update(1.0f);
    }
    EXPECT_EQ(centre.getEntries().size(), 2u);
    centre.update(1.0f);
    ASSERT_EQ(centre.getEntries().size(), 1u);
    EXPECT_EQ(centre.getEntries()[0].ticket, lasting);
}

TEST(TicketCenter, AffectedObjectsHearTooAndTheCentreEmptiesOnDestruction)
{
    std::vector<std::string> log;
    Sender house("house", &log);
    Sender field("field", &log);
    auto ticket = std::make_shared<Ticket>();
    ticket->affected = {&field};
    {
        TicketCenter centre(nullptr);
        centre.postTicket(&house, ticket);
        EXPECT_EQ(log.size(), 2u);
        centre.postTicket(nullptr, ticket);
        EXPECT_EQ(log.size(), 3u);
    }
    // Destroying the centre removes both entries and reports them the same way: two lines for the
    // pair with house and one for the pair without a sender, so 3 + 3 = 6.
    EXPECT_EQ(log.size(), 6u);
}

TEST(ModifierSet, ValuesMultiplyAcrossTagsAndReplaceWithinOne)
{
    game::ModifierSet set;
    EXPECT_EQ(set.getValue("mod_decay"), 1.0f);
    EXPECT_EQ(set.getDecay(), 1.0f);
    set.add(game::Modifier("mod_decay", "map", 0.5f));
    set.add(game::Modifier("mod_decay", "season_winter", 2.0f));
    // 0.5 * 2.0 = 1.0, the same as the neutral value, so the lookup by tag and the removal below
    // are what show that both factors are held.
    EXPECT_EQ(set.getValue("mod_decay"), 1.0f);
    EXPECT_EQ(set.getDecay(), 1.0f);
    EXPECT_EQ(set.getValueWithTag("mod_decay", "map"), 0.5f);
    EXPECT_EQ(set.getValueWithTag("mod_decay", "quest"), 1.0f);
    set.removeByTag("map");
    EXPECT_EQ(set.getValue("mod_decay"), 2.0f);
    EXPECT_EQ(set.getDecay(), 2.0f);

    set.add(game::Modifier("mod_public_buildings_capacity", "q", 1.5f));
    // Same name and same tag, so 3.0 takes the place of 1.5; multiplying would give 4.5.
    set.add(game::Modifier("mod_public_buildings_capacity", "q", 3.0f));
    EXPECT_EQ(set.getPublicBuildingsCapacity(), 3.0f);
    EXPECT_EQ(game::Modifier().getValue(), 1.0f);
}

TEST(GameInstance, KeysAreUnlockedOnceAndAllowedThreeWays)
{
    struct Unlocks : game::UnlockListener {
        void onKeyUnlocked(const std::string& key) override { keys.push_back("unlocked " + key); }
        void onKeyAllowedChanged(const std::string& key, bool allowed) override
        {
            keys.push_back(key + (allowed ? " allowed" : " disallowed"));
        }
        std::vector<std::string> keys;
    } listener;
    gametest::TestGameInstance game;
    game.addListener(&listener);
    EXPECT_TRUE(game.unlockKey("mill"));
    EXPECT_FALSE(game.unlockKey("mill"));
    EXPECT_TRUE(game.areAllUnlocked({}));
    EXPECT_TRUE(game.areAllUnlocked({"mill"}));
    EXPECT_FALSE(game.areAllUnlocked({"mill", "bakery"}));

    // A key nobody has set is neither allowed nor disallowed, so the two queries are not opposites
    // of each other.
    EXPECT_FALSE(game.isKeyAllowed("buildings"));
    EXPECT_FALSE(game.isKeyDisallowed("buildings"));
    game.setKeyAllowed("buildings", false);
    // Setting the value a key already has is not reported; the list below has one line for the two
    // calls.
    game.setKeyAllowed("buildings", false);
    EXPECT_TRUE(game.isKeyDisallowed("buildings"));
    EXPECT_FALSE(game.isKeyAllowed("buildings"));
    EXPECT_EQ(listener.keys, (std::vector<std::string>{"unlocked mill", "buildings disallowed"}));
    game.removeListener(&listener);
    EXPECT_NE(game.getMutex(), nullptr);
    EXPECT_NE(game.getTypes(), nullptr);
    EXPECT_EQ(game.getMap(), nullptr);
}

TEST(TicketCenter, ListenerThatRemovesListenersWhileToldDoesNotReadPastTheList)
{
    std::vector<std::string> log;
    Listener a("a", &log);
    Listener b("b", &log);
    TicketCenter centre(nullptr);
    struct Remover : game::TicketListener {
        void onTicketPosted(game::GameInstance*, const TicketEntry&) override
        {
            for (game::TicketListener* listener : victims) {
                centre->removeListener(listener);
            }
        }
        TicketCenter* centre = nullptr;
        std::vector<game::TicketListener*> victims;
    } remover;
    remover.centre = &centre;
    centre.addListener(&a);
    centre.addListener(&b);
    centre.addListener(&remover);
    // The remover was added last and is told first. It takes itself and the others off while the
    // centre is still walking the list, which shrinks from three to none, so neither b nor a may
    // be told afterwards.
    remover.victims = {&remover, &b, &a};
    centre.postTicket(nullptr, std::make_shared<Ticket>());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(centre.getListeners().empty());
    centre.removeTicketsOf(nullptr);
}

TEST(TicketCenter, IdStringHashesEveryPointerByte)
{
    auto ticket = std::make_shared<Ticket>();
    std::vector<std::string> log;
    Sender house("house", &log);
    TicketEntry withSender{nullptr, ticket, &house, 0.0f};
    TicketEntry alone{nullptr, ticket, nullptr, 0.0f};
    TicketEntry empty{};
    EXPECT_TRUE(empty.getIdString().empty());
    const std::string ticketPart = alone.getIdString();
    EXPECT_FALSE(ticketPart.empty());
    EXPECT_LE(ticketPart.size(), 8u);
    EXPECT_EQ(withSender.getIdString().compare(0, ticketPart.size(), ticketPart), 0);
    EXPECT_GT(withSender.getIdString().size(), ticketPart.size());

    // FNV-1a over all eight bytes of the pointer, not only the low four.
    const void* pointer = ticket.get();
    unsigned char bytes[sizeof pointer];
    // Copies the pointer in memory order, the order in which the hash takes the bytes.
    std::memcpy(bytes, &pointer, sizeof pointer);
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    // Room for the eight hex digits a 32-bit hash can have and the terminating zero. The format
    // pads nothing, so a hash with leading zeros gives a shorter id.
    char expected[9];
    std::snprintf(expected, sizeof expected, "%x", hash);
    EXPECT_EQ(ticketPart, expected);
}
