// The offline store's statistics file: the bytes become "offline_store_stats.txt" in the save root,
// the client starts, the statistics are requested (which reads the file) and the statistics and
// achievements named in the bytes are read back, then the client shuts down.
#include "fuzz/support/FuzzScratch.h"
#include "platform/store/StoreClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!vhfuzz::writeScratchFile(storeapi::offline::kStatsFileName, data, size)) {
        return 0;
    }
    SteamAPI_Init();
    storeapi::UserStats* stats = SteamUserStats();
    if (stats && stats->RequestCurrentStats()) {
        // The name field of every line: what the file claims to hold.
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::size_t first = text.find('\t', start);
            if (first < end) {
                const std::size_t second = text.find('\t', first + 1);
                const std::string name = text.substr(first + 1, (second < end ? second : end) - first - 1);
                std::int32_t value = 0;
                bool achieved = false;
                stats->GetStat(name.c_str(), &value);
                stats->GetAchievement(name.c_str(), &achieved);
            }
            start = end + 1;
        }
    }
    SteamAPI_RunCallbacks();
    SteamAPI_Shutdown();
    return 0;
}
