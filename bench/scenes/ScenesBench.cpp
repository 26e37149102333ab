// The loading scene's preload of twelve 2048 x 2048 atlases with their sheets: the worker reads and
// decodes each picture and copies it into the mapped pixel buffer, the main thread creates one
// texture a frame. Counters: the main thread's time of one upload (mean and longest, in ms) and
// the uploads per second of wall time over the whole preload; beside the mean, the main thread's
// processor time of one upload.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/view/GLView.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingScene.h"
#include "tests/support/GlTestContext.h"
#include "tools/assetgen/AssetGen.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Both the atlas writer and the preload list count to kAtlasCount, which keeps their file names in
// step. A change of kAtlasSize also needs the literal 2048s in the sheet text changed and the old
// files in the temporary directory deleted, because existing pictures are kept.
constexpr int kAtlasCount = 12;
constexpr int kAtlasSize = 2048;

// A view without a window: the GL context must already be current when it is used. The empty
// swapBuffers keeps any wait for the display out of the timings.
class BenchView : public cocos2d::GLView {
public:
    BenchView()
    {
        setFrameSize(256, 256);
        setDesignResolutionSize(256, 256, cocos2d::ResolutionPolicy::EXACT_FIT);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
};

class BenchLoadingScene : public LoadingScene {
public:
    // The scene comes back autoreleased, so a caller that needs it past the next pool drain must
    // retain it.
    static BenchLoadingScene* create()
    {
        auto* scene = new BenchLoadingScene();
        if (scene->init()) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    void fillPreloadList() override
    {
        for (int i = 0; i < kAtlasCount; ++i) {
            // The path has no extension and is relative to the resource root; the same base name
            // stands for the picture and its sheet.
            preloadList.push_back({"atlases/atlas_" + std::to_string(i), 1.0f});
        }
    }
};

// Twelve atlases of noisy colour ramps with a one-frame sheet each, written once per process.
const std::string& atlasRoot()
{
    // The static initialiser runs on the first call only. The files outlive the process, so a
    // later run finds them and skips the slow encoding.
    static const std::string root = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "vh_bench_scenes").string();
        std::filesystem::create_directories(dir + "/atlases");
        for (int i = 0; i < kAtlasCount; ++i) {
            const std::string base = dir + "/atlases/atlas_" + std::to_string(i);
            if (std::filesystem::exists(base + ".png")) {
                continue;
            }
            assetgen::Raster raster(kAtlasSize, kAtlasSize, 0);
            unsigned seed = 12345u + unsigned(i);
            for (int y = 0; y < kAtlasSize; ++y) {
                for (int x = 0; x < kAtlasSize; ++x) {
                    // Unsigned overflow wraps by definition, and the seed depends only on the
                    // atlas index, so the pixels are the same in every run.
                    seed = seed * 1103515245u + 12345u;
                    // The low bits of such a generator repeat quickly, so the noise, 0 to 31, is
                    // taken from bit 16 upwards.
                    const uint8_t noise = uint8_t((seed >> 16) & 0x1f);
                    // Red and green may wrap: at x = 2000 with noise 10, 250 + 10 = 260 is stored
                    // as 4. Alpha stays between 200 and 231.
                    raster.set(x, y,
                               assetgen::rgba(uint8_t(x / 8 + noise), uint8_t(y / 8 + noise), uint8_t(i * 20),
                                              uint8_t(200 + noise)));
                }
            }
            const std::vector<uint8_t> png = assetgen::encodePng(raster);
            std::ofstream(base + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            std::ofstream(base + ".xml")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"atlas_" << i
                << ".png\" width=\"2048\" height=\"2048\">\n    <sprite n=\"bench_atlas_" << i
                << ".png\" x=\"0\" y=\"0\" w=\"64\" h=\"64\"/>\n</TextureAtlas>\n";
        }
        return dir;
    }();
    return root;
}

// The calling thread's processor time in seconds (the GL driver's threads left out).
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_PreloadTwelveAtlases(benchmark::State& state)
{
    // Declared before the GL work so that it is destroyed last, after the director has been torn
    // down at the end of the function.
    vhtest::GlTestContext context(256, 256);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    const std::string root = atlasRoot();
    // Bindings remembered from an earlier context would mean nothing in this one.
    cocos2d::GL::invalidateStateCache();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    auto* view = new BenchView();
    director->setOpenGLView(view);
    view->release();
    qvutil::setLocationRoot(qvutil::Resources, root);
    qvutil::installEngineFileDelegate();

    double uploadSeconds = 0.0;
    double uploadCpuSeconds = 0.0;
    double longestUpload = 0.0;
    double wallSeconds = 0.0;
    long uploads = 0;
    for (auto _ : state) {
        BenchLoadingScene* scene = BenchLoadingScene::create();
        scene->retain();
        const auto start = std::chrono::steady_clock::now();
        scene->startPreloading();
        bool done = false;
        while (!done) {
            // A rise in the texture count is the sign that this frame made an upload; frames spent
            // waiting for the worker stay out of the mean and the maximum.
            const int before = int(director->getTextureCache()->getTextureCount());
            const auto frameStart = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuSeconds();
            done = scene->updatePreload();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
            if (int(director->getTextureCache()->getTextureCount()) > before) {
                uploadCpuSeconds += threadCpuSeconds() - cpuStart;
                uploadSeconds += seconds;
                longestUpload = std::max(longestUpload, seconds);
                ++uploads;
            }
            // The rest of a frame: the worker decodes meanwhile.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Waits for the queued GL work, so the wall time covers it; the single upload times do
        // not.
        glFinish();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // The scene and the sprite frames go first because they can hold textures, and only
        // unreferenced ones are removed after them. The next iteration then has to upload again.
        scene->release();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->getTextureCache()->removeUnusedTextures();
        drainPool();
        state.ResumeTiming();
    }
    // With no uploads the means are reported as 0 instead of dividing by zero. For example, 36
    // uploads taking 0.072 s give 2 ms.
    state.counters["upload_ms_mean"] = uploads ? uploadSeconds / double(uploads) * 1000.0 : 0.0;
    state.counters["upload_cpu_ms_mean"] = uploads ? uploadCpuSeconds / double(uploads) * 1000.0 : 0.0;
    state.counters["upload_ms_max"] = longestUpload * 1000.0;
    state.counters["uploads_per_s"] = wallSeconds > 0.0 ? double(uploads) / wallSeconds : 0.0;
    drainPool();
    cocos2d::Director::destroyInstance();
    drainPool();
}

} // namespace

// The fixed count of three passes gives up to 3 x 12 = 36 upload samples.
BENCHMARK(BM_PreloadTwelveAtlases)->Unit(benchmark::kMillisecond)->Iterations(3);
