// The economy's tables and save chunks. The first byte picks the loader; for the chunks the second
// byte is the chunk's version and the rest its payload, read into one game set up once.
#include "game/eco/Economy.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/DynamicPriceChangeCalculator.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/ResourceList.h"
#include "platform/chunks/DataChunk.h"
#include "tools/headless/town/HeadlessGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Built on first use and never deleted, so one game serves the whole process and no destructor
// runs at exit. The resources are selected before the game is constructed.
vhtown::HeadlessGame& fuzzGame()
{
    static vhtown::HeadlessGame* game = [] {
        vhtown::useBuiltResources();
        auto* made = new vhtown::HeadlessGame();
        made->setupGame();
        return made;
    }();
    return *game;
}

// Expects the bytes after the kind byte. The bytes 2, 16, 17 give version 2 and a two-byte
// payload; one byte gives a version with an empty payload, and none gives version 0.
std::unique_ptr<game::DataChunk> payloadChunk(std::uint16_t tag, const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t version = size > 0 ? data[0] : 0;
    auto chunk = std::make_unique<game::DataChunk>(game::DataChunk::KindData, 0, tag, version);
    if (size > 1) {
        chunk->getPayload().write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    return chunk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vhtown::HeadlessGame& game = fuzzGame();
    // The remainder maps every byte value to a case: 10 picks case 2, the resource list.
    switch (kind % 8) {
    case 0:
        game::eco::PriceList::parse(text);
        break;
    case 1:
        game::PriceChangeTable::parse(text);
        break;
    case 2: {
        game::eco::ResourceList list;
        list.load(*payloadChunk(0, data, size));
        break;
    }
    case 3:
        // Cases 3 to 6 load into the shared game, so a result can depend on earlier inputs; the
        // other cases use only temporary objects.
        game.getGlobalStock()->load(*payloadChunk(game::eco::GlobalStock::ChunkTag, data, size));
        break;
    case 4:
        game.getEconomy()->load(*payloadChunk(game::eco::Economy::ChunkTag, data, size));
        break;
    case 5:
        game.getMerchant()->load(*payloadChunk(game::eco::Merchant::ChunkTag, data, size));
        break;
    case 6:
        game.getAutoTrade()->load(*payloadChunk(game::eco::AutoTrade::ChunkTag, data, size));
        break;
    case 7: {
        // Braces are needed: with parentheses this would declare a function instead of a
        // calculator.
        game::DynamicPriceChangeCalculator prices{game::PriceChangeTable()};
        prices.load(*payloadChunk(game::DynamicPriceChangeCalculator::ChunkTag, data, size));
        break;
    }
    }
    return 0;
}
