/*
 * Turns saves, loader accounts and save failures into localised sentences. A description starts
 * from the save's header; when that never read, it falls back to the saved time and, for the town,
 * to the other saves of the same group. The loader's account is sorted by its wording, so the
 * texts matched here and those the loader writes have to agree. The notices return an empty string
 * when there is nothing to tell, and callers can test for that.
 */
#include "ui/menus/saves/SaveDescriptions.h"

#include "framework/l10n/Localization.h"
#include "game/instance/SaveFailure.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "platform/device/Timestamp.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace vhui {

namespace {

// Seconds since 1970 to the 100-nanosecond units of the date formatter.
constexpr std::int64_t TicksPerSecond = 10000000;

// Gives the spelling that the stream operator writes. describeReason looks for it at the start of
// the loader's account, so both must spell a path alike.
std::string pathText(const qvutil::FilePath& path)
{
    std::ostringstream out;
    out << path;
    return out.str();
}

// An empty prefix counts as no match, where compare alone would accept it.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The length is tested first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Both signs are needed: a save with an empty name but a time other than 0 still counts as read.
bool headerUnread(const game::SaveGame& save)
{
    return save.getName().empty() && save.getTime() == 0;
}

std::string dateOf(std::int64_t time)
{
    return qvutil::formatDateTime(time * TicksPerSecond);
}

// The time a save goes by: its header's, or for a header that never read its saved time.
std::int64_t timeOf(const game::SaveGame& save)
{
    return headerUnread(save) ? save.getSavedTime() : save.getTime();
}

} // namespace

// For a readable header this is a plain lookup. Otherwise each call scans the group's folder and
// loads the headers of its slots, so it is not meant for a tight loop.
std::string SaveDescriptions::townOf(const game::SaveGame& save)
{
    if (!headerUnread(save)) {
        return save.getName();
    }
    // The saves of one group are saves of one map: the newest one that reads names the town.
    // Only read here, never repaired.
    const qvutil::Directory slot = save.getDirectory();
    // The group is addressed by the folder that holds the slot's own folder, in the same storage
    // location.
    varnholt::SaveGameGroup group(qvutil::Directory(slot.getParent(), slot.getLocation()));
    group.createSlots();
    group.loadSlotHeaders();
    std::string town;
    std::int64_t newest = 0;
    for (const varnholt::SaveGameSlot& other : group.getSlots()) {
        // While no town is known, a readable save is taken whatever its time; after that only a
        // strictly newer one replaces it. Times of 100, 300 and 200 end with the name of the save
        // at 300. A readable save with an empty name leaves the town open for the next one.
        if (other.game && !headerUnread(*other.game) && (town.empty() || other.game->getTime() > newest)) {
            town = other.game->getName();
            newest = other.game->getTime();
        }
    }
    return town;
}

std::string SaveDescriptions::describeSave(const game::SaveGame& save)
{
    std::string name = save.getName();
    if (headerUnread(save)) {
        // Neither its name nor its time is known.
        name = qvutil::Localization::getTextRef(SaveGameEntryWidget::DamagedSlotText);
    }
    const std::int64_t time = timeOf(save);
    // A time of 0 or less counts as unknown, and the name then stands without brackets.
    if (time <= 0) {
        return name;
    }
    return name + " (" + dateOf(time) + ")";
}

std::string SaveDescriptions::describeReason(const game::SaveGame& save, const std::string& reason)
{
    // The save's reader names the file it could not read; anything else failed while the game was
    // built from files that did read.
    bool fileFault = false;
    // The colon is part of the match, so that a path which merely begins another does not claim
    // its failure: "slot/save" does not match "slot/save2: missing".
    for (const qvutil::FilePath& path : {save.getSavePath(), save.getMapPath(), save.getDataPath()}) {
        fileFault = fileFault || startsWith(reason, pathText(path) + ":");
    }
    if (fileFault && endsWith(reason, ": missing")) {
        return qvutil::Localization::getTextRef(MissingText);
    }
    static const std::string unreadable = ": cannot be read: ";
    // For "<path>: cannot be read: Permission denied" the part after the marker, "Permission
    // denied", goes into the message as the reason.
    if (const std::size_t at = reason.find(unreadable); fileFault && at != std::string::npos) {
        const std::string why = reason.substr(at + unreadable.size());
        return qvutil::Localization::getText(UnreadableText, "REASON", why.c_str(), nullptr);
    }
    // A fault of one of the three files with neither wording means damage; an account that names
    // none of them means the rebuilding failed.
    return qvutil::Localization::getTextRef(fileFault ? DamagedText : NotRebuiltText);
}

std::string SaveDescriptions::failureDetail(const game::SaveGame& save, const std::string& reason)
{
    return describeSave(save) + "\n" + describeReason(save, reason);
}

std::string SaveDescriptions::noDataFolderNotice()
{
    const std::string folder = qvutil::getBlockedSaveRoot();
    // Two conditions must hold: no root for save data, and a known folder that was refused.
    if (!qvutil::getLocationRoot(qvutil::SaveData).empty() || folder.empty()) {
        return std::string();
    }
    const std::string problem = qvutil::getSaveRootProblem();
    // The name and value pairs end with nullptr. The values are raw pointers into local strings,
    // which therefore have to outlive the call.
    return qvutil::Localization::getText(NoDataFolderText, "FOLDER", folder.c_str(), "REASON",
                                         problem.c_str(), nullptr);
}

std::string SaveDescriptions::blockedNameNotice()
{
    const std::vector<qvutil::BlockedName> blocked = qvutil::getBlockedNames();
    if (blocked.empty()) {
        return std::string();
    }
    // Only the first blocked name is told, however many there are.
    return qvutil::Localization::getText(NameBlockedText, "FILE", blocked.front().path.c_str(), "REASON",
                                         blocked.front().reason.c_str(), nullptr);
}

std::string SaveDescriptions::skippedNotice(const game::SaveGame& skipped, const std::string& reason,
                                            const game::SaveGame& chosen)
{
    const std::string reasonText = describeReason(skipped, reason);
    const std::string chosenText = describeSave(chosen);
    const std::string town = townOf(skipped);
    const std::int64_t time = timeOf(skipped);
    // With a date but no town the message has its own wording, which names the save by its date
    // alone.
    if (town.empty() && time > 0) {
        const std::string date = dateOf(time);
        return qvutil::Localization::getText(SkippedNewerUnnamedText, "DATE", date.c_str(), "REASON",
                                             reasonText.c_str(), "OTHER", chosenText.c_str(), nullptr);
    }
    // An empty town gets here only without a usable time, so describeSave adds no date; for an
    // unread header it gives the damaged-save text. A known town gets its date in brackets when
    // there is one.
    const std::string skippedText = town.empty() ? describeSave(skipped)
                                    : time > 0   ? town + " (" + dateOf(time) + ")"
                                                 : town;
    return qvutil::Localization::getText(SkippedNewerText, "SAVE", skippedText.c_str(), "REASON",
                                         reasonText.c_str(), "OTHER", chosenText.c_str(), nullptr);
}

// The sentence is put together in a fixed order: the cause, the fate of the previous save, then
// the question about leaving.
std::string SaveDescriptions::saveFailureDetail(const varnholt::SaveFailure& failure, bool leaving)
{
    using Cause = varnholt::SaveFailure::Cause;
    std::string why;
    switch (failure.cause) {
    case Cause::DiskFull:
        why = qvutil::Localization::getTextRef(DiskFullText);
        break;
    case Cause::ReadOnly:
        why = qvutil::Localization::getText(ReadOnlyText, "FOLDER", failure.folder.c_str(), nullptr);
        break;
    case Cause::NotPermitted:
        why = qvutil::Localization::getText(NotPermittedText, "FOLDER", failure.folder.c_str(), nullptr);
        break;
    case Cause::SystemError:
        why = qvutil::Localization::getText(SystemErrorText, "REASON", failure.systemReason.c_str(), nullptr);
        break;
    case Cause::NoDataFolder:
        why = qvutil::Localization::getText(NoDataFolderFailureText, "FOLDER", failure.folder.c_str(),
                                            "REASON", failure.systemReason.c_str(), nullptr);
        break;
    // Leaves the text empty, and the next sentence then opens the message.
    case Cause::Unknown:
        break;
    }
    // Without a data folder the game cannot tell what became of the saves in it.
    if (failure.cause != Cause::NoDataFolder) {
        const std::string& previous = qvutil::Localization::getTextRef(
            failure.previousSave ? PreviousSaveKeptText : NoPreviousSaveText);
        // The space is added only after a cause. A full disk gives "cause previous", an unknown
        // cause gives the sentence on the previous save alone.
        why += why.empty() ? previous : " " + previous;
    }
    if (leaving) {
        why += "\n" + qvutil::Localization::getTextRef(LeaveUnsavedText);
    }
    return why;
}

} // namespace vhui
