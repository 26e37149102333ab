// Why a save failed, as far as the player can do something about it: the disk is full, the data
// folder is read-only, the game may not write to a folder, the system gave another reason, or the
// game has no data folder at all; and whether the town had a save before, which a failed save
// leaves as it was. The save job records one for every failure; the scenes put it in words.
#pragma once

#include <exception>
#include <string>

namespace varnholt {

struct SaveFailure {
    enum class Cause {
        // Nothing the player can act on is known; the reason went to standard error only.
        Unknown,
        DiskFull,
        // The data folder `folder` is on a read-only file system.
        ReadOnly,
        // The game may not write to `folder`.
        NotPermitted,
        // Another system error, in the system's words in `systemReason`.
        SystemError,
        // The data folder `folder` cannot be used, for `systemReason`.
        NoDataFolder,
    };

    Cause cause = Cause::Unknown;
    std::string folder;
    std::string systemReason;
    // The town has a save from before the failure, which stands unchanged.
    bool previousSave = false;

    // What a failure that threw says: a file that could not be written gives the cause of its
    // error number and, for another system error, the system's reason in words (and, when the
    // game may not write there, the nearest folder of the file that exists).
    static SaveFailure fromException(const std::exception& error);
    // The same for a step of the save that the system refused with this errno value on the file
    // or folder at the native path (the reason in the system's words when it gave none).
    static SaveFailure fromError(int error, const std::string& nativePath, const std::string& reason = {});
    // The cause of a write the system refused with this errno value: a full disk and a used-up
    // quota are DiskFull; Unknown for 0.
    static Cause causeOfError(int error);
};

} // namespace varnholt
