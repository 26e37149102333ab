// Stored games: the three files of a save folder ("save", "map", "data") read strictly and loaded
// into a new product game along the loading scene's path (header, data, pre-load pass, full
// load). The input is the header file's length (uint32, little-endian) and bytes, the map file's
// length and bytes, then the data file.
#include "content/buildings/StaticBuildings.h"
#include "fuzz/support/FuzzScratch.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "tools/headless/town/HeadlessGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

bool takePart(const std::uint8_t*& data, std::size_t& size, std::string& part)
{
    if (size < 4) {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                               static_cast<std::size_t>(data[2]) << 16 |
                               static_cast<std::size_t>(data[3]) << 24;
    data += 4;
    size -= 4;
    if (length > size) {
        return false;
    }
    part.assign(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        vhfuzz::scratchRoot();
        // The economy's tables and the building list come from the built resource tree; the
        // save lies in the scratch folder.
        vhtown::useBuiltResources();
        varnholt::getStaticBuildings();
        // A few megabytes describe any save the loader accepts.
        game::detail::setInflateLimit(std::size_t(8) << 20);
        return true;
    }();
    (void)ready;

    std::string header;
    std::string map;
    if (!takePart(data, size, header) || !takePart(data, size, map)) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.data());
    vhfuzz::writeScratchFile("slot/save", bytes, header.size());
    vhfuzz::writeScratchFile("slot/map", reinterpret_cast<const std::uint8_t*>(map.data()), map.size());
    vhfuzz::writeScratchFile("slot/data", data, size);

    std::shared_ptr<game::SaveGame> save =
        game::SaveGame::create(qvutil::Directory("slot", qvutil::SaveData));
    if (!save->readHeader() || !save->loadData()) {
        return 0;
    }
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save);
    if (game) {
        game->loadMap(*save);
        game->destroySubsystems();
    }
    return 0;
}
