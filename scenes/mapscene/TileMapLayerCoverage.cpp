// The tile map layer's coverage overlay: the influence area of buildings tinted on the ground.
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/NodeUtils.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

namespace {

constexpr const char* kOverlayFrame = "tile_overlay_white.png";
constexpr const char* kCoverageShader = "coverage";
constexpr int kCoverageDefines = 1; // NO_MODELVIEW: the quads arrive transformed
// The 16-bit index limit: 65536 / 6 indices per quad.
constexpr std::size_t kQuadsPerCommand = 10922;

// A null class counts as no site. The ids matched here mark buildings that stand in for another
// one, which getSiteTarget looks up through their resource slots.
bool isSiteClass(const game::map::BuildingClass* buildingClass)
{
    if (!buildingClass) {
        return false;
    }
    const std::string& id = buildingClass->getId();
    return id == "construction_site" || id == "const_mine" || id == "const_fishing_lodge";
}

// A season, when the game has one, decides alone: with season "summer" and theme "winter" the
// result is false. The theme is asked only when getSeason returns null.
bool isWinter(const game::GameInstance* game)
{
    if (!game) {
        return false;
    }
    if (const game::Season* season = game->getSeason()) {
        return season->getId() == "winter";
    }
    return game->getTheme() && game->getTheme()->getId() == "winter";
}

} // namespace

// The colours are returned fully opaque, since emitCoverageQuad scales the alpha itself. Winter
// swaps the white tint for yellow and the highlighted cyan for orange.
cocos2d::Color4B TileMapLayer::getCoverageColour(const game::GameInstance* game, bool highlighted)
{
    if (isWinter(game)) {
        return highlighted ? cocos2d::Color4B(255, 191, 95, 255) : cocos2d::Color4B(255, 255, 127, 255);
    }
    return highlighted ? cocos2d::Color4B(127, 255, 255, 255) : cocos2d::Color4B(255, 255, 255, 255);
}

// Returns the class that owns the first slot definition flagged as construction material. The
// result is null for a building that is no site and for a site without such a slot, so callers
// have to handle null.
game::map::BuildingClass* TileMapLayer::getSiteTarget(const game::map::Building* building)
{
    if (!building || !isSiteClass(building->getBuildingClass())) {
        return nullptr;
    }
    for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
        const game::map::ResourceSlotInfo* definition = slot->getDefinition();
        if (definition && definition->hasFlag(game::map::ResourceSlotInfo::ConstructionMaterial)) {
            return definition->owner;
        }
    }
    return nullptr;
}

// A site is judged by the class it will become, and a site with no known target does not count at
// all.
bool TileMapLayer::countsForCoverage(const game::map::Building* building,
                                     const game::map::BuildingClass* buildingClass)
{
    if (!building || !buildingClass) {
        return false;
    }
    const game::map::BuildingClass* own = building->getBuildingClass();
    if (isSiteClass(own)) {
        own = getSiteTarget(building);
    }
    // The test runs both ways, so a query for a base class finds its derived classes and a query
    // for a derived class finds buildings of its base.
    return own && (own->isA(buildingClass) || buildingClass->isA(own));
}

// Dropping the quads is enough to hide the overlay, because drawOverlay returns early on an empty
// list. The frame, texture, program and command pool stay for the next use.
void TileMapLayer::clearCoverage()
{
    overlayQuads.clear();
}

// Works out which tiles lie within range of the buildings and passes each one through
// addCoverageTile to emitCoverageQuad, which appends to overlayQuads. Nothing here empties that
// list: without clearCoverage in between, a second call lays its translucent quads over the
// earlier ones.
void TileMapLayer::showCoverage(const std::vector<game::map::Building*>& buildings,
                                game::map::Building* highlighted)
{
    overlayFrame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kOverlayFrame);
    overlayTexture = overlayFrame ? overlayFrame->getTexture() : nullptr;
    cocos2d::GLProgramState* program =
        util::ResourceManager::getInstance()->getGLProgramState(kCoverageShader, kCoverageDefines);
    // The layer holds one reference to its current program. The new program is retained before the
    // old one is released, and an unchanged program is left alone so that repeated calls do not
    // pile up references.
    if (program != overlayProgram) {
        if (program) {
            program->retain();
        }
        if (overlayProgram) {
            overlayProgram->release();
        }
        overlayProgram = program;
    }
    // An empty list shows nothing (there is no first building to take the range from).
    if (buildings.empty() || !overlayFrame) {
        return;
    }
    game::GameInstance* game = tileMap->getGame();
    // The first building sets the range for the whole list, so the list is expected to hold
    // buildings of matching range. A site takes the range of its target class.
    const game::map::Building* first = buildings.front();
    const game::map::BuildingClass* rangeClass = first->getBuildingClass();
    if (game::map::BuildingClass* target = getSiteTarget(first)) {
        rangeClass = target;
    }
    const int r = rangeClass ? static_cast<int>(rangeClass->getInfluenceRange(game)) : 0;
    // Besides having nothing to show, a zero range would make the division by r2 below invalid.
    if (r <= 0) {
        return;
    }
    // Holds what the tile loop needs of a building, so that the class and centre are worked out
    // once and not for every tile.
    struct Entry {
        const game::map::Building* building;
        bool site;
        int cx;
        int cy;
    };
    std::vector<Entry> entries;
    entries.reserve(buildings.size());
    // The bounds start inverted, so the first building pulls them to its own area.
    int minX = mapWidth - 1;
    int maxX = 0;
    int minY = mapHeight - 1;
    int maxY = 0;
    for (const game::map::Building* building : buildings) {
        const int x = static_cast<int>(building->getX() + 0.5f);
        const int y = static_cast<int>(building->getY() + 0.5f);
        const int w = building->getWidth();
        const int h = building->getHeight();
        // The centre of an even size rounds towards the origin: x = 10 with w = 4 gives 11, the
        // same as w = 3.
        entries.push_back(
            {building, isSiteClass(building->getBuildingClass()), x + (w - 1) / 2, y + (h - 1) / 2});
        // The box is only a generous bound around the circle; the distance test in the loop
        // decides. With x = 10, w = 3 and r = 5 it spans 1 to 17, while the circle around 11 needs
        // 6 to 16.
        minX = std::min(minX, x - w / 2 - w - r);
        maxX = std::max(maxX, x - w / 2 + w + r);
        minY = std::min(minY, y - h / 2 - h - r);
        maxY = std::max(maxY, y - h / 2 + h + r);
    }
    minX = std::max(minX, 0);
    minY = std::max(minY, 0);
    maxX = std::min(maxX, mapWidth - 1);
    maxY = std::min(maxY, mapHeight - 1);
    const float r2 = static_cast<float>(r) * static_cast<float>(r);
    const bool highlightGiven = highlighted != nullptr;
    std::set<std::pair<int, int>> emitted;
    for (int i = minX; i <= maxX; ++i) {
        for (int j = minY; j <= maxY; ++j) {
            // Covered tiles have a ratio of at most 1, so a start of 1.1 marks a tile that no
            // building reaches and lets a ratio of exactly 1 still win.
            float best = 1.1f;
            float alpha = 1.0f;
            bool own = false;
            for (const Entry& entry : entries) {
                const float dx = static_cast<float>(i - entry.cx);
                const float dy = static_cast<float>(j - entry.cy);
                const float d2 = dx * dx + dy * dy;
                if (r2 < d2) {
                    continue;
                }
                // The ratio is of squared distances, 0 at the centre and 1 at the rim. With r = 5,
                // an offset of (3, 4) gives 25 / 25 = 1 and is still covered.
                const float q = d2 / r2;
                const bool isHighlighted = entry.building == highlighted;
                // The highlighted building claims every tile it reaches, even where another is
                // nearer, and ends the search. Among the others the nearest wins, and the earlier
                // one on a tie.
                if (isHighlighted || q < best) {
                    alpha = entry.site ? 0.5f : 1.0f;
                    best = q;
                    if (isHighlighted) {
                        own = true;
                        break;
                    }
                }
            }
            if (best <= 1.0f) {
                addCoverageTile(i, j, best, alpha, own, highlightGiven, emitted);
            }
        }
    }
}

// Quads are placed at height zero, so raised ground is matched by moving the tile one step back on
// both axes per unit of height. For example, height 1.5 at (10, 10) gives a quad at (9, 9) and,
// for the remaining 0.5, another at (8, 8).
void TileMapLayer::addCoverageTile(int x, int y, float best, float alpha, bool own, bool highlightGiven,
                                   std::set<std::pair<int, int>>& emitted)
{
    auto heightAt = [this](int tx, int ty) {
        return tx >= 0 && ty >= 0 && tx < mapWidth && ty < mapHeight ? tileMap->getMinHeight(tx, ty, 1, 1)
                                                                     : 0.0f;
    };
    const float original = heightAt(x, y);
    const float right = heightAt(x + 1, y);
    const float below = heightAt(x, y + 1);
    const float diagonal = heightAt(x + 1, y + 1);
    float h = original;
    int mx = x;
    int my = y;
    while (h >= 1.0f) {
        --mx;
        --my;
        h -= 1.0f;
    }
    emitCoverageQuad(mx, my, best, alpha, own, highlightGiven, emitted);
    if (h > 0.0f) {
        emitCoverageQuad(mx - 1, my - 1, best, alpha, own, highlightGiven, emitted);
    }
    // Where a neighbour lies lower, the cell beside the shifted tile is tinted too, so the drop
    // between the two heights leaves no gap. Neighbours off the map count as height 0.
    if (original > right) {
        emitCoverageQuad(mx + 1, my, best, alpha, own, highlightGiven, emitted);
    }
    if (original > below) {
        emitCoverageQuad(mx, my + 1, best, alpha, own, highlightGiven, emitted);
    }
    if (original > diagonal) {
        emitCoverageQuad(mx + 1, my + 1, best, alpha, own, highlightGiven, emitted);
    }
}

void TileMapLayer::emitCoverageQuad(int x, int y, float best, float alpha, bool own, bool highlightGiven,
                                    std::set<std::pair<int, int>>& emitted)
{
    // Shifted tiles can land on the same cell. The first one keeps it, since a second translucent
    // quad would blend on top and make the cell stronger than the rest.
    if (!emitted.insert({x, y}).second) {
        return;
    }
    const cocos2d::Vec2 point = tileToPosition(static_cast<float>(x), static_cast<float>(y), 0.0f) +
                                cocos2d::Vec2(overlayFrame->getOriginalSize().width / 4.0f, 0.0f);
    cocos2d::Color4B colour = getCoverageColour(tileMap->getGame(), own);
    float byte = colour.a;
    if (highlightGiven && !own) {
        byte *= 0.65f;
    }
    // The tint is faintest at the centre and strongest at the rim: for a finished building alpha
    // is 0.2 * 255 = 51 at ratio 0 and 255 at ratio 1. Beside a highlighted building the rim of
    // the others drops to 165, and a site halves its value.
    colour.a = static_cast<GLubyte>(static_cast<int>((best * best * 0.8f + 0.2f) * alpha * byte));
    cocos2d::V3F_C4B_T2F_Quad quad;
    util::makeSpriteFrameQuad(overlayFrame, quad, 0.5f, point, colour);
    overlayQuads.push_back(quad);
}

// Splits the quads over as many commands as the index limit asks for. The commands point into
// overlayQuads and do not copy it, so the list must stay unchanged until the renderer has
// processed the frame.
void TileMapLayer::drawOverlay(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    if (overlayQuads.empty() || !overlayProgram || !overlayTexture) {
        return;
    }
    overlayProgram->setUniformFloat("u_time", effectTime);
    // Rounds up: 25000 quads need 3 commands, holding 10922, 10922 and 3156 quads.
    const std::size_t commands = (overlayQuads.size() + kQuadsPerCommand - 1) / kQuadsPerCommand;
    // The pool only grows, and commands beyond the current need are simply not submitted. Holding
    // them by pointer keeps their addresses stable when the vector reallocates, as the renderer is
    // given raw pointers.
    while (overlayCommands.size() < commands) {
        overlayCommands.push_back(std::make_unique<cocos2d::QuadCommand>());
    }
    for (std::size_t i = 0; i < commands; ++i) {
        const std::size_t first = i * kQuadsPerCommand;
        const std::size_t count = std::min(kQuadsPerCommand, overlayQuads.size() - first);
        overlayCommands[i]->init(getGlobalZOrder(), overlayTexture, overlayProgram,
                                 cocos2d::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                 overlayQuads.data() + first, static_cast<ssize_t>(count), transform, flags);
        renderer->addCommand(overlayCommands[i].get());
    }
}

} // namespace game::scenes::mapscene
