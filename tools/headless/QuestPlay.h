// The player of varnholt-headless's play mode (--scenario ID --play): follows a scenario's quests
// as a player does, through the operations the game's pages use. A few seconds after a quest has
// started (time to read it) the player does what its objectives ask for: opens the asked views,
// lays the asked street tiles out from the town's streets and pays them, places the asked
// buildings as construction sites (their builders hired from the free townsfolk), buys and sells
// with the merchant and starts the asked research; everything else (production, taxes, town
// level, soldiers) it waits for. It claims a met quest that waits for its claim.
//
// The play fails when a step asks for something the town cannot pay at that moment (the stock,
// less what the construction sites still wait for, must hold the whole price), when the town's
// food runs out before any food has been produced in town, when the scenario fails, or when the
// scenario has not finished by the end of the run.
//
// At a human pace (PlayPace::human) the player takes one step at a time and waits a few game
// minutes (drawn from the pace's seed) before each: after the quest that asks for it started and
// after the previous step. It puts each building on a valid spot drawn at random near the town
// (within a radius of its anchor) instead of the nearest, keeps playing the town after the
// scenario finished until the run's end, answers the decay warnings by repairing what it can pay,
// and fails whenever the town's food runs out. Every five game minutes it prints the town's food,
// what the workshops made and what left the food stocks, coins, inhabitants and happiness.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {
class GameInstance;
}

namespace vhtown {

struct PlayPace {
    bool human = false;
    // Draws the pauses and the spots; the runner seeds the game's generator with it too.
    std::uint32_t seed = 1;
    // The pause before each step, in game seconds.
    long shortestPause = 180;
    long longestPause = 300;
    // How far from its anchor a building may go, in tiles: from the town's headquarters, or for
    // a harvester from the source nearest to the town.
    int nearTown = 16;
    int nearSource = 6;
};

class QuestPlayer {
public:
    // The UI objectives hear the player only when their trackers start after this: call it before
    // the game starts.
    static void installUiHooks();

    explicit QuestPlayer(game::GameInstance& game, const PlayPace& pace = {});
    ~QuestPlayer();
    QuestPlayer(const QuestPlayer&) = delete;
    QuestPlayer& operator=(const QuestPlayer&) = delete;

    // Runs the game a second (60 frames) at a time for at most `seconds`, acting after each,
    // until the play is over (at a human pace: the whole `seconds`); then prints the outcome (and
    // what still runs). 0 when the scenario finished and the play did not fail.
    int play(long seconds);

    // Once per game second, after the second has run.
    void afterSecond(long second);
    // The scenario finished or failed, or the play failed (at a human pace: only failed).
    bool isOver() const;
    // Why the play failed; empty while it has not.
    std::string getFailure() const;
    int report() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vhtown
