// Writing and reading a large save tree: 10,000 small records under compressed containers, the
// shape of a big town's game-instance file. Measures the encode, the file write and the read.
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A scratch save root for the whole run, removed at exit.
struct ScratchSaveRoot {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal. On failure it returns null; the path then stays empty and the
    // save root is left as it was.
    ScratchSaveRoot()
    {
        char pattern[] = "/tmp/vh-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) {
            path = made;
            qvutil::setLocationRoot(qvutil::SaveData, path);
        }
    }
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    ~ScratchSaveRoot()
    {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
    // Empty if the directory could not be made; the file benchmarks test this before they write.
    std::string path;
};

// The root is made on the first call and destroyed at program exit. The encode and decode
// benchmarks work in memory and do not call this, so running them alone creates no directory.
ScratchSaveRoot& scratch()
{
    static ScratchSaveRoot root;
    return root;
}

// `count` records of a few numbers and a name, grouped 100 to a compressed container; with
// `compressRecords` every record is compressed on its own as well (many small compressed chunks).
std::shared_ptr<game::DataChunk> buildTree(int count, bool compressRecords = false)
{
    auto root = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                  game::DataChunk::FlagCompressed, 2, 1);
    std::shared_ptr<game::DataChunk> group;
    for (int i = 0; i < count; ++i) {
        // Opens a new group at 0, 100, 200 and so on, so 10,000 records give 100 groups. Index 0
        // also opens one, so group is set before the first record is added; a count of 0 returns a
        // root without children.
        if (i % 100 == 0) {
            group = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                      game::DataChunk::FlagCompressed, 10, 1);
            root->addChild(group);
        }
        auto record = std::make_shared<game::DataChunk>(
            game::DataChunk::KindData, compressRecords ? game::DataChunk::FlagCompressed : 0, 11, 3);
        // Record 75, for example, holds 75, 37.5, 11, 1 and "building_1". The names repeat after
        // 37 records, which gives the compression something to work on.
        record->write32(i);
        record->write32(static_cast<float>(i) * 0.5f);
        record->write16(static_cast<std::uint16_t>(i % 64));
        record->write8(static_cast<std::uint8_t>(i & 1));
        record->writeString("building_" + std::to_string(i % 37));
        group->addChild(record);
    }
    return root;
}

void BM_ChunkTreeEncode(benchmark::State& state)
{
    // The tree is built once, outside the timing, and the loop does not change it.
    auto tree = buildTree(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string encoded = tree->encode();
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ChunkTreeEncode)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChunkTreeDecode(benchmark::State& state)
{
    // Encoded once up front, so that the loop times the decode, together with freeing the tree at
    // the end of each pass.
    const std::string encoded = buildTree(static_cast<int>(state.range(0)))->encode();
    for (auto _ : state) {
        auto tree = game::DataChunk::decode(encoded.data(), encoded.size());
        if (!tree) {
            state.SkipWithError("the encoded tree did not decode");
            // The benchmark library expects the loop to be left after SkipWithError, and the null
            // tree must not be used.
            break;
        }
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_ChunkTreeDecode)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same tree with every record compressed on its own: 10,100 inflates per decode.
void BM_ChunkTreeDecodeCompressedRecords(benchmark::State& state)
{
    const std::string encoded = buildTree(static_cast<int>(state.range(0)), true)->encode();
    for (auto _ : state) {
        auto tree = game::DataChunk::decode(encoded.data(), encoded.size());
        if (!tree) {
            state.SkipWithError("the encoded tree did not decode");
            break;
        }
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_ChunkTreeDecodeCompressedRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChunkFileWrite(benchmark::State& state)
{
    // Without the scratch directory the write would go to whatever save root is set, so the run is
    // skipped.
    if (scratch().path.empty()) {
        state.SkipWithError("no scratch save root");
        return;
    }
    auto tree = buildTree(static_cast<int>(state.range(0)));
    const qvutil::FilePath path("savegames/bench/data", qvutil::SaveData);
    for (auto _ : state) {
        // Takes the tree itself, so the encoding is timed along with the file write. From the
        // second pass on, the path already exists.
        game::writeChunkFile(*tree, path);
    }
}
BENCHMARK(BM_ChunkFileWrite)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChunkFileRead(benchmark::State& state)
{
    if (scratch().path.empty()) {
        state.SkipWithError("no scratch save root");
        return;
    }
    const qvutil::FilePath path("savegames/bench/read", qvutil::SaveData);
    // Writes its own file before the timing starts, so this benchmark does not depend on
    // BM_ChunkFileWrite having run first.
    game::writeChunkFile(*buildTree(static_cast<int>(state.range(0))), path);
    for (auto _ : state) {
        auto tree = game::readChunkFile(path);
        if (!tree) {
            state.SkipWithError("the chunk file did not read");
            break;
        }
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_ChunkFileRead)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
