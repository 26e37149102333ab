// The sound list: reads the bytes as the list's table and looks a few names up.
#include "audio/AudioList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const audio::AudioList list(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& entry : list.getEntries()) {
        list.findEntry(entry.second.path.getPath());
    }
    list.findEntry("sounds/a.b/c.d.ogg");
    list.getNamesWithPrefix("sounds/");
    return 0;
}
