// The in-game music: the state chosen from the town's fires, plague, bandits and raids, the
// tracks handed to the music player for each state (unknown names left out), tickets that make
// it look again, and that an unchanged state does not bother the player.
#include "scenes/mapscene/BgmController.h"

#include "tests/content/townsfolk/TownsfolkFixtures.h"

#include "audio/AudioList.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/RaidTickets.h"
#include "framework/audio/BackgroundAudioController.h"
#include "game/instance/Theme.h"

namespace {

using namespace townsfolktest;
using game::scenes::mapscene::BgmController;
using varnholt::BanditController;
using varnholt::FireAction;

// A bandit's raid in a given phase that does nothing when it starts or runs.
class StagedRaid : public varnholt::BanditRaidTask {
public:
    StagedRaid(Unit* unit, int phase) : BanditRaidTask(unit, BanditController::IntentionFire)
    {
        m_raidPhase = phase;
    }
    void onStart() override {}
    int update(float) override { return Running; }
};

struct BgmFixture : TownFixture {
    BgmFixture()
    {
        audio::AudioList::setInstance(
            std::make_shared<audio::AudioList>("bgm_menu;music;music;0;0;1\n"
                                               "bgm_desaster;music;music;0;0;1\n"
                                               "bgm_raid_battle;music;music;0;0;1\n"
                                               "bgm_raid_suspense;music;music;0;0;1\n"
                                               "bgm_ingame_1;music;music;0;0;1\n"
                                               "bgm_ingame_2;music;music;0;0;1\n"));
        theme.music = {"bgm/bgm_ingame_2", "bgm/bgm_ingame_1", "bgm/bgm_ingame_2", "bgm/bgm_unknown"};
        game.setTheme(&theme);
        music = BgmController::create(&game);
        music->retain();
    }
    ~BgmFixture() override
    {
        music->release();
        audio::AudioList::setInstance(nullptr);
    }
    static int id(const char* name) { return audio::AudioList::getInstance()->findEntry(name)->id; }
    static std::set<int> active()
    {
        return glimmerix::BackgroundAudioController::getInstance()->getActiveStates();
    }
    Unit* bandit(int intention)
    {
        Unit* unit = addUnit<BanditController>(5, 5);
        controllerOf<BanditController>(unit).setIntention(intention);
        return unit;
    }
    void raid(Unit* unit, int phase)
    {
        unit->addTask(new StagedRaid(unit, phase));
        ASSERT_TRUE(unit->startNextTask());
    }
    FireAction* light(Building* building)
    {
        auto* fire = new FireAction(building);
        building->addAction(fire);
        return fire;
    }

    game::Theme theme{"test_theme"};
    BgmController* music = nullptr;
};

TEST_F(BgmFixture, TheStateFollowsTheTownsDangersInOrderOfPrecedence)
{
    EXPECT_EQ(music->getState(), BgmController::None);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::Calm);
    EXPECT_EQ(active(), (std::set<int>{id("bgm_ingame_1"), id("bgm_ingame_2")}))
        << "duplicates and unknowns go";

    // A bandit that has not chosen yet already brings the suspense.
    Unit* walker = bandit(BanditController::IntentionNone);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::BanditsNear);
    EXPECT_EQ(active(), std::set<int>{id("bgm_raid_suspense")});

    // One with an intention but no raid counts for nothing; on its way to a raid it counts.
    controllerOf<BanditController>(walker).setIntention(BanditController::IntentionLoot);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::Calm);
    raid(walker, varnholt::RaidTask::OnTheWay);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::BanditsNear);

    Unit* fighter = bandit(BanditController::IntentionFire);
    raid(fighter, varnholt::RaidTask::Joined);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::RaidBattle);
    EXPECT_TRUE(music->isBanditsPresent());
    EXPECT_EQ(active(), std::set<int>{id("bgm_raid_battle")});

    // A fire counting down before its outbreak beats the raid; once out it no longer counts.
    FireAction* fire = light(place(tavern, 20, 20));
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::Desaster);
    EXPECT_EQ(active(), std::set<int>{id("bgm_desaster")});
    fire->state = FireAction::Extinguished;
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::RaidBattle);

    // An ill townie is a disaster too.
    Unit* man = addUnit<varnholt::TownieController>(8, 8);
    controllerOf<varnholt::TownieController>(man).infect(man);
    EXPECT_TRUE(music->evaluate());
    EXPECT_EQ(music->getState(), BgmController::Desaster);
    EXPECT_TRUE(music->isTownsfolkIll());
}

TEST_F(BgmFixture, FireAndBanditTicketsMakeItLookAgainAndAnUnchangedStateIsNotAppliedTwice)
{
    music->evaluate();
    const int applied = music->getApplyCount();
    Building* inn = place(tavern, 20, 20);
    light(inn);
    game.getTicketCenter()->postTicket(inn, varnholt::BuildingSmoulderingTicket::getInstance());
    EXPECT_EQ(music->getState(), BgmController::Desaster);
    EXPECT_EQ(music->getApplyCount(), applied + 1);
    // A second fire notice while the state holds does not call the player again.
    game.getTicketCenter()->postTicket(inn, varnholt::BuildingOnFireTicket::getInstance());
    EXPECT_EQ(music->getApplyCount(), applied + 1);

    // Other tickets do not make it look; the bandit ticket does.
    inn->getActions().front()->stop();
    static_cast<FireAction*>(inn->getActions().front())->state = FireAction::Extinguished;
    bandit(BanditController::IntentionNone);
    game.getTicketCenter()->postTicket(inn, varnholt::RaidBanditsWonTicket::getInstance());
    EXPECT_EQ(music->getState(), BgmController::Desaster);
    game.getTicketCenter()->postTicket(inn, varnholt::BanditDiscoveredTicket::getInstance());
    EXPECT_EQ(music->getState(), BgmController::BanditsNear);
    // Removing a fire notice looks again; removing the bandit notice does not.
    game.getTicketCenter()->removeTicket(inn, varnholt::BanditDiscoveredTicket::getInstance());
    EXPECT_EQ(music->getState(), BgmController::BanditsNear);
    game.getTicketCenter()->removeTicket(inn, varnholt::BuildingOnFireTicket::getInstance());
    EXPECT_EQ(music->getState(), BgmController::BanditsNear);
}

TEST_F(BgmFixture, WithoutAThemeOrKnownNamesTheCalmStatePlaysNothing)
{
    game.setTheme(nullptr);
    music->evaluate();
    EXPECT_EQ(music->getState(), BgmController::Calm);
    EXPECT_TRUE(active().empty());
    game.setTheme(&theme);
    theme.music = {"bgm/not_listed"};
    music->apply();
    EXPECT_TRUE(active().empty());
}

} // namespace
