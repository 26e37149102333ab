// Path normalisation and checking, run for every FilePath and Directory the game builds (every
// texture, sound, table and save file name goes through it).
#include "platform/files/FilePath.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Built on the first call and kept until exit, so the returned reference stays valid. Plain paths
// are mixed with doubled separators, backslashes, a leading and a trailing slash, a parent step
// and a drive prefix, so the result is an average over these forms.
const std::vector<std::string>& samplePaths()
{
    static const std::vector<std::string> paths = {
        "images/hud/cursor.png",
        "/savegames/slot_3/data",
        "images\\\\buildings//farm/farm_level2_winter.png",
        "l10n/en.strings",
        "sounds//ambience\\\\forest_loop.ogg/",
        "savegames/../profile",
        "c:/windows/system32",
        "fonts/NotoSerif.fnt",
    };
    return paths;
}

void BM_NormalizePath(benchmark::State& state)
{
    const auto& paths = samplePaths();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            benchmark::DoNotOptimize(qvutil::normalizePath(path));
        }
    }
    // Counts paths and not passes: with eight samples, 1,000 passes are 8,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(paths.size()));
}
BENCHMARK(BM_NormalizePath);

void BM_FilePathConstruct(benchmark::State& state)
{
    const auto& paths = samplePaths();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            qvutil::FilePath file(path, qvutil::Resources);
            // Reading the result keeps the compiler from dropping the construction.
            benchmark::DoNotOptimize(file.isValid());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(paths.size()));
}
BENCHMARK(BM_FilePathConstruct);

void BM_DirectoryGetFile(benchmark::State& state)
{
    // Built outside the loop, so that what is timed is deriving the file's path from an existing
    // folder.
    const qvutil::Directory folder("savegames/slot_3", qvutil::SaveData);
    for (auto _ : state) {
        benchmark::DoNotOptimize(folder.getFile("data").getPath());
    }
}
BENCHMARK(BM_DirectoryGetFile);

} // namespace
