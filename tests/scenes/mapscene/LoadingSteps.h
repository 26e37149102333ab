// Driving the loading scenes in GL tests: their steps run one a call, as one a frame, while the
// preload worker decodes beside them; and the map scene of a new game entered through them.
#pragma once

#include "game/instance/Scenario.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/mapscene/MapScene.h"

#include <chrono>
#include <string>
#include <thread>
#include <type_traits>

namespace loadingsteps {

// Runs the scene's steps until its counter reaches `step`; false when it does not within a minute
// or, for the game loading scene, when it fails. A step that leaves the counter where it was
// waits for the worker, which gets the processor for a moment.
template <typename Scene> bool runUntil(Scene* scene, int step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scene->getStepCounter() != step && std::chrono::steady_clock::now() < deadline) {
        if constexpr (std::is_base_of_v<LoadingSceneGame, Scene>) {
            if (scene->getStepCounter() == LoadingSceneGame::Failed) {
                return false;
            }
        }
        const int before = scene->getStepCounter();
        scene->runStep();
        if (scene->getStepCounter() == before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return scene->getStepCounter() == step;
}

// The map scene of a new game of the scenario, retained for the caller, as the loading scene hands
// it over when the player may enter; null when the game does not get there.
inline game::scenes::mapscene::MapScene* startMap(const std::string& id)
{
    LoadingSceneGame* loading = LoadingSceneGame::createWithScenario(game::Scenario::find(id));
    if (!loading) {
        return nullptr;
    }
    loading->retain();
    const bool reached = runUntil(loading, LoadingSceneGame::WaitForPlayer);
    game::scenes::mapscene::MapScene* scene = reached ? loading->getMapScene() : nullptr;
    if (scene) {
        scene->retain();
    }
    loading->release();
    return scene;
}

} // namespace loadingsteps
