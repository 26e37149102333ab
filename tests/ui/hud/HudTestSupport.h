// Shared pieces of the HUD's tests: a game UI that records the menus it is asked to open, and the
// headless game on a small generated town (ticket centre, merchant, research) with that UI set.
#pragma once

#include "game/instance/GameInstance.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/hud/VarnholtGameUi.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace hudtest {

// Without a map scene the root opens nothing itself.
struct RecordingUi : game::scenes::mapscene::VarnholtGameUi {
    void openIngameMenu(std::deque<std::string> path) override { opened.push_back("ingame:" + join(path)); }
    void openOptionsMenu(std::deque<std::string> path) override { opened.push_back("options:" + join(path)); }
    static std::string join(const std::deque<std::string>& path)
    {
        std::string text;
        for (const std::string& part : path) {
            text += (text.empty() ? "" : "|") + part;
        }
        return text;
    }
    std::vector<std::string> opened;
};

struct TownGame {
    TownGame()
    {
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 48;
        options.buildings = 20;
        options.units = 0;
        vhtown::generateTown(*game, options);
        game->setGameUi(&ui);
    }
    ~TownGame()
    {
        game->setGameUi(nullptr);
        game->destroySubsystems();
    }

    RecordingUi ui;
    std::unique_ptr<vhtown::HeadlessGame> game;
};

// A ticket of a chosen kind and display types, with an optional countdown and subject.
class TestTicket : public game::TicketInfo {
public:
    TestTicket(int kind, int types, std::string key = "burning")
        : TicketInfo(kind, types), key(std::move(key))
    {
    }
    const void* getSubject() const override { return subject; }
    bool hasTimer() const override { return timer; }
    float getTimerDuration() const override { return total; }
    float getTimerRemaining() const override { return remaining; }
    std::string getKey() const override { return key; }
    std::string getTitle() const override { return "T_" + key; }
    std::string getSound() const override { return sound; }

    std::string key;
    std::string sound;
    const void* subject = nullptr;
    bool timer = false;
    float total = 0.0f;
    float remaining = 0.0f;
};

} // namespace hudtest
