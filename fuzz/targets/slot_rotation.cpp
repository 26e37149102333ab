// A save group's folder as an earlier run, a crash or the player may have left it, then what a save
// does with it: `recover`, a new save in the scratch folder "tmp" and the rotation of the autosave
// slots or of one manual slot. The first input byte picks the slots and whether the rotation runs;
// then each pair of bytes plants one thing at one name: a name (a slot, the name a rotation moves a
// slot aside to, "tmp", "last", "last.tmp" or a damaged name) and what stands there (a good save, a
// save without its data, one with a damaged header, an empty folder, a five-byte file, a named
// pipe, a dangling link, a link to a good save). Nothing may wait on a pipe, and no good save may be
// lost but the one a rotation pushes out: a broken rule stops the run.
#include "fuzz/support/FuzzScratch.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "platform/chunks/DataChunk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kGroup = vhfuzz::SaveGroupFolder;

std::vector<std::string> plantedNames()
{
    std::vector<std::string> names = varnholt::SaveGameSlot::getAllNames();
    for (const std::string& slot : varnholt::SaveGameSlot::getAllNames()) {
        names.push_back(slot + varnholt::SaveGameGroup::AsideSuffix);
    }
    for (const char* name : {"tmp", "last", "last.tmp", "autosave00.damaged", "save01.damaged"}) {
        names.emplace_back(name);
    }
    return names;
}

void writeSave(const qvutil::Directory& folder, const std::string& data, bool withData, bool goodHeader)
{
    if (goodHeader) {
        game::SaveGame::createHeaderChunk("town", 100, fs::path(kGroup).filename().string(), {})
            ->writeFile(folder.getFile("save"));
    } else {
        folder.create();
        std::ofstream(folder.getFile("save").getNativePath(), std::ios::binary) << "QVSV damaged";
    }
    game::DataChunk(game::DataChunk::KindData, 0, 1, 0).writeFile(folder.getFile("map"));
    if (withData) {
        game::DataChunk chunk(game::DataChunk::KindData, 0, 100, 0);
        chunk.writeString(data);
        chunk.writeFile(folder.getFile("data"));
    }
}

std::string readFile(const fs::path& path)
{
    return vhfuzz::readRegularFile(path.string());
}

// The good saves at the slot names, by the bytes of their data.
std::map<std::string, std::string> goodSaves(const qvutil::Directory& group)
{
    std::map<std::string, std::string> saves;
    for (const std::string& slot : varnholt::SaveGameSlot::getAllNames()) {
        const qvutil::Directory folder = group.getSubDirectory(slot);
        auto save = game::SaveGame::create(folder);
        if (folder.exists() && save->readHeader() && save->loadData()) {
            saves[slot] = readFile(folder.getFile("data").getNativePath());
        }
    }
    return saves;
}

bool holdsSave(const std::map<std::string, std::string>& saves, const std::string& data)
{
    for (const auto& entry : saves) {
        if (entry.second == data) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const fs::path root = vhfuzz::scratchRoot();
    std::error_code ignored;
    fs::remove_all(root / "savegames", ignored);
    fs::remove_all(root / "outside", ignored);
    const qvutil::Directory group(kGroup, qvutil::SaveData);
    group.create();
    writeSave(qvutil::Directory("outside", qvutil::SaveData), "linked", true, true);

    static const std::vector<std::string> names = plantedNames();
    std::map<std::string, std::string> files;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const std::string name = names[data[i] % names.size()];
        const fs::path path = root / kGroup / name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            continue;
        }
        const qvutil::Directory folder = group.getSubDirectory(name);
        switch (data[i + 1] % 8) {
        case 0:
            writeSave(folder, "good " + name, true, true);
            break;
        case 1:
            writeSave(folder, "no data", false, true);
            break;
        case 2:
            writeSave(folder, "bad header", true, false);
            break;
        case 3:
            folder.create();
            break;
        case 4:
            files[name] = name.substr(0, 5);
            vhfuzz::writeScratchFile(std::string(kGroup) + "/" + name,
                                     reinterpret_cast<const std::uint8_t*>(files[name].data()),
                                     files[name].size());
            break;
        case 5:
            ::mkfifo(path.c_str(), 0644);
            break;
        case 6:
            fs::create_symlink(root / "nowhere", path, ignored);
            break;
        default:
            fs::create_directory_symlink(root / "outside", path, ignored);
            break;
        }
    }

    // The good saves at the slot names stay through the clean-up (an interrupted autosave's two move
    // back), and a file at a slot's name that went keeps its bytes under the damaged name.
    const std::map<std::string, std::string> before = goodSaves(group);
    varnholt::SaveGameGroup::recover(group);
    const std::map<std::string, std::string> recovered = goodSaves(group);
    for (const auto& entry : before) {
        vhfuzz::require(holdsSave(recovered, entry.second));
    }
    for (const auto& entry : files) {
        if (varnholt::SaveGameSlot::isSlotName(entry.first) && !fs::exists(root / kGroup / entry.first)) {
            vhfuzz::require(readFile(root / kGroup / (entry.first + ".damaged")) == entry.second);
        }
    }
    if ((data[0] & 8) == 0) {
        return 0;
    }

    std::vector<std::string> slots = {"autosave00", "autosave01"};
    if ((data[0] & 1) != 0) {
        slots = {varnholt::slotName("save", (data[0] >> 1) & 3, 4)};
    }
    const qvutil::Directory scratch = group.getSubDirectory(varnholt::SaveGameGroup::ScratchFolderName);
    scratch.remove();
    writeSave(scratch, "new save", true, true);
    const bool rotated = varnholt::rotateSlots(group, slots);
    const std::map<std::string, std::string> after = goodSaves(group);
    if (rotated) {
        vhfuzz::require(after.count(slots.front()) == 1 &&
                        after.at(slots.front()).find("new save") != std::string::npos);
        vhfuzz::require(!scratch.exists());
    }
    // Of the saves of the rotated slots one at most is pushed out, and only by a new save; every
    // other good save stays where it was.
    int lost = 0;
    for (const auto& entry : recovered) {
        const bool rotatedSlot = std::find(slots.begin(), slots.end(), entry.first) != slots.end();
        if (!rotatedSlot || !rotated) {
            vhfuzz::require(after.count(entry.first) == 1 && after.at(entry.first) == entry.second);
        } else if (!holdsSave(after, entry.second)) {
            ++lost;
        }
    }
    vhfuzz::require(lost <= 1);
    return 0;
}
