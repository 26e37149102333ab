// The libFuzzer entry of the quest database reader: any bytes, read as a quest database with the
// test kinds registered. A fuzzing build links this file with -fsanitize=fuzzer; the test suite
// calls it with hostile documents.
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::QuestDatabase database;
    game::QuestDB_XmlParser::parseData(reinterpret_cast<const char*>(data), size, nullptr, database);
    return 0;
}
