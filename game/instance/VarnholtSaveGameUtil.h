// Saving the running game into its map's save group, as a job on the main thread.
//
// A save never costs the previous one: the new save is written into the group's scratch folder
// "tmp", flushed to the disk and read back (bytes and header) before any slot is touched; the
// slots then move by checked renames that are undone on any failure, the slot a rotation pushes
// out is kept aside until the new slot stands, and the "last" files are replaced in one step. A
// refused or interrupted save leaves every slot and both "last" files as they were and reports
// failure; what it left behind is cleaned up by the next open or save of the group. When the
// rotation must drop a slot, the slots it may drop are decoded on a thread of their own while the
// new save is built and written, so that the save's frame does not also read the previous save.
#pragma once

#include "game/instance/SaveFailure.h"
#include "game/instance/SaveGameSlot.h"
#include "game/instance/SaveGameUtil.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

namespace varnholt {

class SaveGameHost;

// One save as a job: the save function, and the actions after success (with the slot written)
// and after failure. Either action may be empty.
struct SaveJob {
    std::function<SaveGameSlot()> save;
    std::function<void(const SaveGameSlot&)> onSuccess;
    std::function<void()> onFailure;
};

class VarnholtSaveGameUtil : public game::SaveGameUtil {
public:
    static constexpr const char* GameSavedEvent = "varnholt_game_saved";
    static constexpr const char* FailedWarning = "T_WARNING_FAILED_SAVING";
    static constexpr const char* FailedOnExitWarning = "T_WARNING_FAILED_SAVING_EXIT";

    // The host is the running map scene; it must outlive the jobs queued through this value.
    explicit VarnholtSaveGameUtil(SaveGameHost* host);
    ~VarnholtSaveGameUtil() override;

    // Writes the running game into the first of the slot names (newest first), moving the
    // existing saves of those names down. Null when nothing was saved: no game, no map UUID, no
    // or unknown names, or a step that failed. Throws what writing the save files throws.
    std::shared_ptr<game::SaveGame> saveToSlots(const std::vector<std::string>& names);
    // Into autosave00, the previous autosave going to autosave01.
    SaveGameSlot autosave();
    // Into the manual slot of the index (0 to 3); another index saves nothing.
    SaveGameSlot saveManual(int index);
    // Starts the indicator and queues the autosave job; a failure shows the automatic save's
    // notice (showAutosaveFailedWarning).
    void autosaveDeferred();
    // Starts the indicator and queues the job on the main-thread queue.
    void postSaveJob(SaveJob job);
    // Runs the job now: the indicator gets 2 and the success action runs when the save function
    // returned a slot with a save; otherwise (also when it threw) 1 and the failure action, and
    // the reason (the exception's text, or why no save was made) goes to standard error.
    void runSaveJob(const SaveJob& job);
    // The message box "T_WARNING_FAILED_SAVING", saying why the last save job failed.
    void showSaveFailedWarning();
    // The same after an automatic save failed, once for each failure: not when the last notice
    // told the same cause (with its folder and the system's words) and no save has succeeded
    // since, and not while the game has no data folder (the player was told at the start).
    void showAutosaveFailedWarning();
    // Makes the next failure news again, as a new game on the map does.
    static void forgetToldFailure();
    // Why the last save job that failed failed, as it went to standard error.
    static std::string getLastFailure();
    // The same for the player: the cause, and whether the town had a save before.
    static SaveFailure getLastSaveFailure();
    // Empty while the game can save; else why it saves nothing: the data folder that cannot be
    // used and its problem. Every save is then refused with this reason, and a failed autosave
    // shows no warning (the player was told when the game started).
    static std::string getSavingOffReason();

    std::vector<std::shared_ptr<game::SaveGame>> getLastSaves() override;
    bool hasSaves() override;

private:
    // Flushes the scratch save's files and reads them back; true when they hold exactly what was
    // written and the header reads.
    static bool verifyWrittenSave(game::SaveGame& save);

    SaveGameHost* m_host;
};

} // namespace varnholt
