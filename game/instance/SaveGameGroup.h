// One map's save group: the folder named by the map's UUID below the save-games folder, holding
// the slot folders, the file "last" that names the slot saved last, and the scratch folder "tmp"
// while a save is written. The save-games folder's own "last" names the group saved last.
// Groups are plain values, built anew from the folders on every use.
//
// A group is its slot folders: "last" only saves reading every slot header, and a "last" that is
// missing, empty or unreadable is written anew from the newest good slot.
//
// Folder names come only from checked text: a group id must be a version-4 UUID and a "last"
// file must name one of the eight slots; anything else counts as missing. A save that was
// interrupted while it rotated the slots leaves "<slot>.old" folders, which the next open or
// save of the group puts back (when the slot is missing) or deletes.
#pragma once

#include "game/instance/SaveGameSlot.h"
#include "platform/files/FilePath.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

namespace varnholt {

// A save that choosing the newest save passed over, and why.
struct SkippedSave {
    std::shared_ptr<game::SaveGame> save;
    std::string reason;
};

// Opens a save whose header was read, for play; false, with the reason, when it does not open.
using SaveOpener = std::function<bool(const std::shared_ptr<game::SaveGame>& save, std::string& reason)>;

class SaveGameGroup {
public:
    static constexpr const char* LastFileName = "last";
    static constexpr const char* ScratchFolderName = "tmp";
    // The suffix of a slot folder moved aside during a rotation.
    static constexpr const char* AsideSuffix = ".old";

    explicit SaveGameGroup(const qvutil::Directory& directory);

    // Every sub-folder of the save-games folder named by a UUID that opens as a group, in
    // folder order. Without repair nothing is written (the save-space worker lists this way).
    static std::vector<std::shared_ptr<SaveGameGroup>> listAll(bool repair = true);
    // The group of a map UUID; null for text that is no UUID or a folder that is no group.
    static std::shared_ptr<SaveGameGroup> find(const std::string& id);
    // Null when the folder holds no slot folder. The last save is the slot "last" names when that
    // slot is complete; otherwise (no "last", or one naming a missing, incomplete or unknown
    // slot) the newest slot whose header reads and whose files are all there, which "last" is
    // rewritten to (with repair). A group whose slots are all damaged still opens, with its
    // first slot as the last save, so that the load page shows them.
    static std::shared_ptr<SaveGameGroup> open(const qvutil::Directory& directory, bool repair = true);

    // The save to continue with: of the slots of every group, newest first, the first whose
    // header reads, whose files are all there and that `open` opens. A slot whose header does not
    // read takes its place by its saved time (SaveGame::getSavedTime); of equal times the group
    // and slot that the "last" files name come first. The slots passed over before it go into `skipped` (when
    // given), newest first, each with its reason. Null when no slot opens.
    static std::shared_ptr<game::SaveGame> openNewest(const SaveOpener& open = readSave,
                                                      std::vector<SkippedSave>* skipped = nullptr);
    // The opener that reads the save's data and map files (what a load needs before the game is
    // built from them).
    static bool readSave(const std::shared_ptr<game::SaveGame>& save, std::string& reason);

    // Puts back the slot folders an interrupted rotation moved aside, deletes the other aside
    // folders (and anything else at their names), the scratch folder (or whatever else stands at
    // its name) and a half-written "last" file; moves aside, to the name followed by ".damaged",
    // a folder in the place of "last" (removed when empty) and anything but a folder at a slot's
    // name. Errors are left for the next call; true when nothing is left over. Otherwise `error`
    // (when given) gets the errno value of the first step the system refused, 0 when none said why.
    static bool recover(const qvutil::Directory& directory, int* error = nullptr);
    // Recovers every group folder (named by a UUID) of the save-games folder, so that what an
    // interrupted save left does not wait for its group to be opened or saved again. Runs when
    // the save-games folder is opened at start-up; true when nothing is left over.
    static bool recoverAll();

    const qvutil::Directory& getDirectory() const { return m_directory; }
    const std::shared_ptr<game::SaveGame>& getLastSave() const { return m_lastSave; }
    const std::vector<SaveGameSlot>& getSlots() const { return m_slots; }

    // Lists every slot whose folder exists; a slot whose "save", "map" or "data" is missing or is
    // not a file is marked invalid with that reason (nothing is read).
    void createSlots();
    // Reads the header of every listed slot whose save has no "map.uuid" yet; a slot with a
    // missing file stays invalid although its header reads.
    void loadSlotHeaders();
    // Writes the name of the newest good listed slot (see newestGoodSlot) into "last".
    void updateLast();
    // Deletes the slot holding this save and updates "last"; false when it is not listed or
    // cannot be deleted.
    bool remove(const std::shared_ptr<game::SaveGame>& save);

    // The whole "last" file, "" when there is none (or it is implausibly large).
    static std::string readLast(const qvutil::Directory& directory);
    // The slot named in the folder's "last", "" unless it names one of the eight slots.
    static std::string readLastSlot(const qvutil::Directory& directory);
    // Replaces the folder's "last" with the name through a temporary file, unless the name is
    // empty or already stored. False when it could not be written (the old file then stands).
    static bool writeLast(const qvutil::Directory& directory, const std::string& name);
    // The group saved last, "" unless the save-games folder's "last" holds a UUID.
    static std::string readLastGroupId();

private:
    // The listed slot with the newest header time that is not invalid, the first of equal
    // times; null when there is none.
    const SaveGameSlot* newestGoodSlot() const;

    qvutil::Directory m_directory;
    std::shared_ptr<game::SaveGame> m_lastSave;
    std::vector<SaveGameSlot> m_slots;
};

// Moves the new save from the group's scratch folder into the first of `names` (newest first),
// shifting the existing slots of the list down by one: the chain of renames stops at the first
// name whose folder is missing. Anything but a folder at a name is no save and is first moved
// aside to the name followed by ".damaged" (false, with nothing moved, when it cannot go). When
// every name is taken, one slot is moved aside and deleted once the new slot stands: the last one,
// unless a slot before it does not read (its header, map or data is missing or does not decode),
// which then goes instead; the slots after it stay. Every rename is checked; on a failure the
// renames done so far are undone in reverse and the result is false, with every slot as it was.
// `reads` tells whether the slot of a name reads when the caller found out before; without it
// each is read here.
using SlotReads = std::function<bool(const std::string& name)>;
bool rotateSlots(const qvutil::Directory& group, const std::vector<std::string>& names,
                 const std::string& scratchName = SaveGameGroup::ScratchFolderName,
                 const SlotReads& reads = {});

// Whether the save in the slot folder reads: its header, map and data files are all there and
// decode. Any thread.
bool slotReads(const qvutil::Directory& folder);

} // namespace varnholt
