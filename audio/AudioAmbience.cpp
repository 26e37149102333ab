// The audio controller's frame updates of a running game: the environment ambience mixed from the
// tiles in view, the weather loops of the weather layer's presets, and the townsfolk's and
// buildings' chatter every four game seconds.
#include "audio/AudioController.h"

#include "audio/AudioList.h"
#include "framework/core/ReadFile.h"
#include "game/eco/Economy.h"
#include "game/instance/AmbientParticleConfig.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "platform/audio/AudioEngine.h"
#include "platform/util/Random.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace audio {

namespace {

// The values index the weight arrays and the regions vector alike, so their order has to match
// that of the loaded environment list. Sky gets no weight from tiles; its volume comes from the
// zoom.
enum Region { Urban = 0, River = 1, Sea = 2, Forest = 3, Grass = 4, Sky = 5 };

// The play area is a diamond around the middle of the grid, measured in steps along both axes. On
// a 128 by 128 map the limit is 64 - 4 = 60, so (64, 5) with 59 steps is inside and (64, 4) with
// 60 is not.
bool inPlayArea(const game::map::TileMap& map, int x, int y)
{
    const float w = static_cast<float>(map.getWidth());
    const float h = static_cast<float>(map.getHeight());
    return std::fabs(static_cast<float>(x) - w / 2.0f) + std::fabs(static_cast<float>(y) - h / 2.0f) <
           (w + h) / 4.0f - 4.0f;
}

// Calls the function for every tile of the view that lies on the map's grid.
template <typename Visit> void forVisibleTiles(const VisibleTiles& view, int width, int height, Visit visit)
{
    for (int sum = view.minSum; sum <= view.maxSum; ++sum) {
        // x = (sum + diff) / 2 and y = (sum - diff) / 2 must be whole: diff has the parity of sum.
        int firstDiff = view.minDiff;
        if (((firstDiff ^ sum) & 1) != 0) {
            ++firstDiff;
        }
        // Keep 0 <= x < width and 0 <= y < height.
        const int lowDiff = std::max(firstDiff, std::max(-sum, sum - 2 * (height - 1)));
        // The lower limits keep x >= 0 and y < height, the upper ones y >= 0 and x < width. On a
        // 100 by 100 map with sum 5, diff can run from -5, tile (0, 5), to 5, tile (5, 0); a sum
        // off the grid gives an empty range.
        const int highDiff = std::min(view.maxDiff, std::min(sum, 2 * (width - 1) - sum));
        for (int diff = lowDiff + (((lowDiff ^ sum) & 1) != 0 ? 1 : 0); diff <= highDiff; diff += 2) {
            visit((sum + diff) / 2, (sum - diff) / 2);
        }
    }
}

} // namespace

// Candidates are merged by sound name. The count rises on every call, also when the same owner
// comes again, so a building that draws the same sound on four of its tiles counts 4, which makes
// updateChatter more likely to play it.
void addChatterCandidate(std::vector<ChatterCandidate>& candidates, const std::string& name,
                         const game::map::MapObject* owner)
{
    auto it = std::find_if(candidates.begin(), candidates.end(),
                           [&](const ChatterCandidate& candidate) { return candidate.name == name; });
    if (it == candidates.end()) {
        candidates.push_back(ChatterCandidate{name, {}, 0});
        it = candidates.end() - 1;
    }
    it->owners.insert(owner);
    ++it->count;
}

void AudioController::setAmbienceKey(const std::string& key)
{
    ambienceKey = key;
    for (EnvironmentRegion& region : regions) {
        region.ambienceKey = key;
    }
}

void AudioController::loadEnvironmentList()
{
    const glimmerix::ByteBuffer data =
        glimmerix::readFile(qvutil::FilePath("data/sounds/environmentlist.csv", qvutil::Resources));
    loadEnvironmentList(data.empty() ? std::string() : data.toString());
}

void AudioController::loadEnvironmentList(const std::string& text)
{
    std::vector<EnvironmentRegion> fresh = parseEnvironmentList(text);
    for (EnvironmentRegion& region : fresh) {
        region.ambienceKey = ambienceKey;
    }
    // The old regions are stopped before the assignment replaces them, and the new ones already
    // carry the ambience key when they take their place.
    for (EnvironmentRegion& region : regions) {
        region.stopAll();
    }
    regions = std::move(fresh);
    environmentLoaded = true;
}

void AudioController::removeRegionPlayer(qvutil::AudioPlayer* player)
{
    for (EnvironmentRegion& region : regions) {
        region.removePlayer(player);
    }
}

VisibleTiles AudioController::visibleTiles() const
{
    VisibleTiles view;
    if (!tileMapLayer) {
        return view;
    }
    const AudioTile topLeft = tileMapLayer->audioTileAt(cocos2d::Vec2(viewX, viewY + viewHeight));
    const AudioTile bottomRight = tileMapLayer->audioTileAt(cocos2d::Vec2(viewX + viewWidth, viewY));
    // Taking the smaller and larger value makes it irrelevant which corner has the larger tile
    // coordinates. Corners at (10, 20) and (30, 16) give sums from 30 to 46 and differences from
    // -10 to 14.
    view.minSum = std::min(topLeft.x + topLeft.y, bottomRight.x + bottomRight.y);
    view.maxSum = std::max(topLeft.x + topLeft.y, bottomRight.x + bottomRight.y);
    view.minDiff = std::min(topLeft.x - topLeft.y, bottomRight.x - bottomRight.y);
    view.maxDiff = std::max(topLeft.x - topLeft.y, bottomRight.x - bottomRight.y);
    return view;
}

// Environment

void AudioController::sampleEnvironmentTile(int x, int y, float* left, float* right)
{
    // Tiles with x == y lie on the line between the two halves and count for neither. The caller
    // makes sure that tileMap is set.
    if (x == y || !inPlayArea(*tileMap, x, y)) {
        return;
    }
    const game::map::Tile* tile = tileMap->getTile(x, y);
    if (!tile) {
        return;
    }
    float* side = x < y ? left : right;
    if (const game::map::Building* building = tile->building) {
        const game::map::BuildingClass* type = building->getBuildingClass();
        const bool forest = type && (type->getId() == "forest_2x2" || type->getId() == "forest_1x1");
        // A building's tile weighs ten times as much as a ground tile, and the ground below it is
        // not looked at. The weight is added per tile, so a building found on four sampled tiles
        // adds 40.
        side[forest ? Forest : Urban] += 10.0f;
        return;
    }
    const game::map::TileVertex* corner = tile->corners[0];
    if (!corner || !corner->ground) {
        return;
    }
    const std::string& ground = corner->ground->getName();
    if (ground == "grass") {
        side[Grass] += 1.0f;
    } else if (ground == "water") {
        // The level tells the two kinds of water apart; water on another level adds no weight.
        if (corner->level == 0) {
            side[River] += 1.0f;
        } else if (corner->level == 1) {
            side[Sea] += 1.0f;
        }
    }
}

void AudioController::updateEnvironment(float dt)
{
    if (!qvutil::AudioEngine::getInstance()->isCategoryEnabled(EnvironmentChannel) || regions.empty()) {
        return;
    }
    float left[EnvironmentRegion::Count] = {};
    float right[EnvironmentRegion::Count] = {};
    if (tileMap && tileMapLayer) {
        forVisibleTiles(visibleTiles(), tileMap->getWidth(), tileMap->getHeight(),
                        [&](int x, int y) { sampleEnvironmentTile(x, y, left, right); });
    }
    float leftSum = 0.0f;
    float rightSum = 0.0f;
    bool weighed[EnvironmentRegion::Count] = {};
    bool anyWeight = false;
    for (int i = 0; i < EnvironmentRegion::Count; ++i) {
        leftSum += left[i];
        rightSum += right[i];
        weighed[i] = left[i] > 0.0f || right[i] > 0.0f;
        anyWeight = anyWeight || weighed[i];
    }
    const float allSum = leftSum + rightSum;
    const size_t count = std::min<size_t>(regions.size(), EnvironmentRegion::Count);
    for (size_t i = 0; i < count; ++i) {
        // The pan compares the region's share of each half. If grass has 30 of 40 on the left and
        // 10 of 40 on the right, it gets 0.25 - 0.75 = -0.5. A half without weight counts as 0,
        // which avoids dividing by zero.
        const float l = leftSum > 0.0f ? left[i] / leftSum : 0.0f;
        const float r = rightSum > 0.0f ? right[i] / rightSum : 0.0f;
        regions[i].setPan(r - l);
    }
    // Without any weight, as when no map is set, the regions keep their last targets and go on
    // fading towards them. The check also keeps allSum above zero for the division below.
    if (anyWeight) {
        for (size_t i = 0; i < count; ++i) {
            EnvironmentRegion& region = regions[i];
            float share = 0.0f;
            if (weighed[i]) {
                share = zoom * (left[i] + right[i]) / allSum;
            } else if (i == Sky) {
                // The sky grows louder as the zoom falls: at zoom 1 or more it is silent, at 0.25
                // it gets 1 - 0.5 = 0.5.
                share = std::fabs(1.0f - std::sqrt(std::min(std::max(zoom, 0.00001f), 1.0f)));
            }
            region.share = share;
            region.targetVolume = share;
        }
    }
    for (EnvironmentRegion& region : regions) {
        region.ensureLoop();
        region.updateOneShot(dt);
        // The step is cut off at the target, so the volume ends exactly on it and this comparison
        // comes to rest.
        if (region.volume != region.targetVolume) {
            // A constant step per frame, not scaled by time.
            float volume = region.volume;
            if (volume < region.targetVolume) {
                volume = std::min(region.targetVolume, volume + EnvironmentRegion::FadeStep);
            } else {
                volume = std::max(region.targetVolume, volume - EnvironmentRegion::FadeStep);
            }
            region.setVolume(volume);
        }
    }
}

// Weather loops

void AudioController::updateWeatherLoops()
{
    std::set<std::string> wanted;
    if (weatherLayer) {
        int best = 0;
        const std::size_t count = weatherLayer->getWeatherEffectCount();
        for (std::size_t i = 0; i < count; ++i) {
            const game::AmbientParticlePreset* preset = weatherLayer->getWeatherPreset(i);
            if (!preset || preset->loopPriority < 0) {
                continue;
            }
            // A higher priority discards what was gathered so far, and equal priorities pool their
            // sounds. Priorities of 0, 2, 1 and 2 in turn leave the sounds of the two presets with
            // 2.
            if (preset->loopPriority > best) {
                wanted.clear();
                best = preset->loopPriority;
            }
            if (preset->loopPriority >= best) {
                wanted.insert(preset->loopSounds.begin(), preset->loopSounds.end());
            }
        }
    }
    weatherLoops.setWanted(std::move(wanted));
    weatherLoops.update();
}

// Chatter

void AudioController::collectBuildingSound(int x, int y)
{
    if (!inPlayArea(*tileMap, x, y)) {
        return;
    }
    const game::map::Tile* tile = tileMap->getTile(x, y);
    const game::map::Building* building = tile ? tile->building : nullptr;
    if (!building) {
        return;
    }
    const std::vector<std::string>& sounds = building->getAmbientSounds();
    if (!sounds.empty()) {
        addChatterCandidate(chatterCandidates, pickRandomSound(sounds), building);
    }
}

// Positions come after the chatter so that sounds started in this call, which begin silent when
// they have a range, get their volume and pan at once.
void AudioController::updateChatterAndPositions(float dt)
{
    chatterTimer += dt;
    if (chatterTimer > ChatterPeriod) {
        updateChatter();
    }
    updatePositions();
}

void AudioController::updateChatter()
{
    chatterCandidates.clear();
    if (tileMap && tileMapLayer) {
        const VisibleTiles view = visibleTiles();
        forVisibleTiles(view, tileMap->getWidth(), tileMap->getHeight(),
                        [&](int x, int y) { collectBuildingSound(x, y); });

        const float happiness = game && game->getEconomy() ? game->getEconomy()->getHappinessClamped() : 0.0f;
        // One mood is drawn for the whole pass. At a happiness of 0.8 the draw is compared with
        // 0.4; without a game or an economy the happiness is 0.
        const std::string mood = qvutil::globalRandom.nextFloat() < happiness * 0.5f ? "happy" : "sad";
        // The names of a prefix, asked once per pass.
        std::map<std::string, std::vector<std::string>> namesOf;
        const std::shared_ptr<AudioList> list = AudioList::getInstance();
        for (const game::map::Unit* unit : tileMap->getUnits()) {
            const int x = static_cast<int>(std::floor(unit->getX() + 0.5f));
            const int y = static_cast<int>(std::floor(unit->getY() + 0.5f));
            game::map::UnitController* controller = unit->getController();
            if (!view.contains(x, y) || !controller || !controller->isInhabitant()) {
                continue;
            }
            if (!(qvutil::globalRandom.nextFloat() < 0.25f) || !list) {
                continue;
            }
            const std::string prefix = "sounds/townies/chatter/" + unit->getAppearance() + "/ambient_" + mood;
            auto it = namesOf.find(prefix);
            if (it == namesOf.end()) {
                it = namesOf.emplace(prefix, list->getNamesWithPrefix(prefix)).first;
            }
            if (!it->second.empty()) {
                addChatterCandidate(chatterCandidates, pickRandomSound(it->second), unit);
            }
        }
    }
    for (const ChatterCandidate& candidate : chatterCandidates) {
        const std::uint32_t u = qvutil::globalRandom.nextUInt32();
        const int n = static_cast<int>(std::floor(static_cast<double>(u) / 4294967295.0 * 101.0));
        // A count of 1 needs n above 70, which holds for 30 of the values from 0 to 100. Each
        // further mention lowers the bar by 5, and from a count of 16 on the test always passes.
        if (n + 5 * candidate.count > 75 && !candidate.owners.empty()) {
            const size_t size = candidate.owners.size();
            const std::uint32_t draw = qvutil::globalRandom.nextUInt32();
            const size_t index =
                std::min(size - 1, static_cast<size_t>(static_cast<double>(draw) / 4294967295.0 *
                                                       static_cast<double>(size)));
            playSoundAt(candidate.name, *std::next(candidate.owners.begin(), static_cast<long>(index)));
        }
    }
    // The timer restarts from zero, so time beyond the period is not carried over. Clearing the
    // candidates drops their raw pointers to buildings and units, which may be gone by the next
    // pass.
    chatterTimer = 0.0f;
    chatterCandidates.clear();
}

} // namespace audio
