#include "game/instance/VarnholtSaveGameUtil.h"

#include "game/instance/GameInstance.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace varnholt {

namespace {

std::string readFileBytes(const qvutil::FilePath& path)
{
    qvutil::InputStreamHandle in = path.openInputStream();
    if (!in.isOpen()) {
        return std::string();
    }
    qvutil::DataBuffer buffer = in.readAll();
    std::string bytes;
    if (buffer.data && buffer.size > 0) {
        bytes.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.size));
    }
    qvutil::freeBuffer(buffer);
    return bytes;
}

// The bytes of a chunk file holding the chunk.
std::string fileImage(game::DataChunk& chunk)
{
    return std::string(game::DataChunk::Magic, sizeof(game::DataChunk::Magic)) + chunk.encode();
}

bool fileHolds(const qvutil::FilePath& path, game::DataChunk& chunk)
{
    return path.sync() && readFileBytes(path) == fileImage(chunk);
}

// Why the last save returned no game. Saves run on the main thread only, and the job that
// reports a save holds another copy of the utility than the one that saved: the reason waits here.
std::string& refusal()
{
    static std::string why;
    return why;
}

// The errno value of a step of the last save that the system refused, with the native path it
// refused; 0 when the refusal was the game's own.
struct RefusedStep {
    int error = 0;
    std::string path;
};

RefusedStep& refusedStep()
{
    static RefusedStep step;
    return step;
}

// Why the last save job that failed failed, for the log and for the player.
std::string& lastFailure()
{
    static std::string why;
    return why;
}

SaveFailure& lastSaveFailure()
{
    static SaveFailure failure;
    return failure;
}

// Whether the town the last save was for had a save before it.
bool& townHadSave()
{
    static bool had = false;
    return had;
}

// The failure the last notice told the player of, until a save succeeds; none before.
std::optional<SaveFailure>& toldFailure()
{
    static std::optional<SaveFailure> told;
    return told;
}

bool sameFailure(const SaveFailure& a, const SaveFailure& b)
{
    return a.cause == b.cause && a.folder == b.folder && a.systemReason == b.systemReason;
}

// Notes why the save returns nothing; returns null for the caller to return.
std::shared_ptr<game::SaveGame> refuse(const std::string& why)
{
    refusal() = why;
    return nullptr;
}

// The same for a step the system refused with the errno value `error` on the native path.
std::shared_ptr<game::SaveGame> refuse(const std::string& why, int error, const std::string& path)
{
    refusedStep() = {error, path};
    return refuse(error != 0 ? why + ": " + std::strerror(error) : why);
}

// Whether each slot but the last of `names` reads, when every name holds a slot: what the
// rotation must know before it drops one. The slots are decoded on a thread of their own while the
// caller builds, writes and checks the new save, so that the frame that saves does not also decode
// the previous save. No result (and no thread) when a name is free or no thread can be had.
std::future<std::vector<bool>> readSlotsAhead(const qvutil::Directory& group,
                                              const std::vector<std::string>& names)
{
    std::vector<qvutil::Directory> folders;
    for (const std::string& name : names) {
        folders.push_back(group.getSubDirectory(name));
        if (!folders.back().exists()) {
            return {};
        }
    }
    folders.pop_back();
    if (folders.empty()) {
        return {};
    }
    try {
        return std::async(std::launch::async, [folders]() {
            std::vector<bool> reads;
            for (const qvutil::Directory& folder : folders) {
                reads.push_back(slotReads(folder));
            }
            return reads;
        });
    } catch (const std::system_error&) {
        return {};
    }
}

std::vector<std::string> slotNames(int kind)
{
    std::vector<std::string> names;
    for (int index = 0; index < SaveGameSlot::getCount(kind); ++index) {
        names.push_back(slotName(SaveGameSlot::getPrefix(kind), index, SaveGameSlot::getCount(kind)));
    }
    return names;
}

} // namespace

VarnholtSaveGameUtil::VarnholtSaveGameUtil(SaveGameHost* host) : m_host(host) {}

VarnholtSaveGameUtil::~VarnholtSaveGameUtil() = default;

bool VarnholtSaveGameUtil::verifyWrittenSave(game::SaveGame& save)
{
    const auto header = game::SaveGame::createHeaderChunk(save.getName(), save.getTime(), save.getMapUuid(),
                                                          save.getProperties());
    if (!fileHolds(save.getSavePath(), *header)) {
        return false;
    }
    if (!save.getMapChunk() || !fileHolds(save.getMapPath(), *save.getMapChunk())) {
        return false;
    }
    if (!save.getDataChunk() || !fileHolds(save.getDataPath(), *save.getDataChunk())) {
        return false;
    }
    const qvutil::FilePath thumbnail = save.getThumbnailPath();
    if (thumbnail.exists() && !thumbnail.sync()) {
        return false;
    }
    if (!save.getDirectory().sync()) {
        return false;
    }
    auto reread = game::SaveGame::create(save.getDirectory());
    return reread->readHeader() && reread->getTime() == save.getTime();
}

std::shared_ptr<game::SaveGame> VarnholtSaveGameUtil::saveToSlots(const std::vector<std::string>& names)
{
    refusal().clear();
    refusedStep() = RefusedStep();
    townHadSave() = false;
    game::GameInstance* game = m_host ? m_host->getSavedGame() : nullptr;
    if (!game) {
        return refuse("no game is running");
    }
    if (const std::string off = getSavingOffReason(); !off.empty()) {
        return refuse(off);
    }
    m_host->storeCameraState();
    const std::string uuid = game->getMapUuid();
    if (!game::SaveGame::isUuidV4(uuid)) {
        return refuse("the game has no map UUID to name its save group");
    }
    if (names.empty()) {
        return refuse("no slot was named");
    }
    for (const std::string& name : names) {
        if (!SaveGameSlot::isSlotName(name)) {
            return refuse("\"" + name + "\" is no save slot");
        }
    }

    const qvutil::Directory root = getSaveGamesFolder();
    const qvutil::Directory group = root.getSubDirectory(uuid);
    const auto before = SaveGameGroup::open(group, false);
    townHadSave() = before && before->getLastSave();
    const qvutil::Directory scratch = group.getSubDirectory(SaveGameGroup::ScratchFolderName);
    // Whatever an earlier save left behind must go before the slots can move.
    if (int error = 0; !SaveGameGroup::recover(group, &error)) {
        return refuse("what an earlier save left in the save group could not be cleared away", error,
                      scratch.getNativePath());
    }

    // Read meanwhile; a return before the rotation waits for the thread.
    std::future<std::vector<bool>> ahead = readSlotsAhead(group, names);

    std::shared_ptr<game::SaveGame> save = m_host->createSaveGame(scratch);
    if (!save) {
        return refuse("the save could not be built from the game");
    }
    save->save();
    m_host->finishSave(*save);
    if (!verifyWrittenSave(*save)) {
        return refuse("the written save did not read back as written");
    }
    const std::vector<bool> verdicts = ahead.valid() ? ahead.get() : std::vector<bool>();
    const SlotReads reads = [&](const std::string& name) {
        const std::size_t at = std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
        return at < verdicts.size() ? verdicts[at] : slotReads(group.getSubDirectory(name));
    };
    if (!rotateSlots(group, names, SaveGameGroup::ScratchFolderName, reads)) {
        return refuse("the save slots could not be moved to take the new save");
    }

    // The new slot stands: from here on the save has succeeded. A "last" file that cannot be
    // replaced keeps its old, still valid name.
    SaveGameGroup::writeLast(root, uuid);
    SaveGameGroup::writeLast(group, names.front());

    auto written = game::SaveGame::create(group.getSubDirectory(names.front()));
    written->readHeader();
    savePlayerProfile();
    if (const auto* product = dynamic_cast<const VarnholtGameInstance*>(game)) {
        product->submitTownLevelScore();
    }
    m_host->dispatchGameSaved();
    VarnholtSaveGameSpaceWatcher::getInstance()->wake();
    return written;
}

SaveGameSlot VarnholtSaveGameUtil::autosave()
{
    SaveGameSlot slot;
    slot.kind = SaveGameSlot::Autosave;
    slot.index = 0;
    slot.game = saveToSlots(slotNames(SaveGameSlot::Autosave));
    return slot;
}

SaveGameSlot VarnholtSaveGameUtil::saveManual(int index)
{
    SaveGameSlot slot;
    slot.kind = SaveGameSlot::Save;
    slot.index = index;
    const std::string name = slot.getName();
    if (!name.empty()) {
        slot.game = saveToSlots({name});
    }
    return slot;
}

void VarnholtSaveGameUtil::autosaveDeferred()
{
    VarnholtSaveGameUtil util = *this;
    SaveJob job;
    job.save = [util]() mutable { return util.autosave(); };
    job.onFailure = [util]() mutable { util.showAutosaveFailedWarning(); };
    postSaveJob(std::move(job));
}

void VarnholtSaveGameUtil::postSaveJob(SaveJob job)
{
    if (m_host) {
        m_host->playSavingIndicator();
    }
    VarnholtSaveGameUtil util = *this;
    postToMainThread([util, job = std::move(job)]() mutable { util.runSaveJob(job); });
}

void VarnholtSaveGameUtil::runSaveJob(const SaveJob& job)
{
    bool saved = false;
    SaveGameSlot slot;
    std::string why = "no save was made";
    SaveFailure failure;
    refusal().clear();
    refusedStep() = RefusedStep();
    townHadSave() = false;
    try {
        if (job.save) {
            slot = job.save();
            saved = slot.game != nullptr;
            if (!refusal().empty()) {
                why = refusal();
            }
            if (!saved && refusedStep().error != 0) {
                failure = SaveFailure::fromError(refusedStep().error, refusedStep().path);
            }
        }
    } catch (const std::exception& error) {
        saved = false;
        why = error.what();
        failure = SaveFailure::fromException(error);
    }
    if (!saved) {
        // The failure action may only be a warning on a window that is closing: the reason goes
        // to the log, which is standard error.
        std::fprintf(stderr, "The game could not be saved: %s\n", why.c_str());
        std::fflush(stderr);
        lastFailure() = why;
        if (const std::string off = getSavingOffReason(); !off.empty()) {
            failure = SaveFailure();
            failure.cause = SaveFailure::Cause::NoDataFolder;
            failure.folder = qvutil::getBlockedSaveRoot();
            failure.systemReason = qvutil::getSaveRootProblem();
        } else {
            failure.previousSave = townHadSave();
        }
        lastSaveFailure() = failure;
    }
    if (m_host) {
        m_host->setSaveResult(saved ? 2 : 1);
    }
    if (saved) {
        // A failure after this one is news again, whatever it is.
        toldFailure().reset();
        if (job.onSuccess) {
            job.onSuccess(slot);
        }
    } else if (job.onFailure) {
        job.onFailure();
    }
}

void VarnholtSaveGameUtil::showSaveFailedWarning()
{
    if (m_host) {
        toldFailure() = getLastSaveFailure();
        m_host->showWarning(FailedWarning, getLastSaveFailure());
    }
}

void VarnholtSaveGameUtil::showAutosaveFailedWarning()
{
    if (!getSavingOffReason().empty()) {
        return;
    }
    if (toldFailure() && sameFailure(*toldFailure(), getLastSaveFailure())) {
        return;
    }
    showSaveFailedWarning();
}

void VarnholtSaveGameUtil::forgetToldFailure()
{
    toldFailure().reset();
}

std::string VarnholtSaveGameUtil::getLastFailure()
{
    return lastFailure();
}

SaveFailure VarnholtSaveGameUtil::getLastSaveFailure()
{
    return lastSaveFailure();
}

std::string VarnholtSaveGameUtil::getSavingOffReason()
{
    if (!qvutil::getLocationRoot(qvutil::SaveData).empty()) {
        return std::string();
    }
    const std::string blocked = qvutil::getBlockedSaveRoot();
    return blocked.empty()
               ? std::string("there is no data folder to save into")
               : "the data folder " + blocked + " cannot be used: " + qvutil::getSaveRootProblem();
}

std::vector<std::shared_ptr<game::SaveGame>> VarnholtSaveGameUtil::getLastSaves()
{
    std::vector<std::shared_ptr<game::SaveGame>> saves;
    for (const auto& group : SaveGameGroup::listAll()) {
        if (group->getLastSave()) {
            saves.push_back(group->getLastSave());
        }
    }
    return saves;
}

bool VarnholtSaveGameUtil::hasSaves()
{
    return !getLastSaves().empty();
}

} // namespace varnholt
