/*
 * Turns the state of the town into the set of tracks the background player may use. Posted or
 * removed tickets and entering the scene lead to evaluate, which rescans units and buildings into
 * four flags, picks one state from them and calls apply if it differs from the last. Each scan
 * starts from cleared flags, so nothing carries over from earlier tickets.
 */
#include "scenes/mapscene/BgmController.h"

#include "audio/AudioList.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/RaidTask.h"
#include "content/townsfolk/RaidTickets.h"
#include "framework/audio/BackgroundAudioController.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/profile/UserProfile.h"
#include "scenes/mapscene/MapScene.h"

namespace game::scenes::mapscene {

BgmController* BgmController::create(MapScene* scene)
{
    // A null scene gives a controller without a game: it listens to nothing, and its scans end in
    // the calm state with no tracks.
    BgmController* controller = create(scene ? scene->getGameInstance() : nullptr);
    controller->scene = scene;
    return controller;
}

BgmController* BgmController::create(game::GameInstance* game)
{
    auto* controller = new BgmController();
    controller->game = game;
    controller->init();
    // Needs game to be set already, since the ticket centre is reached through it.
    controller->registerTicketListener();
    controller->autorelease();
    return controller;
}

void BgmController::init()
{
    const game::UserProfile* profile = game::UserProfile::getInstance();
    // Without a profile music counts as off. This is read once; later changes come through
    // setMusicEnabled.
    musicEnabled = profile && profile->getVolumeMusic() > 0.0f && profile->isAudioEnabled();
    player = glimmerix::BackgroundAudioController::getInstance();
    player->poolId = 0;
}

void BgmController::registerTicketListener()
{
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    if (tickets && !tickets->hasListener(this)) {
        tickets->addListener(this);
    }
}

BgmController::~BgmController()
{
    if (game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr) {
        // The ticket centre is reached through a plain game pointer, so the game must still exist
        // when the controller is destroyed.
        tickets->removeListener(this);
    }
    player.reset();
}

void BgmController::scanTown()
{
    banditsPresent = false;
    raidBattle = false;
    fireBurning = false;
    townsfolkIll = false;
    const game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return;
    }
    for (const game::map::Unit* unit : map->getUnits()) {
        game::map::UnitController* controller = unit->getController();
        if (auto* bandit = dynamic_cast<varnholt::BanditController*>(controller)) {
            const auto* raid = dynamic_cast<const varnholt::RaidTask*>(unit->getCurrentTask());
            if (raid && raid->getRaidPhase() == varnholt::RaidTask::Joined) {
                raidBattle = true;
            }
            // A bandit on a raid counts in whatever phase; one without a raid task counts only
            // while its intention is IntentionNone. A raider that has joined sets both flags, and
            // chooseState ranks the battle higher.
            if (raid || bandit->getIntention() == varnholt::BanditController::IntentionNone) {
                banditsPresent = true;
            }
        } else if (auto* townie = dynamic_cast<varnholt::BasicTownieController*>(controller)) {
            if (townie->isIll()) {
                townsfolkIll = true;
            }
        }
    }
    for (const game::map::Building* building : map->getBuildings()) {
        for (game::map::BuildingAction* action : building->getActions()) {
            const auto* fire = dynamic_cast<const varnholt::FireAction*>(action);
            // One fire that is not yet extinguished is enough, whichever building it is in.
            if (fire && fire->state != varnholt::FireAction::Extinguished) {
                fireBurning = true;
            }
        }
    }
}

// The order is the priority. With a fire during a joined raid the result is Desaster; once the
// fire is out and nobody is ill, the next evaluation gives RaidBattle.
int BgmController::chooseState() const
{
    if (fireBurning || townsfolkIll) {
        return Desaster;
    }
    if (raidBattle) {
        return RaidBattle;
    }
    if (banditsPresent) {
        return BanditsNear;
    }
    return Calm;
}

bool BgmController::evaluate()
{
    scanTown();
    const int next = chooseState();
    // state begins as None, which chooseState does not return, so the first evaluation always
    // applies.
    if (next == state) {
        return false;
    }
    // Stored first, because apply reads the tracks for the current state.
    state = next;
    apply();
    return true;
}

std::set<std::string> BgmController::getMusicNames(int forState) const
{
    switch (forState) {
    case Desaster:
        return {DesasterMusic};
    case RaidBattle:
        return {RaidBattleMusic};
    case BanditsNear:
        return {RaidSuspenseMusic};
    case Calm:
        if (const game::Theme* theme = game ? game->getTheme() : nullptr) {
            // Copying into a set drops names the theme lists twice.
            return {theme->music.begin(), theme->music.end()};
        }
        return {};
    default:
        return {};
    }
}

void BgmController::apply()
{
    ++applyCount;
    player->setActiveStates(audio::musicIdsOf(getMusicNames(state)));
}

void BgmController::onSceneEntered()
{
    evaluate();
    // evaluate applies only on a change, but the tracks must be handed over on entry even when the
    // state is the same. A first entry therefore raises applyCount by 2, a later one without a
    // change by 1.
    apply();
    if (musicEnabled && player->getPlaying().empty()) {
        player->refresh();
    }
}

bool BgmController::isFireTicket(const game::TicketEntry& entry)
{
    // Tickets are compared by identity with their shared instances; the leading check keeps a null
    // ticket from matching.
    return entry.ticket && (entry.ticket == varnholt::BuildingSmoulderingTicket::getInstance() ||
                            entry.ticket == varnholt::BuildingOnFireTicket::getInstance());
}

bool BgmController::isBanditTicket(const game::TicketEntry& entry)
{
    return entry.ticket && entry.ticket == varnholt::BanditDiscoveredTicket::getInstance();
}

void BgmController::onTicketPosted(game::GameInstance*, const game::TicketEntry& entry)
{
    if (isFireTicket(entry) || isBanditTicket(entry)) {
        // The ticket is only the trigger: the whole town is scanned again, so illness is picked up
        // here too.
        evaluate();
    }
}

void BgmController::onTicketRemoved(game::GameInstance*, const game::TicketEntry& entry)
{
    if (isFireTicket(entry)) {
        // Another building may still be burning, so the scan decides whether the danger is over,
        // not the removed ticket.
        evaluate();
    }
}

} // namespace game::scenes::mapscene
