// Chooses the in-game music. It watches the town for danger (a fire, the plague, bandits, a raid
// under way) and tells the background music player which tracks may play: the theme's calm music
// or one of three fixed danger tracks. The state is worked out again when a fire or bandit ticket
// comes or goes, when the game speed changes and when the map scene has been entered; the player
// hears of it only when the state changed. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "game/instance/TicketCenter.h"

#include <memory>
#include <set>
#include <string>

namespace glimmerix {
class BackgroundAudioController;
}

namespace game {
class GameInstance;
}

namespace game::scenes::mapscene {

class MapScene;

class BgmController : public cocos2d::Ref, public game::TicketListener {
public:
    enum State : int { None = 0, Calm = 1, Desaster = 2, BanditsNear = 3, RaidBattle = 5 };
    static constexpr const char* DesasterMusic = "bgm_desaster";
    static constexpr const char* RaidBattleMusic = "bgm_raid_battle";
    static constexpr const char* RaidSuspenseMusic = "bgm_raid_suspense";

    // Autoreleased; listens to the scene's game's ticket centre.
    static BgmController* create(MapScene* scene);
    // The same for a game without a scene (tests).
    static BgmController* create(game::GameInstance* game);
    ~BgmController() override;

    // Scans the town and applies the state when it changed; true then.
    bool evaluate();
    // Hands the state's tracks to the player.
    void apply();
    // The scene has been entered: evaluate, apply once more and start a track when none plays.
    void onSceneEntered();
    void scanTown();
    // The names of the state's music; the theme's for the calm state.
    std::set<std::string> getMusicNames(int forState) const;
    static bool isFireTicket(const game::TicketEntry& entry);
    static bool isBanditTicket(const game::TicketEntry& entry);

    // TicketListener
    void onTicketPosted(game::GameInstance* owner, const game::TicketEntry& entry) override;
    void onTicketRemoved(game::GameInstance* owner, const game::TicketEntry& entry) override;

    int getState() const { return state; }
    bool isBanditsPresent() const { return banditsPresent; }
    bool isRaidBattle() const { return raidBattle; }
    bool isFireBurning() const { return fireBurning; }
    bool isTownsfolkIll() const { return townsfolkIll; }
    bool isMusicEnabled() const { return musicEnabled; }
    // The settings page's music switch: the volume above 0 with sound on.
    void setMusicEnabled(bool enabled) { musicEnabled = enabled; }
    const std::shared_ptr<glimmerix::BackgroundAudioController>& getPlayer() const { return player; }
    // How often the player was handed a set of tracks (tests).
    int getApplyCount() const { return applyCount; }

private:
    BgmController() = default;
    void init();
    void registerTicketListener();
    int chooseState() const;

    std::shared_ptr<glimmerix::BackgroundAudioController> player;
    MapScene* scene = nullptr;
    game::GameInstance* game = nullptr;
    int state = None;
    bool banditsPresent = false;
    bool raidBattle = false;
    bool fireBurning = false;
    bool townsfolkIll = false;
    bool musicEnabled = true;
    int applyCount = 0;
};

} // namespace game::scenes::mapscene
