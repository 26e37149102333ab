// The save game a new game of a scenario starts from: its map chunk is the scenario's map file
// "maps/" + map in the resource tree, and its data chunk is a block of game properties naming
// the scenario ("map", "questdb", "scenario_id"), so that the game instance starts a scenario
// along the same loading path as a stored game. Its folder, name and header stay empty.
#pragma once

#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"

#include <memory>

namespace game {

class ScenarioSaveGame : public SaveGame {
public:
    // The tag of the property block that forms the data chunk.
    static constexpr std::uint16_t PropertiesTag = 200;

    explicit ScenarioSaveGame(const Scenario& scenario);
    ~ScenarioSaveGame() override;

    // A save game for a new game of the scenario; nothing is read until loadData.
    static std::shared_ptr<ScenarioSaveGame> create(const Scenario& scenario);

    // Reads the map file when no map chunk is loaded (marking the save invalid when it is
    // missing or not a chunk file) and builds the property block when no data chunk is loaded.
    // True when both are there.
    bool loadData() override;

    const Scenario& getScenario() const { return m_scenario; }
    // The scenario's map file in the resource tree.
    qvutil::FilePath getScenarioMapPath() const;

private:
    Scenario m_scenario;
};

} // namespace game
