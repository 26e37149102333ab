// The map view's frame on the generated 128 x 128 test town with its 1,000 townsfolk, at zoom 0.25
// in a hidden 1280 x 720 window: the tile map layer with its super tiles, tile batches and objects
// layer, drawn as the map scene will draw it.
//   BM_MapFrame          one frame: the game's update, the layer's update, the visit and the
//                        render (the GL commands issued and flushed, not waited for); counters: draw calls
//                        of the frame, ground and street draw calls per visible super tile.
//   BM_MapViewFrame      the view's part of it (no game update), waiting for the GL to finish.
//   BM_MapFrameFinished  the whole frame, waiting for the GL to finish (llvmpipe rasterises on the
//                        CPU, in threads of its own).
//   BM_StreetRebuild     refilling the street batches after one street tile changed.
//   BM_CreateTileLayout  the ground layout of the town.
//   BM_CameraScroll      ten seconds of scrolling at 60 frames per second, swapping buffers;
//                        counters: the share of frames within 16.7 ms and the slowest frame.
//   BM_ObjectAt          picking the building under a pointer, at 64 points over the view.
//   BM_ObjectsInBrush    the buildings an erase brush of radius 120 touches in the view's middle.
//   BM_ShowCoverage      the coverage overlay of every guard tower (twenty placed in the town).
//   BM_MapViewFrameOutlined  BM_MapViewFrame with the headquarters outlined; counters: the
//                        outline's cost against frames without it (taking turns), in wall and in
//                        processor time (all threads), which is to stay a small fraction of the
//                        plain frame's: the outline draws only the headquarters' part of the
//                        window, at its pixels (outline_box_px), into a texture that holds it
//                        (outline_texture_px).
//   BM_MarkerTileChange  the building marker of a 4 x 4 class with an influence range of 10
//                        moved to another tile: its test, overlay colours and overlay quads.
//   BM_StreetSearch      the street marker's search on a tile change, at its limit of 1,500 steps
//                        (a target walled off from the start).
//   BM_EraseSelected     the erase mode removing 2,000 marked street tiles under the map mutex.

//   BM_OpenBuildingView  the building view over 100 buildings of one kind, from its push to its
//                        first drawn frame (with the map under it).
//   BM_OpenTicketView    the ticket view of one ticket with 50 affected buildings, the same way.
//   BM_OpenQuickMenu     the quick menu of the headquarters, the same way.
//   BM_GamepadUpdate     the gamepad handler's frame with both sticks deflected, at an even frame
//                        time and at long, uneven ones; counter: the allocations it made (none
//                        are allowed; every repetition starts from the same view).
//   BM_RightStickScrollFrame  the view's frame while the right stick scrolls the camera, at the
//                        same frame times; counters: its allocations per frame, and those of a
//                        frame with the camera still (none are allowed for either).
// Counters also give the process's resident memory with the town shown.
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapEraseMode.h"
#include "scenes/mapscene/modes/PlacementMarkerBuilding.h"
#include "scenes/mapscene/modes/PlacementMarkerStreet.h"

#include "framework/controller/VHControllerManager.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "scenes/mapscene/modes/BuildingViewMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/QuickMenuMode.h"
#include "scenes/mapscene/modes/TicketAffectedViewMode.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "scenes/mapscene/render/SuperTile.h"
#include "scenes/mapscene/render/WeatherLayer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/framework/UiStack.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileMapLayer;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

class BenchView : public cocos2d::GLView {
public:
    BenchView()
    {
        setFrameSize(kWidth, kHeight);
        setDesignResolutionSize(kWidth, kHeight, cocos2d::ResolutionPolicy::EXACT_FIT);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
};

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// The window, the engine, the town and the layer, made once for all benchmarks.
struct MapView {
    MapView()
    {
        if (!context.ok()) {
            return;
        }
        cocos2d::GL::invalidateStateCache();
        auto* view = new BenchView();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        qvutil::initPlatformDirectories();
        vhtown::useBuiltResources();
        qvutil::installEngineFileDelegate();
        game::drawables::installDrawableHooks();
        varnholt::installBuildingDrawables();
        varnholt::installTownsfolkPresentation();
        game::scenes::mapscene::installTileFrameListLoader();
        rssEngine = residentMiB();
        varnholt::getStaticBuildings();
        game = std::make_unique<vhtown::HeadlessGame>();
        game->setThemeById("summer");
        loadSheets(*game->getTheme());
        rssSheets = residentMiB();
        vhtown::TownOptions options;
        options.production = true;
        options.units = 1000;
        const vhtown::TownSummary town = vhtown::generateTown(*game, options);
        units = town.units;
        game->setSeasonById("summer");
        game->start(true);
        varnholt::loadThemeTileFrames(game.get());
        rssTown = residentMiB();
        root = cocos2d::Node::create();
        root->retain();
        layer =
            TileMapLayer::create(nullptr, game->getMap(),
                                 TileFrameList::getInstance().createTileLayout(*game->getMap(), false, 1));
        root->addChild(layer);
        root->onEnter();
        layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
        layer->setZoom(0.25f);
        firstCamera = layer->getPosition();
        rssLayer = residentMiB();
        frame(true, false);
        rssFirstFrame = residentMiB();
    }

    static void loadSheets(const game::Theme& theme)
    {
        const std::string resources = qvutil::getLocationRoot(qvutil::Resources);
        const std::filesystem::path images = std::filesystem::path(resources) / "images";
        for (const auto& file : std::filesystem::recursive_directory_iterator(images)) {
            std::filesystem::path png = file.path();
            png.replace_extension(".png");
            if (file.path().extension() != ".xml" || !std::filesystem::exists(png)) {
                continue;
            }
            std::filesystem::path base = std::filesystem::relative(file.path(), resources);
            base.replace_extension();
            if (base.generic_string().find("images/tilesets/") == 0) {
                continue;
            }
            qvutil::SpriteSheetRequest request(qvutil::FilePath(base.generic_string(), qvutil::Resources),
                                               nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
        for (const std::string& sheet : theme.tilesets) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            request.scale = 4.0f;
            qvutil::loadSpriteSheet(request);
        }
    }

    bool ok() const { return layer != nullptr; }

    // One frame; the number of draw calls it issued.
    long frame(bool finish, bool swap, bool gameUpdate = true, float dt = kFrame)
    {
        if (gameUpdate) {
            game->update(dt, dt);
            game->realtimeUpdate(dt);
        }
        layer->update(dt);
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clearDrawStats();
        renderer->clear();
        root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        // A swap submits the frame; without one the queued GL work would pile up.
        if (finish) {
            glFinish();
        } else {
            glFlush();
        }
        if (swap) {
            glfwSwapBuffers(context.window());
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        return static_cast<long>(renderer->getDrawnBatches());
    }

    // The draw calls of the ground and streets alone.
    long groundDrawCalls()
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        std::vector<cocos2d::Node*> hidden;
        for (cocos2d::Node* child : layer->getChildren()) {
            if (!dynamic_cast<game::scenes::mapscene::SuperTile*>(child) && child->isVisible()) {
                child->setVisible(false);
                hidden.push_back(child);
            }
        }
        renderer->clearDrawStats();
        renderer->clear();
        root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        const long calls = static_cast<long>(renderer->getDrawnBatches());
        for (cocos2d::Node* child : hidden) {
            child->setVisible(true);
        }
        return calls;
    }

    vhtest::GlTestContext context{kWidth, kHeight};
    std::unique_ptr<vhtown::HeadlessGame> game;
    cocos2d::Node* root = nullptr;
    TileMapLayer* layer = nullptr;
    // Where the camera stood when the town was first shown.
    cocos2d::Vec2 firstCamera;
    int units = 0;
    // Resident memory after the window and engine, after the sheets, after the town.
    double rssEngine = 0.0;
    double rssSheets = 0.0;
    double rssTown = 0.0;
    double rssLayer = 0.0;
    double rssFirstFrame = 0.0;
};

MapView& mapView()
{
    static MapView* view = new MapView();
    return *view;
}

void frames(benchmark::State& state, bool finish, bool gameUpdate = true)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    long calls = 0;
    for (auto _ : state) {
        calls = view.frame(finish, false, gameUpdate);
    }
    const int visible = view.layer->countVisibleSuperTiles();
    state.counters["draw_calls"] = static_cast<double>(calls);
    state.counters["visible_super_tiles"] = visible;
    state.counters["ground_calls_per_super_tile"] =
        visible > 0 ? static_cast<double>(view.groundDrawCalls()) / visible : 0.0;
    state.counters["units"] = view.units;
    state.counters["objects"] = static_cast<double>(view.layer->getObjectsLayer()->getEntries().size());
    state.counters["zoom"] = view.layer->getZoom();
    state.counters["rss_mib"] = residentMiB();
    state.counters["rss_engine_mib"] = view.rssEngine;
    state.counters["rss_sheets_mib"] = view.rssSheets;
    state.counters["rss_town_mib"] = view.rssTown;
    state.counters["rss_layer_mib"] = view.rssLayer;
    state.counters["rss_first_frame_mib"] = view.rssFirstFrame;
}

void BM_MapFrame(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// The view's part alone: the layer's update, the visit and the render, without the game's update.
void BM_MapViewFrame(benchmark::State& state)
{
    frames(state, true, false);
}
BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_MapFrameFinished(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_MapFrameFinished)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_StreetRebuild(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    game::map::TileMap& map = *view.game->getMap();
    game::map::Tile* changed = *map.getStreetTiles().begin();
    for (auto _ : state) {
        view.layer->onTileChanged(changed);
        view.layer->rebuildStreets();
    }
    state.counters["street_tiles"] = static_cast<double>(map.getStreetTiles().size());
}
BENCHMARK(BM_StreetRebuild)->Unit(benchmark::kMillisecond);

void BM_CreateTileLayout(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = TileFrameList::getInstance().createTileLayout(*view.game->getMap(), false, 3).size();
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CreateTileLayout)->Unit(benchmark::kMillisecond);

void BM_CameraScroll(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    glfwSwapInterval(0);
    double within = 0.0;
    double slowest = 0.0;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < 600; ++i) {
            const auto start = Clock::now();
            // Back and forth over the town, as a held camera key scrolls.
            view.layer->scrollWithKey((i / 150) % 2 == 0 ? 2 : 3);
            view.layer->moveCameraBy(cocos2d::Vec2((i / 150) % 2 == 0 ? 6.0f : -6.0f, 0.0f));
            view.frame(true, true);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        within = static_cast<double>(
                     std::count_if(times.begin(), times.end(), [](double t) { return t <= 16.7; })) /
                 static_cast<double>(times.size());
        slowest = *std::max_element(times.begin(), times.end());
    }
    state.counters["frames_within_16_7ms"] = within;
    state.counters["slowest_ms"] = slowest;
    state.counters["rss_mib"] = residentMiB();
}
BENCHMARK(BM_CameraScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

// The buildings of the town, once: the headquarters and twenty guard towers placed on free ground.
struct PickTargets {
    game::map::Building* headquarters = nullptr;
    std::vector<game::map::Building*> towers;
};

PickTargets& pickTargets(MapView& view)
{
    static PickTargets* targets = nullptr;
    if (targets) {
        return *targets;
    }
    targets = new PickTargets();
    game::map::TileMap& map = *view.game->getMap();
    for (game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getBaseId() == "building_hq") {
            targets->headquarters = building;
        }
    }
    game::map::BuildingClass* tower = view.game->getTypes()->findBuildingClass("building_watchtower");
    for (int y = 10; tower && y < map.getHeight() - 10 && targets->towers.size() < 20; y += 3) {
        for (int x = 10; x < map.getWidth() - 10 && targets->towers.size() < 20; x += 3) {
            game::map::Building* building = tower->createBuilding(view.game.get());
            if (map.placeBuilding(x, y, building)) {
                targets->towers.push_back(building);
            } else {
                delete building;
            }
        }
    }
    return *targets;
}

void BM_ObjectAt(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    std::vector<cocos2d::Vec2> points;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            points.emplace_back(kWidth * (i + 0.5f) / 8.0f, kHeight * (j + 0.5f) / 8.0f);
        }
    }
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const cocos2d::Vec2& point : points) {
            found += view.layer->objectAt(point, TileMapLayer::PickTaxCoin) ? 1 : 0;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
    state.counters["us_per_pick"] =
        benchmark::Counter(static_cast<double>(points.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits_of_64"] = found;
}
BENCHMARK(BM_ObjectAt)->Unit(benchmark::kMicrosecond);

void BM_ObjectsInBrush(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = view.layer->objectsInBrush(view.layer->getViewCentre(), 120.0f, 72.0f).size();
    }
    state.counters["buildings"] = static_cast<double>(found);
}
BENCHMARK(BM_ObjectsInBrush)->Unit(benchmark::kMillisecond);

void BM_ShowCoverage(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    const PickTargets& targets = pickTargets(view);
    for (auto _ : state) {
        view.layer->clearCoverage();
        view.layer->showCoverage(targets.towers, nullptr);
    }
    state.counters["towers"] = static_cast<double>(targets.towers.size());
    state.counters["quads"] = static_cast<double>(view.layer->getOverlayQuads().size());
    view.layer->clearCoverage();
}
BENCHMARK(BM_ShowCoverage)->Unit(benchmark::kMillisecond);

void BM_MapViewFrameOutlined(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    const PickTargets& targets = pickTargets(view);
    if (targets.headquarters) {
        view.layer->centerOnMapObject(view.layer->getZoom(), targets.headquarters, false);
        for (int i = 0; i < 80; ++i) {
            cocos2d::Director::getInstance()->getScheduler()->update(0.02f);
        }
    }
    // Wall time, and the processor time of the whole process (the GL driver's rasterising threads
    // included), which on a loaded machine tells the frame's own work from the waits for a processor.
    auto processCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    // Plain and outlined frames take turns, ten at a time, so that a load that comes and goes
    // falls on both alike.
    double plain = 0.0;
    double outlined = 0.0;
    double plainCpu = 0.0;
    double outlinedCpu = 0.0;
    constexpr int turns = 6;
    constexpr int framesPerTurn = 10;
    auto timeFrames = [&](game::map::MapObject* outline, double& wallMs, double& cpuMs) {
        view.layer->setOutlinedObject(outline);
        view.frame(true, false, false);
        const auto start = Clock::now();
        const double cpuStart = processCpuMs();
        for (int i = 0; i < framesPerTurn; ++i) {
            view.frame(true, false, false);
        }
        cpuMs += (processCpuMs() - cpuStart) / (turns * framesPerTurn);
        wallMs +=
            std::chrono::duration<double, std::milli>(Clock::now() - start).count() / (turns * framesPerTurn);
    };
    for (int turn = 0; turn < turns; ++turn) {
        timeFrames(nullptr, plain, plainCpu);
        timeFrames(targets.headquarters, outlined, outlinedCpu);
    }
    for (auto _ : state) {
        view.frame(true, false, false);
    }
    view.layer->setOutlinedObject(nullptr);
    state.counters["plain_frame_ms"] = plain;
    state.counters["outlined_frame_ms"] = outlined;
    state.counters["outline_cost_ms"] = outlined - plain;
    state.counters["plain_frame_cpu_ms"] = plainCpu;
    state.counters["outlined_frame_cpu_ms"] = outlinedCpu;
    state.counters["outline_cost_cpu_ms"] = outlinedCpu - plainCpu;
    state.counters["outline_cost_share_of_cpu"] = plainCpu > 0.0 ? (outlinedCpu - plainCpu) / plainCpu : 0.0;
    if (auto* renderer = view.layer->getSelectionRenderer()) {
        state.counters["outline_texture_px"] = renderer->getTextureWidth() * renderer->getTextureHeight();
        state.counters["outline_box_px"] = renderer->getPixelBox().width * renderer->getPixelBox().height;
    }
}
BENCHMARK(BM_MapViewFrameOutlined)->Unit(benchmark::kMillisecond)->Iterations(60);

// The weather layer's frame with heavy rain and heavy cloud shadows (their counts reached).
void BM_WeatherFrame(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    game::scenes::mapscene::WeatherLayer* weather = view.layer->getWeatherLayer();
    weather->findEffect("rain")->setIntensity("heavy");
    weather->findEffect("cloudyness")->setIntensity("heavy");
    // The strongest level of both: the most particles.
    for (const char* name : {"rain", "cloudyness"}) {
        game::scenes::mapscene::WeatherEffect* effect = weather->findEffect(name);
        effect->level = effect->targetLevel = 1.0f;
        effect->driftTimer = 1e9f;
    }
    for (int i = 0; i < 1200; ++i) {
        weather->update(kFrame);
    }
    for (auto _ : state) {
        weather->update(kFrame);
    }
    state.counters["rain_drops"] = static_cast<double>(weather->findEffect("rain")->particles.size());
    state.counters["cloud_shadows"] =
        static_cast<double>(weather->findEffect("cloudyness")->particles.size());
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The game audio at the smallest zoom: the environment mix of every frame over the tiles in view
// (the shipped environment list), and the chatter pass over the town's 1,000 townsfolk.
audio::AudioController& audioAtSmallestZoom(MapView& view)
{
    qvutil::AudioEngine::getInstance()->init();
    qvutil::createGameSoundPools();
    audio::AudioController& sound = audio::AudioController::getInstance();
    sound.setTileMapLayer(view.layer);
    sound.setTileMap(view.game->getMap());
    sound.setAmbienceKey("summer");
    if (!sound.isEnvironmentLoaded()) {
        sound.loadEnvironmentList();
    }
    view.layer->setZoom(view.layer->getZoomLimits().minZoom);
    sound.setZoom(view.layer->getZoom());
    view.layer->update(kFrame);
    return sound;
}

void BM_EnvironmentMix(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    audio::AudioController& sound = audioAtSmallestZoom(view);
    for (auto _ : state) {
        sound.updateEnvironment(kFrame);
    }
    const audio::VisibleTiles tiles = sound.visibleTiles();
    state.counters["zoom"] = view.layer->getZoom();
    state.counters["view_sums"] = tiles.maxSum - tiles.minSum + 1;
}
BENCHMARK(BM_EnvironmentMix)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_ChatterPass(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    audio::AudioController& sound = audioAtSmallestZoom(view);
    for (auto _ : state) {
        sound.updateChatter();
    }
    state.counters["units"] = static_cast<double>(view.game->getMap()->getUnits().size());
    state.counters["sounds_at_places"] = static_cast<double>(sound.getPositionalSounds().size());
}
BENCHMARK(BM_ChatterPass)->Unit(benchmark::kMicrosecond)->Iterations(100);

// A plain 4 x 4 class with an influence range of 10.
class BenchHall : public game::map::BuildingClass {
public:
    BenchHall() : BuildingClass("bench_hall", 4, 4, 0) { setInfluenceRange(10); }
};

// Free spots of the town for a footprint, in rows from the north-west.
std::vector<game::scenes::mapscene::TileCoord> freeSpots(game::map::TileMap& map, int size, std::size_t count,
                                                         int gap = 1)
{
    std::vector<game::scenes::mapscene::TileCoord> spots;
    for (int y = 20; y < map.getHeight() - 20 && spots.size() < count; y += size + gap) {
        for (int x = 20; x < map.getWidth() - 20 && spots.size() < count; x += size + gap) {
            bool free = true;
            for (int j = 0; j < size && free; ++j) {
                for (int i = 0; i < size && free; ++i) {
                    const game::map::Tile* tile = map.getTile(x + i, y + j);
                    free = tile && !tile->building && !tile->street && tile->isBuildable() &&
                           map.isInPlayArea(x + i, y + j);
                }
            }
            if (free) {
                spots.push_back({x + size - 1, y + size - 1});
            }
        }
    }
    return spots;
}

void BM_MarkerTileChange(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    static BenchHall hall;
    auto* marker = game::scenes::mapscene::PlacementMarkerBuilding::create(view.layer, &hall, "bench_hall");
    // The towers stand first wherever this benchmark runs (they take ground in the rows a coarse
    // search would look at), so that it finds the same two spots alone as in the full program: the
    // first free 4 x 4 footprint, and the next one that does not overlap it.
    pickTargets(view);
    std::vector<game::scenes::mapscene::TileCoord> spots;
    for (const game::scenes::mapscene::TileCoord& spot : freeSpots(*view.game->getMap(), 4, 100000, -3)) {
        if (spots.empty() || std::abs(spot.x - spots[0].x) >= 4 || std::abs(spot.y - spots[0].y) >= 4) {
            spots.push_back(spot);
        }
        if (spots.size() == 2) {
            break;
        }
    }
    if (!marker || spots.size() < 2) {
        state.SkipWithError(!marker ? "no marker" : "no free spots");
        return;
    }
    marker->retain();
    std::size_t i = 0;
    bool placeable = false;
    for (auto _ : state) {
        const game::scenes::mapscene::TileCoord t = spots[i++ % 2];
        const cocos2d::Vec2 p = view.layer->getTilePosition(t.x, t.y) + cocos2d::Vec2(0.0f, 4.0f);
        marker->moveTo(p.x, p.y, false);
        marker->rebuildQuads();
        placeable = marker->isMarkerPlaceable();
    }
    state.counters["overlay_tiles"] = static_cast<double>(marker->getOverlayTiles().size());
    state.counters["placeable"] = placeable ? 1.0 : 0.0;
    marker->release();
}
BENCHMARK(BM_MarkerTileChange)->Unit(benchmark::kMillisecond);

void BM_StreetSearch(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    game::map::TileMap& map = *view.game->getMap();
    auto* marker = game::scenes::mapscene::PlacementMarkerStreet::create(
        view.layer, game::map::StreetType::getBuiltIn('g'));
    const std::vector<game::scenes::mapscene::TileCoord> spots = freeSpots(map, 1, 400);
    if (!marker || spots.size() < 3) {
        state.SkipWithError("no marker or no free tiles");
        return;
    }
    marker->retain();
    // The start in the town's first free tile; the targets far from it.
    const game::scenes::mapscene::TileCoord start = spots.front();
    const cocos2d::Vec2 s = view.layer->getTilePosition(start.x, start.y) + cocos2d::Vec2(0.0f, 4.0f);
    marker->moveTo(s.x, s.y, false);
    marker->confirm();
    // Two targets far from it, each ringed by rock two tiles out (the target and its corners
    // stay grass), so that the search runs to its limit.
    const game::scenes::mapscene::TileCoord far[2] = {spots[spots.size() - 1], spots[spots.size() - 3]};
    const game::map::GroundType* rock = game::map::GroundType::getBuiltIn('r');
    const game::map::GroundType* grass = game::map::GroundType::getBuiltIn('g');
    for (const game::scenes::mapscene::TileCoord& t : far) {
        map.getGround().setVertexGround(t.x - 2, t.y - 2, 6, 6, rock, 0);
        map.getGround().setVertexGround(t.x, t.y, 2, 2, grass, 0);
    }
    map.invalidateStepCosts();
    std::size_t i = 0;
    for (auto _ : state) {
        const game::scenes::mapscene::TileCoord t = far[i++ % 2];
        const cocos2d::Vec2 p = view.layer->getTilePosition(t.x, t.y) + cocos2d::Vec2(0.0f, 4.0f);
        marker->moveTo(p.x, p.y, false);
    }
    state.counters["path_tiles"] = static_cast<double>(marker->getPath().size());
    state.counters["path_valid"] = marker->isPathValid() ? 1.0 : 0.0;
    marker->cancel();
    marker->release();
}
BENCHMARK(BM_StreetSearch)->Unit(benchmark::kMillisecond);

void BM_EraseSelected(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    game::map::TileMap& map = *view.game->getMap();
    // 2,000 free tiles of the town, laid as streets before each erase.
    const std::vector<game::scenes::mapscene::TileCoord> tiles = freeSpots(map, 1, 100000, 0);
    std::vector<std::pair<float, float>> positions;
    for (std::size_t i = 0; i < tiles.size() && positions.size() < 2000; ++i) {
        positions.emplace_back(static_cast<float>(tiles[i].x), static_cast<float>(tiles[i].y));
    }
    glimmerix::ui::RefPtr<game::scenes::mapscene::MapEraseMode> mode(
        game::scenes::mapscene::MapEraseMode::create(nullptr, view.layer));
    if (!mode || positions.size() < 2000) {
        state.SkipWithError("no erase mode or too few free tiles");
        return;
    }
    std::size_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map.buildStreet(positions, game::map::StreetType::getBuiltIn('g'));
        for (const auto& [x, y] : positions) {
            mode->markTile(static_cast<int>(x), static_cast<int>(y));
        }
        before = map.getStreetTiles().size();
        state.ResumeTiming();
        mode->eraseSelected();
    }
    state.counters["marked"] = static_cast<double>(positions.size());
    state.counters["streets_before"] = static_cast<double>(before);
    state.counters["streets_after"] = static_cast<double>(map.getStreetTiles().size());
}
BENCHMARK(BM_EraseSelected)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- The map's browsing modes: from the push to the first drawn frame ---

// A UI stack over the map, as the map scene has one.
glimmerix::ui::UiStack* modeStack(MapView& view)
{
    static glimmerix::ui::UiStack* stack = nullptr;
    if (!stack) {
        stack = glimmerix::ui::UiStack::create();
        stack->retain();
        view.root->addChild(stack);
    }
    return stack;
}

// Pushes the state and draws the first frame: the stack laid out, the show completed on the next
// engine step, the map and the state drawn. Then the state goes again, untimed.
void openAndDraw(benchmark::State& state, MapView& view, glimmerix::ui::UiState* mode)
{
    glimmerix::ui::UiStack* stack = modeStack(view);
    stack->push(mode);
    stack->measure(float(kWidth), float(kHeight));
    stack->layout(cocos2d::Rect(0, 0, float(kWidth), float(kHeight)));
    cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
    view.frame(true, false, false);
    state.PauseTiming();
    stack->clear();
    cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
    view.frame(false, false, false);
    state.ResumeTiming();
}

void BM_OpenBuildingView(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    // The kind with the most buildings, up to 100 of them.
    std::map<std::string, std::vector<game::map::Building*>> kinds;
    for (game::map::Building* building : view.game->getMap()->getBuildings()) {
        kinds[building->getBuildingClass()->getBaseId()].push_back(building);
    }
    std::vector<game::map::Building*> buildings;
    for (const auto& [id, list] : kinds) {
        if (list.size() > buildings.size()) {
            buildings = list;
        }
    }
    buildings.resize(std::min<std::size_t>(buildings.size(), 100));
    for (auto _ : state) {
        using game::scenes::mapscene::BuildingViewMode;
        openAndDraw(state, view, BuildingViewMode::create(nullptr, view.layer, buildings));
    }
    state.counters["buildings"] = static_cast<double>(buildings.size());
}
BENCHMARK(BM_OpenBuildingView)->Unit(benchmark::kMillisecond)->Iterations(20);

// A ticket whose affected objects are given.
class AffectedTicket : public game::TicketInfo {
public:
    AffectedTicket() : TicketInfo(0, game::TicketTypes::Notification) {}
    const void* getSubject() const override { return this; }
    std::set<game::ITicketSender*> getAffectedObjects(game::GameInstance*) const override { return objects; }
    std::string getTitle() const override { return "T_BENCH_TICKET"; }
    std::set<game::ITicketSender*> objects;
};

void BM_OpenTicketView(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    auto ticket = std::make_shared<AffectedTicket>();
    const std::vector<game::map::Building*>& all = view.game->getMap()->getBuildings();
    for (std::size_t i = 0; i < all.size() && ticket->objects.size() < 50; ++i) {
        ticket->objects.insert(all[i]);
    }
    game::TicketCenter* centre = view.game->getTicketCenter();
    centre->postTicket(all.front(), ticket);
    const std::vector<game::TicketEntry> entries =
        game::scenes::mapscene::TicketAffectedViewMode::entriesOf(view.game.get(), ticket);
    for (auto _ : state) {
        using game::scenes::mapscene::TicketAffectedViewMode;
        openAndDraw(state, view, TicketAffectedViewMode::create(nullptr, view.layer, entries, ticket));
    }
    centre->removeTicket(all.front(), ticket);
    state.counters["objects"] = static_cast<double>(ticket->objects.size());
}
BENCHMARK(BM_OpenTicketView)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenQuickMenu(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    game::map::Building* building = view.game->getMap()->getBuildings().front();
    for (auto _ : state) {
        using game::scenes::mapscene::QuickMenuMode;
        openAndDraw(state, view, QuickMenuMode::create(nullptr, building, cocos2d::Vec2(640.0f, 360.0f)));
    }
}
BENCHMARK(BM_OpenQuickMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame times the gamepad benchmarks run with: an even 60 a second (argument 0), or long and
// uneven ones (argument 1), which would show a catch-up path that allocates.
float gamepadFrameTime(const benchmark::State& state, long frame)
{
    static constexpr float uneven[] = {1.0f / 60.0f, 0.25f, 1.0f / 240.0f, 0.1f, 1.0f / 30.0f, 0.5f};
    if (state.range(0) == 0) {
        return kFrame;
    }
    return uneven[static_cast<std::size_t>(frame) % std::size(uneven)];
}

// Every repetition of a gamepad benchmark starts from the same view: the zoom and camera the town
// was first shown with (other benchmarks move them), the cursor in the view's middle, the outline
// gone.
void resetGamepadView(MapView& view)
{
    view.layer->setOutlinedObject(nullptr);
    view.layer->setZoom(0.25f);
    view.layer->setPosition(view.firstCamera);
    view.layer->getMapSelector()->centreOnView();
}

void BM_GamepadUpdate(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    using game::scenes::mapscene::ControllerHandlerMap;
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    // The outline's renderer (its texture and programs) is made at the game's first selection,
    // once: made here, it is not counted against the handler's frames.
    view.layer->setOutlinedObject(pickTargets(view).headquarters);
    resetGamepadView(view);
    auto* handler = new ControllerHandlerMap();
    handler->setScene(nullptr, view.layer);
    const cocos2d::Vec2 cursorBefore = view.layer->getMapSelector()->getPosition();
    const cocos2d::Vec2 cameraBefore = view.layer->getPosition();
    // Turn round now and then, so that cursor and camera stay in the map; every other minute the
    // left stick rests and the right one scrolls.
    const auto steer = [handler](long frames) {
        if (frames % 120 == 0) {
            const float turn = frames % 240 == 0 ? 0.6f : -0.6f;
            handler->onControllerAxis(1, frames % 360 == 0 ? 0.0f : turn, 0.0f);
            handler->onControllerAxis(3, -turn, 0.0f);
        }
    };
    const auto start = [&] {
        view.layer->getMapSelector()->setPosition(cursorBefore);
        view.layer->setPosition(cameraBefore);
        handler->resetStickStates();
        handler->onControllerAxis(1, 0.6f, 0.0f);
        handler->onControllerAxis(2, -0.4f, 0.0f);
        handler->onControllerAxis(3, 0.8f, 0.0f);
    };
    // The picking reads the alpha of each building atlas the cursor passes once in the run, at its
    // first pass, and the cursor's tooltip grows its lists for the buildings it meets: a first
    // walk over the same path does that, uncounted, and the measured walk starts again where it
    // did.
    start();
    for (long frames = 1; frames <= static_cast<long>(state.max_iterations); ++frames) {
        handler->update(gamepadFrameTime(state, frames - 1));
        steer(frames);
    }
    start();
    vhtest::resetAllocationCount();
    long frames = 0;
    for (auto _ : state) {
        vhtest::countAllocations(true);
        handler->update(gamepadFrameTime(state, frames));
        vhtest::countAllocations(false);
        ++frames;
        steer(frames);
    }
    state.counters["cursor_moved"] = view.layer->getMapSelector()->getPosition().distance(cursorBefore);
    state.counters["camera_moved"] = view.layer->getPosition().distance(cameraBefore);
    state.counters["allocations"] = static_cast<double>(vhtest::countedAllocations());
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(vhtest::countedAllocations()) / frames : 0.0;
    handler->release();
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
}
BENCHMARK(BM_GamepadUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->ArgName("uneven")
    ->Arg(0)
    ->Arg(1);

// The view's frames while the right stick scrolls the camera over the town: the handler's update,
// the layer's update, visit and draw (no game update). Counters: the allocations per frame while
// scrolling and, before it, with the camera still (none are allowed for either).
void BM_RightStickScrollFrame(benchmark::State& state)
{
    MapView& view = mapView();
    if (!view.ok()) {
        state.SkipWithError("no GL window or no town");
        return;
    }
    using game::scenes::mapscene::ControllerHandlerMap;
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    resetGamepadView(view);
    auto* handler = new ControllerHandlerMap();
    handler->setScene(nullptr, view.layer);
    const cocos2d::Vec2 cursorStart = view.layer->getMapSelector()->getPosition();
    const cocos2d::Vec2 cameraStart = view.layer->getPosition();
    constexpr int stillFrames = 60;
    long frame = 0;
    auto step = [&](bool counted) {
        const float dt = gamepadFrameTime(state, frame++);
        vhtest::countAllocations(counted);
        handler->update(dt);
        view.frame(false, false, false, dt);
        vhtest::countAllocations(false);
    };
    // Still frames, then the scroll: back and forth, so that the camera keeps moving inside the
    // map. The driver compiles its programs for what the scroll brings into view once: a first
    // pass over the same frames does that, uncounted.
    double still = 0.0;
    long frames = 0;
    cocos2d::Vec2 cameraBefore;
    for (const bool measured : {false, true}) {
        view.layer->getMapSelector()->setPosition(cursorStart);
        view.layer->setPosition(cameraStart);
        handler->resetStickStates();
        // A flock of geese (a sight every 15 to 45 s, which the long frames bring round) is none
        // of the scroll's work: it waits.
        view.layer->setGooseTimer(1e9f);
        frame = 0;
        for (int i = 0; i < 10; ++i) {
            step(false);
        }
        vhtest::resetAllocationCount();
        for (int i = 0; i < stillFrames; ++i) {
            step(measured);
        }
        still = static_cast<double>(vhtest::countedAllocations()) / stillFrames;
        handler->onControllerAxis(3, 0.8f, 0.0f);
        handler->onControllerAxis(4, 0.3f, 0.0f);
        for (int i = 0; i < 10; ++i) {
            step(false);
        }
        cameraBefore = view.layer->getPosition();
        vhtest::resetAllocationCount();
        frames = 0;
        const auto turn = [&] {
            ++frames;
            if (frames % 120 == 0) {
                const float x = frames % 240 == 0 ? 0.8f : -0.8f;
                handler->onControllerAxis(3, x, 0.0f);
                handler->onControllerAxis(4, -x * 0.4f, 0.0f);
            }
        };
        if (measured) {
            for (auto _ : state) {
                step(true);
                turn();
            }
        } else {
            for (long i = 0; i < static_cast<long>(state.max_iterations); ++i) {
                step(false);
                turn();
            }
        }
    }
    state.counters["camera_moved"] = view.layer->getPosition().distance(cameraBefore);
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(vhtest::countedAllocations()) / frames : 0.0;
    state.counters["still_allocations_per_frame"] = still;
    handler->onControllerAxis(3, 0.0f, 0.0f);
    handler->onControllerAxis(4, 0.0f, 0.0f);
    handler->release();
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
}
BENCHMARK(BM_RightStickScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->ArgName("uneven")
    ->Arg(0)
    ->Arg(1);

} // namespace
