/*
 * Presents a scenario as if it were a stored save, so that a new game can be loaded from it.
 * Construction only copies the scenario; loadData then supplies the two chunks, reading the map
 * from the resource tree and composing the properties in memory.
 */
#include "game/instance/ScenarioSaveGame.h"

#include "platform/chunks/DataChunk.h"

#include <sstream>

namespace game {

ScenarioSaveGame::ScenarioSaveGame(const Scenario& scenario) : m_scenario(scenario) {}

ScenarioSaveGame::~ScenarioSaveGame() = default;

std::shared_ptr<ScenarioSaveGame> ScenarioSaveGame::create(const Scenario& scenario)
{
    return std::make_shared<ScenarioSaveGame>(scenario);
}

qvutil::FilePath ScenarioSaveGame::getScenarioMapPath() const
{
    return qvutil::FilePath(std::string(Scenario::MapFolder) + m_scenario.getMap(), qvutil::Resources);
}

bool ScenarioSaveGame::loadData()
{
    // A chunk already present is kept, so a repeated call reads the map again only if the earlier
    // attempt failed.
    if (!getMapChunk()) {
        // Map files ship with the game and keep the chunk reader's lenient reading.
        const qvutil::FilePath path = getScenarioMapPath();
        setMapChunk(DataChunk::readFile(path));
        if (!getMapChunk()) {
            std::ostringstream reason;
            reason << path << ": the map of scenario \"" << m_scenario.getId()
                   << "\" is missing or not a chunk file";
            // Loading goes on after this: the property block is still built, and the missing map
            // chunk makes the result false.
            markInvalid(reason.str());
        }
    }
    if (!getDataChunk()) {
        glimmerix::Properties properties;
        properties.set<std::string>("scenario_id", m_scenario.getId());
        properties.set<std::string>("questdb", m_scenario.getQuestDb());
        properties.set<std::string>("map", m_scenario.getMap());
        auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, PropertiesTag, 0);
        properties.write(chunk->getPayload());
        // Writing filled the payload; the read position goes back to the start so that a reader
        // begins at the first property.
        chunk->getPayload().seekg(0);
        setDataChunk(std::move(chunk));
    }
    return getMapChunk() && getDataChunk();
}

} // namespace game
