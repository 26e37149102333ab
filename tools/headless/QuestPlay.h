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
#pragma once

#include <memory>
#include <string>

namespace game {
class GameInstance;
}

namespace vhtown {

class QuestPlayer {
public:
    // The UI objectives hear the player only when their trackers start after this: call it before
    // the game starts.
    static void installUiHooks();

    explicit QuestPlayer(game::GameInstance& game);
    ~QuestPlayer();
    QuestPlayer(const QuestPlayer&) = delete;
    QuestPlayer& operator=(const QuestPlayer&) = delete;

    // Runs the game a second (60 frames) at a time for at most `seconds`, acting after each,
    // until the play is over; then prints the outcome (and what still runs). 0 when the scenario
    // finished and the play did not fail.
    int play(long seconds);

    // Once per game second, after the second has run.
    void afterSecond(long second);
    // The scenario finished or failed, or the play failed.
    bool isOver() const;
    // Why the play failed; empty while it has not.
    std::string getFailure() const;
    int report() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vhtown
