// Encoding cost of a placeholder sheet page, which bounds how long asset generation takes.
#include "tools/assetgen/AssetGen.h"

#include <benchmark/benchmark.h>

static void BM_EncodePng512(benchmark::State& state)
{
    assetgen::Raster raster(512, 512, assetgen::rgba(90, 150, 70));
    raster.fillCircle(256, 256, 200, assetgen::rgba(200, 170, 120));
    for (auto _ : state) {
        benchmark::DoNotOptimize(assetgen::encodePng(raster));
    }
}
BENCHMARK(BM_EncodePng512);
