// A save and its failures in the player's words, for the messages of the main menu, the load
// pages and the map: the save by its name and the time it was written (never by its folder), why
// it did not open (a file of it is missing, cannot be read with the system's reason, is damaged,
// or the town in it could not be rebuilt) instead of the loader's own account with its paths, and
// why the game could not be saved.
#pragma once

#include <string>

namespace game {
class SaveGame;
}

namespace varnholt {
struct SaveFailure;
}

namespace vhui {

class SaveDescriptions {
public:
    static constexpr const char* MissingText = "T_SAVEGAMES_REASON_MISSING";
    static constexpr const char* DamagedText = "T_SAVEGAMES_REASON_DAMAGED";
    static constexpr const char* NotRebuiltText = "T_SAVEGAMES_REASON_NOT_REBUILT";
    static constexpr const char* UnreadableText = "T_SAVEGAMES_REASON_UNREADABLE";
    static constexpr const char* SkippedNewerText = "T_SAVEGAMES_SKIPPED_NEWER";
    static constexpr const char* SkippedNewerUnnamedText = "T_SAVEGAMES_SKIPPED_NEWER_UNNAMED";
    static constexpr const char* NoDataFolderText = "T_SAVEGAMES_NO_DATA_FOLDER";
    static constexpr const char* NameBlockedText = "T_SAVEGAMES_NAME_BLOCKED";
    static constexpr const char* DiskFullText = "T_WARNING_FAILED_SAVING_DISK_FULL";
    static constexpr const char* ReadOnlyText = "T_WARNING_FAILED_SAVING_READ_ONLY";
    static constexpr const char* NotPermittedText = "T_WARNING_FAILED_SAVING_NOT_PERMITTED";
    static constexpr const char* SystemErrorText = "T_WARNING_FAILED_SAVING_SYSTEM";
    static constexpr const char* NoDataFolderFailureText = "T_WARNING_FAILED_SAVING_NO_DATA_FOLDER";
    static constexpr const char* PreviousSaveKeptText = "T_WARNING_FAILED_SAVING_PREVIOUS_KEPT";
    static constexpr const char* NoPreviousSaveText = "T_WARNING_FAILED_SAVING_NO_PREVIOUS";
    static constexpr const char* LeaveUnsavedText = "T_WARNING_FAILED_SAVING_LEAVE";

    // The save's town: its name, or for a save whose header never read the name of the newest
    // save of its group that reads; empty when none does.
    static std::string townOf(const game::SaveGame& save);
    // "Name (date time)"; a save whose header never read is "Damaged save" with its saved time
    // (the newest of its files that still read), when that can be told.
    static std::string describeSave(const game::SaveGame& save);
    // The localised reason for the loader's account of a failure of this save.
    static std::string describeReason(const game::SaveGame& save, const std::string& reason);
    // The detail under "T_WARNING_FAILED_LOADING": the save, then why.
    static std::string failureDetail(const game::SaveGame& save, const std::string& reason);
    // The notice that the game saves nothing because its data folder cannot be used, naming the
    // folder and why; empty while the game can save.
    static std::string noDataFolderNotice();
    // The notice that a file the game keeps in its data folder cannot be written, because
    // something of another kind stands at its name and could not be moved aside: the first such
    // name and why; empty when there is none.
    static std::string blockedNameNotice();
    // The notice that a newer save was passed over for another one: by its town (for a header
    // that never read, the town its group's other saves name) and time, or by its date alone when
    // no save of its group names the town.
    static std::string skippedNotice(const game::SaveGame& skipped, const std::string& reason,
                                     const game::SaveGame& chosen);

    // The lines under "T_WARNING_FAILED_SAVING" (or "T_WARNING_FAILED_SAVING_EXIT" when
    // `leaving`): why the save failed, what became of the town's previous save (nothing is said
    // of it without a data folder), and when leaving, whether to leave without saving.
    static std::string saveFailureDetail(const varnholt::SaveFailure& failure, bool leaving);
};

} // namespace vhui
