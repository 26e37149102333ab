// What the save utility needs of the running map scene: the game, the camera, the save's
// thumbnail and the scene's end of a save, the HUD's saving indicator, the warning box and the
// engine event that tells the load pages about a new save. The map scene implements it; tests
// and the headless runner implement it without a picture or a screen.
#pragma once

#include "game/instance/SaveFailure.h"

#include <memory>
#include <string>

namespace qvutil {
class Directory;
}

namespace game {
class GameInstance;
class SaveGame;
} // namespace game

namespace varnholt {

class SaveGameHost {
public:
    virtual ~SaveGameHost() = default;

    // The running game; null when none runs.
    virtual game::GameInstance* getSavedGame() = 0;
    // Builds the save of the running game for the folder (nothing is written yet); null when it
    // cannot be built.
    virtual std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) = 0;
    // Stores the camera in the game's properties ("camera.center.x", "camera.center.y",
    // "camera.zoom"), giving the game a default map name when it has none.
    virtual void storeCameraState() {}
    // Runs after the save's files are written, before they are checked: writes the thumbnail
    // into the save's folder, reports the pending achievements and play time and restarts the
    // autosave countdown. The town-level score is submitted by the save utility once the new
    // slot stands.
    virtual void finishSave(game::SaveGame& save) {}
    // Shows the saving indicator and clears its result.
    virtual void playSavingIndicator() {}
    // The save's result on the indicator: 2 succeeded, 1 failed.
    virtual void setSaveResult(int result) {}
    // Pushes a message box with the text id onto the scene's UI stack, saying why the save failed.
    virtual void showWarning(const std::string& textId, const SaveFailure& failure) {}
    // Dispatches the engine's custom event "varnholt_game_saved" (no data).
    virtual void dispatchGameSaved() {}
};

} // namespace varnholt
