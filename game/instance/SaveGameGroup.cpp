#include "game/instance/SaveGameGroup.h"

#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace varnholt {

namespace {

// A "last" file holds a slot name or a UUID; anything longer is not read.
constexpr unsigned int kLastFileLimit = 256;

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool slotReads(const qvutil::Directory& folder)
{
    const std::shared_ptr<game::SaveGame> save = game::SaveGame::create(folder);
    return save->readHeader() && save->loadData();
}

SaveGameGroup::SaveGameGroup(const qvutil::Directory& directory) : m_directory(directory) {}

std::vector<std::shared_ptr<SaveGameGroup>> SaveGameGroup::listAll(bool repair)
{
    std::vector<std::shared_ptr<SaveGameGroup>> groups;
    for (const qvutil::Directory& folder : getSaveGamesFolder().listDirectories()) {
        if (!game::SaveGame::isUuidV4(folder.getName())) {
            continue;
        }
        if (auto group = open(folder, repair)) {
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

std::shared_ptr<SaveGameGroup> SaveGameGroup::find(const std::string& id)
{
    if (!game::SaveGame::isUuidV4(id)) {
        return nullptr;
    }
    return open(getSaveGamesFolder().getSubDirectory(id));
}

std::shared_ptr<SaveGameGroup> SaveGameGroup::open(const qvutil::Directory& directory, bool repair)
{
    if (!directory.exists()) {
        return nullptr;
    }
    if (repair) {
        recover(directory);
    }
    // The group is its slots; "last" only says which one to take without reading them all.
    SaveGameGroup scratch(directory);
    scratch.createSlots();
    if (scratch.m_slots.empty()) {
        return nullptr;
    }
    auto group = std::make_shared<SaveGameGroup>(directory);
    const std::string last = readLastSlot(directory);
    for (const SaveGameSlot& slot : scratch.m_slots) {
        if (slot.getName() == last && !slot.game->isInvalid()) {
            group->m_lastSave = game::SaveGame::create(slot.game->getDirectory());
            return group;
        }
    }

    // "last" is missing, unreadable or names no complete slot: take the newest good one.
    scratch.loadSlotHeaders();
    if (const SaveGameSlot* newest = scratch.newestGoodSlot()) {
        if (repair) {
            writeLast(directory, newest->getName());
        }
        group->m_lastSave = game::SaveGame::create(newest->game->getDirectory());
        return group;
    }
    // Only damaged slots: the group is still listed, so that they can be seen and deleted.
    group->m_lastSave = game::SaveGame::create(scratch.m_slots.front().game->getDirectory());
    return group;
}

std::shared_ptr<game::SaveGame> SaveGameGroup::openNewest(const SaveOpener& open,
                                                          std::vector<SkippedSave>* skipped)
{
    struct Candidate {
        std::shared_ptr<game::SaveGame> save;
        std::int64_t time = 0;
        bool usable = false;
    };
    std::vector<Candidate> candidates;
    std::vector<std::shared_ptr<SaveGameGroup>> groups = listAll();
    // Of equal times, the group saved last comes first, and in each group its last slot.
    const std::string lastGroup = readLastGroupId();
    std::stable_partition(groups.begin(), groups.end(),
                          [&lastGroup](const std::shared_ptr<SaveGameGroup>& group) {
                              return group->getDirectory().getName() == lastGroup;
                          });
    for (const auto& group : groups) {
        group->createSlots();
        const std::string lastSlot = readLastSlot(group->getDirectory());
        std::vector<SaveGameSlot> slots = group->getSlots();
        std::stable_partition(slots.begin(), slots.end(),
                              [&lastSlot](const SaveGameSlot& slot) { return slot.getName() == lastSlot; });
        for (const SaveGameSlot& slot : slots) {
            Candidate candidate;
            candidate.save = slot.game;
            candidate.usable = slot.game->readHeader() && slot.game->checkEntries();
            candidate.time = slot.game->getSavedTime();
            candidates.push_back(std::move(candidate));
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.time > b.time; });
    for (const Candidate& candidate : candidates) {
        std::string reason;
        if (!candidate.usable) {
            reason = candidate.save->getInvalidReason();
        } else if (open(candidate.save, reason)) {
            return candidate.save;
        }
        candidate.save->unload();
        if (skipped) {
            skipped->push_back({candidate.save, reason.empty() ? std::string("does not open") : reason});
        }
    }
    return nullptr;
}

bool SaveGameGroup::readSave(const std::shared_ptr<game::SaveGame>& save, std::string& reason)
{
    if (save->loadData()) {
        return true;
    }
    reason = save->getInvalidReason();
    return false;
}

bool SaveGameGroup::recoverAll()
{
    bool clean = true;
    for (const qvutil::Directory& folder : getSaveGamesFolder().listDirectories()) {
        if (game::SaveGame::isUuidV4(folder.getName())) {
            clean = recover(folder) && clean;
        }
    }
    return clean;
}

bool SaveGameGroup::recover(const qvutil::Directory& directory, int* error)
{
    bool clean = true;
    if (error) {
        *error = 0;
    }
    // Each step's result; the first refusal's errno value is read before a later step changes it.
    auto step = [&clean, error](bool done) {
        if (!done && clean && error) {
            *error = errno;
        }
        clean = clean && done;
    };
    for (const std::string& slot : SaveGameSlot::getAllNames()) {
        // A file (or anything else but a folder) at a slot's name is no save and would take the
        // name from every save to come: it goes aside as damaged. At the name a rotation moves a
        // slot aside to, it is only in the way.
        step(directory.getSubDirectory(slot).makeWay());
        const qvutil::FilePath asideInTheWay = directory.getFile(slot + AsideSuffix);
        if (asideInTheWay.exists()) {
            step(asideInTheWay.remove());
        }
    }
    // A folder where the "last" file belongs would keep it from ever being written again: it goes
    // aside (or away, when empty).
    step(directory.getFile(LastFileName).makeWay());
    for (qvutil::Directory folder : directory.listDirectories()) {
        const std::string name = folder.getName();
        if (name == ScratchFolderName) {
            step(folder.remove());
            continue;
        }
        if (!endsWith(name, AsideSuffix)) {
            continue;
        }
        const std::string slot = name.substr(0, name.size() - std::string(AsideSuffix).size());
        if (!SaveGameSlot::isSlotName(slot)) {
            step(folder.remove());
            continue;
        }
        qvutil::Directory slotFolder = directory.getSubDirectory(slot);
        const std::string newest = slotName(SaveGameSlot::getPrefix(SaveGameSlot::Autosave), 0,
                                            SaveGameSlot::getCount(SaveGameSlot::Autosave));
        const std::string previous = slotName(SaveGameSlot::getPrefix(SaveGameSlot::Autosave), 1,
                                              SaveGameSlot::getCount(SaveGameSlot::Autosave));
        if (slot == previous && slotFolder.exists() && !directory.getSubDirectory(newest).exists()) {
            // An autosave stopped after the newest save moved down and before the new one
            // arrived: both move back.
            if (slotFolder.rename(newest)) {
                step(folder.rename(slot));
            } else {
                step(false);
            }
        } else if (!slotFolder.exists()) {
            step(folder.rename(slot));
        } else {
            step(folder.remove());
        }
    }
    // What writeLast (FilePath::replaceWith) left of a "last" it did not finish.
    const qvutil::FilePath lastScratch =
        directory.getFile(std::string(LastFileName) + qvutil::FilePath::ScratchSuffix);
    if (lastScratch.exists()) {
        step(lastScratch.remove());
    }
    // A file, a named pipe or a device where the scratch folder belongs would fail every save.
    const qvutil::FilePath scratchInTheWay = directory.getFile(ScratchFolderName);
    if (scratchInTheWay.exists()) {
        step(scratchInTheWay.remove());
    }
    return clean;
}

void SaveGameGroup::createSlots()
{
    m_slots.clear();
    for (int kind = 0; kind < SaveGameSlot::KindCount; ++kind) {
        for (int index = 0; index < SaveGameSlot::getCount(kind); ++index) {
            SaveGameSlot slot;
            slot.kind = kind;
            slot.index = index;
            const qvutil::Directory folder = m_directory.getSubDirectory(slot.getName());
            if (folder.exists()) {
                slot.game = game::SaveGame::create(folder);
                slot.game->checkEntries();
                m_slots.push_back(std::move(slot));
            }
        }
    }
}

void SaveGameGroup::loadSlotHeaders()
{
    for (SaveGameSlot& slot : m_slots) {
        if (slot.game && slot.game->getMapUuid().empty() && slot.game->readHeader()) {
            // A header that reads clears the flag; a missing file of the slot still stands.
            slot.game->checkEntries();
        }
    }
}

const SaveGameSlot* SaveGameGroup::newestGoodSlot() const
{
    const SaveGameSlot* newest = nullptr;
    for (const SaveGameSlot& slot : m_slots) {
        if (slot.game && !slot.game->isInvalid() &&
            (!newest || slot.game->getTime() > newest->game->getTime())) {
            newest = &slot;
        }
    }
    return newest;
}

void SaveGameGroup::updateLast()
{
    if (const SaveGameSlot* newest = newestGoodSlot()) {
        writeLast(m_directory, newest->getName());
    }
}

bool SaveGameGroup::remove(const std::shared_ptr<game::SaveGame>& save)
{
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->game != save) {
            continue;
        }
        if (!save->remove()) {
            return false;
        }
        VarnholtSaveGameSpaceWatcher::getInstance()->wake();
        m_slots.erase(it);
        updateLast();
        return true;
    }
    return false;
}

std::string SaveGameGroup::readLast(const qvutil::Directory& directory)
{
    const qvutil::FilePath file = directory.getFile(LastFileName);
    if (!file.exists()) {
        return std::string();
    }
    qvutil::InputStreamHandle in = file.openInputStream();
    qvutil::DataBuffer buffer = in.readAtMost(static_cast<int>(kLastFileLimit) + 1);
    std::string text;
    if (buffer.data && buffer.size > 0 && buffer.size <= static_cast<int>(kLastFileLimit)) {
        text.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.size));
    }
    qvutil::freeBuffer(buffer);
    return text;
}

std::string SaveGameGroup::readLastSlot(const qvutil::Directory& directory)
{
    std::string name = readLast(directory);
    return SaveGameSlot::isSlotName(name) ? name : std::string();
}

bool SaveGameGroup::writeLast(const qvutil::Directory& directory, const std::string& name)
{
    if (name.empty() || readLast(directory) == name) {
        return true;
    }
    if (!directory.getFile(LastFileName).replaceWith(name.data(), name.size())) {
        return false;
    }
    directory.sync();
    return true;
}

std::string SaveGameGroup::readLastGroupId()
{
    std::string id = readLast(getSaveGamesFolder());
    return game::SaveGame::isUuidV4(id) ? id : std::string();
}

bool rotateSlots(const qvutil::Directory& group, const std::vector<std::string>& names,
                 const std::string& scratchName, const SlotReads& reads)
{
    if (names.empty()) {
        return false;
    }
    // Each rename done so far, as (from, to), to be undone in reverse.
    std::vector<std::pair<std::string, std::string>> done;
    auto move = [&](const std::string& from, const std::string& to) {
        qvutil::Directory folder = group.getSubDirectory(from);
        if (!folder.rename(to)) {
            return false;
        }
        done.emplace_back(from, to);
        return true;
    };

    // Anything but a folder at a slot's name is no save: it goes aside as damaged, and the name
    // is free for the slots moving down.
    for (const std::string& name : names) {
        if (!group.getSubDirectory(name).makeWay()) {
            return false;
        }
    }
    std::size_t taken = 0;
    while (taken < names.size() && group.getSubDirectory(names[taken]).exists()) {
        ++taken;
    }
    bool ok = true;
    std::string aside;
    // The slots before this one move down by one name.
    std::size_t first = taken;
    if (taken == names.size()) {
        // Every name is taken and one slot must go: the oldest, unless a newer one is damaged,
        // which then goes in its place and leaves the good ones after it where they are.
        first = names.size() - 1;
        for (std::size_t i = first; i-- > 0;) {
            if (!(reads ? reads(names[i]) : slotReads(group.getSubDirectory(names[i])))) {
                first = i;
                break;
            }
        }
        aside = names[first] + SaveGameGroup::AsideSuffix;
        ok = move(names[first], aside);
    }
    for (std::size_t i = first; ok && i-- > 0;) {
        ok = move(names[i], names[i + 1]);
    }
    ok = ok && move(scratchName, names.front());
    if (!ok) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            group.getSubDirectory(it->second).rename(it->first);
        }
        return false;
    }
    group.sync();
    if (!aside.empty()) {
        // Left for the next open or save when it cannot go now: the slot it belonged to stands.
        group.getSubDirectory(aside).remove();
    }
    return true;
}

} // namespace varnholt
