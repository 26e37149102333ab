// The quest database as a game reads it: with the game's type list (the building classes of
// "buildings/default.list" and the global buildings package), which the objectives and rewards
// that name building classes look up, and with its includes. The bytes up to the first NUL are
// the database; the rest becomes "data/quests/shared.xml", the file the shipped databases
// include.
#include "content/buildings/StaticBuildings.h"
#include "fuzz/support/FuzzScratch.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/world/TypesList.h"
#include "tools/headless/town/HeadlessGame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Loaded from the built resource tree once; the includes are then read from the scratch folder.
game::TypesList* gameTypes()
{
    static game::TypesList* types = [] {
        vhtown::useBuiltResources();
        varnholt::getStaticBuildings();
        auto* list = new game::TypesList();
        list->load("buildings/default.list");
        list->addPackage("global/buildings", varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        list->getBuildingClasses();
        vhfuzz::scratchRoot();
        return list;
    }();
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::TypesList* types = gameTypes();
    const std::uint8_t* end = data + size;
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::uint8_t* included = split ? split + 1 : end;
    if (!vhfuzz::writeScratchFile("data/quests/shared.xml", included,
                                  static_cast<std::size_t>(end - included))) {
        return 0;
    }
    game::QuestDatabase database;
    game::QuestDB_XmlParser::parseData(reinterpret_cast<const char*>(data),
                                       static_cast<std::size_t>((split ? split : end) - data), types,
                                       database);
    return 0;
}
