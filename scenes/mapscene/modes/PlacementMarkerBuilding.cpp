/*
 * Shows a tinted preview of a building class at the marker, colours the tiles around it by the
 * latest placement test, and puts the building or its construction site on the map. setup creates
 * the preview and the table of overlay tiles; isPlaceable refills the looks in that table and
 * marks it dirty; visit then rebuilds the quads before draw queues them. Table keys count from the
 * footprint's origin, while the marker's tile is the footprint's last one, so the origin is the
 * tile minus the size plus one. The overlay and requirement helpers need a successful setup first,
 * since they read the preview directly.
 */
#include "scenes/mapscene/modes/PlacementMarkerBuilding.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/TextureAtlas.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/NodeUtils.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/UnitClass.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <new>

namespace game::scenes::mapscene {

namespace {

// Draws the icon over siblings of a lower order, such as a preview left at the default order 0.
constexpr int kRequirementZ = 2;
constexpr int kTintTag = 0x7e1;
// The opaque white of the text-style table's colours with alpha.
constexpr int kFootprintTintEntry = 18;

} // namespace

PlacementMarkerBuilding::PlacementMarkerBuilding(TileMapLayer* layer) : PlacementMarker(layer) {}

// Returns an autoreleased marker, or null when allocation, init or setup fails; a caller that
// keeps it must retain it or add it to a parent.
PlacementMarkerBuilding* PlacementMarkerBuilding::create(TileMapLayer* layer,
                                                         game::map::BuildingClass* buildingClass,
                                                         const std::string& variant)
{
    auto* marker = new (std::nothrow) PlacementMarkerBuilding(layer);
    if (!marker) {
        return nullptr;
    }
    if (!marker->init() || !marker->setup(buildingClass, variant)) {
        // Plain delete fits here because the marker has not been autoreleased yet; doing both
        // would free it twice.
        delete marker;
        return nullptr;
    }
    marker->recomputePlaceable();
    marker->autorelease();
    return marker;
}

// Balances the retains taken in init, setup, showRequirementIcon and rebuildQuads; frames, program
// and atlas may each be null when their lookup or creation failed.
PlacementMarkerBuilding::~PlacementMarkerBuilding()
{
    dropPreview();
    removeRequirementIcon();
    if (overlayAtlas) {
        overlayAtlas->release();
    }
    for (cocos2d::SpriteFrame*& frame : frames) {
        if (frame) {
            frame->release();
        }
        frame = nullptr;
    }
    if (program) {
        program->release();
    }
}

bool PlacementMarkerBuilding::init()
{
    if (!initMarker()) {
        return false;
    }
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    // The order is fixed: rebuildQuads reads index 0 for green, 1 for red and 2 for white.
    const char* names[3] = {GreenFrame, RedFrame, WhiteFrame};
    for (int i = 0; i < 3; ++i) {
        frames[i] = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(names[i]);
        if (frames[i]) {
            // The marker holds its own reference, so the frames outlive a purge of the frame
            // cache; a frame that wasn't found stays null and its tiles are skipped when drawing.
            frames[i]->retain();
        }
    }
    program = cocos2d::GLProgramCache::getInstance()->getGLProgram(
        cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    if (program) {
        program->retain();
    }
    return true;
}

// Can run with nothing to drop, which is how the first setup calls it. The node goes before the
// building because both it and the drawable were obtained through that building, and the pointers
// are nulled so a second call does nothing.
void PlacementMarkerBuilding::dropPreview()
{
    if (previewNode) {
        previewNode->stopAllActions();
        previewNode->removeFromParentAndCleanup(true);
        previewNode->release();
        previewNode = nullptr;
    }
    previewDrawable = nullptr;
    delete previewBuilding;
    previewBuilding = nullptr;
}

// Replaces any earlier preview with one for the given class. False means there is no preview:
// without a class or map the old one stays untouched, but when the class creates none the old one
// is already gone, and isPlaceable and place then refuse.
bool PlacementMarkerBuilding::setup(game::map::BuildingClass* value, const std::string& variant)
{
    game::map::TileMap* map = getTileMap();
    if (!value || !map) {
        return false;
    }
    dropPreview();
    buildingClass = value;
    previewBuilding = value->createPreviewBuilding(map->getGame(), variant);
    if (!previewBuilding) {
        return false;
    }
    previewBuilding->setPosition(0.0f, 0.0f);
    previewBuilding->setMap(map);
    previewDrawable = previewBuilding->getDrawable();
    // Needs buildingClass set above. The answer is taken once per setup, so placeholders that
    // appear or vanish later don't change it until setup runs again.
    placeholderWaiting = hasPlaceholderForClass();
    previewNode = previewDrawable ? previewDrawable->getNode() : cocos2d::Node::create();
    // Retained before it leaves its old parent, since that parent's reference may be the last one;
    // dropPreview releases it.
    previewNode->retain();
    if (previewNode->getParent()) {
        previewNode->removeFromParent();
    }
    if (previewDrawable) {
        previewDrawable->setPreviewMode(true);
        previewDrawable->setIconLayerVisible(false);
    }
    addChild(previewNode);
    // Lowered by the raise of the marker's node, so the preview stands on the tile's layer
    // position while the node itself stands at the diamond's middle.
    previewNode->setPosition(0.0f, -tileRaise());
    if (previewDrawable) {
        previewDrawable->setShaderName(PreviewShader);
    }
    // Opacity and colour must cascade through the whole subtree, or the tint set on the preview's
    // root would not reach the sprites below it.
    util::forEachNode(previewNode, [](cocos2d::Node* node) {
        node->setCascadeOpacityEnabled(true);
        node->setCascadeColorEnabled(true);
        node->setOpacityModifyRGB(false);
    });
    // Half-transparent red is the refused look and matches lookValid being false; isPlaceable
    // starts a tint just when the result differs from lookValid, so the two must agree here.
    previewNode->setOpacity(128);
    previewNode->setColor(cocos2d::Color3B(255, 0, 0));
    lookValid = false;
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    setContentSize(cocos2d::Size(static_cast<float>((w + h) * 8), static_cast<float>(h)));
    buildOverlay();
    recomputePlaceable();
    return true;
}

// Collects the tiles that can be coloured, with no look yet. emplace keeps an existing key, so the
// order of the steps decides the kind: footprint tiles and borders come first and a range tile
// can't replace them.
void PlacementMarkerBuilding::buildOverlay()
{
    overlayTiles.clear();
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    for (int x = w - 1; x >= 0; --x) {
        for (int y = h - 1; y >= 0; --y) {
            overlayTiles.emplace(std::make_pair(x, y), OverlayEntry{Look::None, KindFootprint});
        }
    }
    game::map::TileMap* map = getTileMap();
    // Bit n allows orientation n: a mask of 5 visits orientations 0 and 2. Borders of the allowed
    // orientations are merged, so a border tile reported in one of them finds its entry.
    const std::uint8_t mask = buildingClass->getAllowedOrientations();
    for (int orientation = 0; orientation < 8; ++orientation) {
        if ((mask & (1u << orientation)) == 0) {
            continue;
        }
        if (previewBuilding->getOrientation() != orientation) {
            previewBuilding->setOrientation(orientation);
            previewBuilding->notifyChanged();
        }
        for (const auto& border : buildingClass->getPlacementBorders(previewBuilding, map, 0, 0)) {
            overlayTiles.emplace(std::make_pair(border.first.x, border.first.y),
                                 OverlayEntry{Look::None, KindFootprint});
        }
    }
    const int range = static_cast<int>(buildingClass->getInfluenceRange(previewBuilding));
    if (range > 0) {
        // Enters a square that is sure to hold the range circle; isPlaceable cuts the circle out
        // later. For a 3 x 3 building with range 5 the reach is 8, so keys run from -7 to 9 on
        // both axes.
        const int reach = range + std::max(w, h);
        for (int i = -reach; i <= reach; ++i) {
            for (int j = -reach; j <= reach; ++j) {
                overlayTiles.emplace(std::make_pair(w / 2 + i, h / 2 + j),
                                     OverlayEntry{Look::None, KindRange});
            }
        }
    }
    overlayDirty = true;
}

// Turns an origin-relative tile into an offset from the preview's position, with the footprint's
// last tile at zero. In a 2 x 2 footprint tile (1, 1) gives (0, 0), tile (0, 0) gives (0, 16) and
// tile (1, 0) gives (16, 8).
cocos2d::Vec2 PlacementMarkerBuilding::tileToLocal(int x, int y) const
{
    const int w = previewBuilding ? previewBuilding->getWidth() : 1;
    const int h = previewBuilding ? previewBuilding->getHeight() : 1;
    const float a = static_cast<float>(x - w + 1);
    const float b = static_cast<float>(y - h + 1);
    return cocos2d::Vec2((a - b) * 16.0f, -(a + b) * 8.0f);
}

// Looks for a placeholder on the map whose target is this class or one it derives from. While one
// waits, isPlaceable accepts a tile just where the occupant agrees to be replaced.
bool PlacementMarkerBuilding::hasPlaceholderForClass() const
{
    const game::map::TileMap* map = getTileMap();
    if (!map || !buildingClass) {
        return false;
    }
    for (game::map::Building* building : map->getBuildings()) {
        if (!dynamic_cast<const varnholt::ConstructionSitePlaceholder*>(building->getBuildingClass())) {
            continue;
        }
        const game::map::BuildingClass* target = varnholt::ConstructionSite::getTargetClass(building);
        if (target && buildingClass->isA(target)) {
            return true;
        }
    }
    return false;
}

// Takes map coordinates and makes them relative to the origin of the tile under test. With width 3
// and lastTile.x 10 the origin is 8, so a report for x 9 colours column 1. lastTile must therefore
// be set before anything reports.
void PlacementMarkerBuilding::report(int x, int y, bool ok)
{
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    setOverlayTile(x + w - lastTile.x - 1, y + h - lastTile.y - 1, ok);
}

void PlacementMarkerBuilding::setOverlayTile(int x, int y, bool ok)
{
    // A tile outside the table is ignored rather than added, so reports can't enlarge the overlay
    // beyond what buildOverlay entered.
    auto found = overlayTiles.find(std::make_pair(x, y));
    if (found != overlayTiles.end()) {
        found->second.look = ok ? Look::Green : Look::Red;
    }
}

// Tests a footprint ending on the given tile and, as a side effect, repaints the overlay, the
// preview's tint and the requirement icon. Calling it for a tile other than the marker's leaves
// those showing that other tile.
bool PlacementMarkerBuilding::isPlaceable(const TileCoord& t)
{
    if (!previewBuilding || !buildingClass) {
        return false;
    }
    game::map::TileMap* map = getTileMap();
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    lastTile = t;
    const TileCoord origin{t.x - w + 1, t.y - h + 1};
    // Looks and refusals of the previous tile are cleared before the class is asked, because
    // results are written into both during the test.
    for (auto& entry : overlayTiles) {
        entry.second.look = Look::None;
    }
    refused.clear();
    bool ok = buildingClass->canPlaceAt(previewBuilding, map, origin.x, origin.y, this);
    if (placeholderWaiting) {
        // Just the origin tile is examined for the occupant; a tile off the map or an empty one
        // refuses the placement.
        const game::map::Tile* cell = map->getTile(origin.x, origin.y);
        game::map::Building* occupant = cell ? cell->building : nullptr;
        ok = ok && occupant && occupant->getBuildingClass()->canBeReplacedBy(occupant, buildingClass);
    }
    if (!buildingClass->getRequiredInfluences().empty()) {
        // The call stands before ok so that it runs even after a refusal; reversed,
        // short-circuiting would leave the icon showing an earlier tile's state.
        ok = checkRequirements(origin) && ok;
    }
    ok = ok && enabled;
    // While a placeholder waits, a refusal reddens the whole footprint and its borders, overriding
    // any green reported tile by tile.
    if (!ok && placeholderWaiting) {
        for (auto& entry : overlayTiles) {
            if (entry.second.kind == KindFootprint) {
                entry.second.look = Look::Red;
            }
        }
    }
    const int range = static_cast<int>(buildingClass->getInfluenceRange(previewBuilding));
    // The centre is measured between tile middles: 1 for width 3, 0.5 for width 2. With a 3 x 3
    // footprint and range 5, tile (5, 4) is 4 and 3 away, 25 against 25, and turns white; tile (5,
    // 5) gives 32 and stays undrawn.
    const float cx = static_cast<float>(w - 1) / 2.0f;
    const float cy = static_cast<float>(h - 1) / 2.0f;
    for (auto& entry : overlayTiles) {
        if (entry.second.look != Look::None) {
            continue;
        }
        const float dx = cx - static_cast<float>(entry.first.first);
        const float dy = cy - static_cast<float>(entry.first.second);
        if (range > 0 && dx * dx + dy * dy <= static_cast<float>(range * range)) {
            entry.second.look = Look::White;
        }
    }
    // Runs on a change of result only, so moving across tiles of equal result doesn't restart the
    // tint. The running actions are stopped first, or an old tint would pull against the new one.
    if (ok != lookValid && previewNode) {
        lookValid = ok;
        previewNode->stopAllActions();
        cocos2d::Action* tint = cocos2d::Spawn::create(
            cocos2d::TintTo::create(TintDuration, ok ? 255 : 255, ok ? 255 : 0, ok ? 255 : 0),
            cocos2d::FadeTo::create(TintDuration, ok ? 0 : 128), nullptr);
        tint->setTag(kTintTag);
        previewNode->runAction(tint);
    }
    overlayDirty = true;
    return ok;
}

std::string PlacementMarkerBuilding::getRefusalTextId() const
{
    if (!buildingClass || refused.empty()) {
        return {};
    }
    return buildingClass->getRefusalTextId(refused.first());
}

// Each requirement is met when a building of its class has the footprint within that building's
// own influence range. The loop doesn't stop at the first failure, so every unmet requirement is
// weighed, while the icon shows the first one with a non-empty id.
bool PlacementMarkerBuilding::checkRequirements(const TileCoord& origin)
{
    const game::map::TileMap* map = getTileMap();
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    bool result = true;
    std::string firstUnmet;
    for (const game::map::RequiredBuildingInfo& requirement : buildingClass->getRequiredInfluences()) {
        bool met = false;
        for (game::map::Building* building : map->getBuildings()) {
            // A requirement without a class matches no building and so stays unmet.
            if (!requirement.buildingClass || !building->getBuildingClass()->isA(requirement.buildingClass)) {
                continue;
            }
            const int range = static_cast<int>(building->getBuildingClass()->getInfluenceRange(building));
            if (building->isAreaInRadius({origin.x, origin.y}, w, h, range)) {
                met = true;
                break;
            }
        }
        if (met) {
            continue;
        }
        if (firstUnmet.empty()) {
            firstUnmet = requirement.id;
        }
        // An unmet requirement with the flag set still shows its icon but doesn't refuse the tile.
        if (!requirement.flag) {
            result = false;
            // The building it needs nearby is the class's own rule.
            refused.add(game::map::PlacementRule::ClassRule);
        }
    }
    if (firstUnmet.empty()) {
        removeRequirementIcon();
    } else {
        showRequirementIcon(firstUnmet);
    }
    return result;
}

// Keeps the present icon when the name is unchanged, as tests repeat while the marker moves. The
// argument must not be requirementName itself, since removing the old icon clears that string
// before the frame is looked up.
void PlacementMarkerBuilding::showRequirementIcon(const std::string& name)
{
    if (requirementIcon && requirementName == name) {
        return;
    }
    removeRequirementIcon();
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName("notification_building_" + name + ".png");
    // A missing frame gives an empty sprite, so the alert badge still has a parent to hang on.
    requirementIcon = frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : cocos2d::Sprite::create();
    requirementIcon->retain();
    requirementName = name;
    requirementIcon->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    if (previewDrawable) {
        requirementIcon->setPosition(previewNode->getPosition() + previewDrawable->getTopCenter());
    }
    if (cocos2d::SpriteFrame* alert = cache->getSpriteFrameByName("notification_building_alert.png")) {
        cocos2d::Sprite* badge = cocos2d::Sprite::createWithSpriteFrame(alert);
        badge->setAnchorPoint(cocos2d::Vec2::ZERO);
        badge->setPosition(0.0f, 0.0f);
        requirementIcon->addChild(badge);
    }
    addChild(requirementIcon, kRequirementZ);
}

void PlacementMarkerBuilding::removeRequirementIcon()
{
    if (requirementIcon) {
        requirementIcon->removeFromParent();
        requirementIcon->release();
        requirementIcon = nullptr;
    }
    requirementName.clear();
}

cocos2d::Color4B PlacementMarkerBuilding::footprintTint()
{
    const vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    return styles ? styles->getColor4(kFootprintTintEntry) : cocos2d::Color4B::WHITE;
}

// Colour is halved along with alpha because draw blends with premultiplied factors; halving alpha
// alone would leave the range too bright. A colour of (0, 200, 100, 200) becomes (0, 100, 50,
// 100).
cocos2d::Color4B PlacementMarkerBuilding::rangeTint(const game::GameInstance* game)
{
    const cocos2d::Color4B c = TileMapLayer::getCoverageColour(game, true);
    return cocos2d::Color4B(c.r / 2, c.g / 2, c.b / 2, c.a / 2);
}

// Does its work once after a change, however many tests ran since the last frame. The atlas is
// bound to the green frame's texture, so the red and white frames must lie in the same texture to
// draw properly.
void PlacementMarkerBuilding::rebuildQuads()
{
    if (!overlayDirty) {
        return;
    }
    overlayDirty = false;
    if (!frames[0]) {
        return;
    }
    const ssize_t count = static_cast<ssize_t>(overlayTiles.size());
    if (!overlayAtlas) {
        overlayAtlas =
            cocos2d::TextureAtlas::createWithTexture(frames[0]->getTexture(), std::max<ssize_t>(1, count));
        if (!overlayAtlas) {
            return;
        }
        overlayAtlas->retain();
    }
    overlayAtlas->removeAllQuads();
    // The count covers tiles without a look too, so it is an upper bound on the quads and the
    // inserts below stay within capacity.
    if (overlayAtlas->getCapacity() < count) {
        overlayAtlas->resizeCapacity(count);
    }
    const cocos2d::Color4B footprintColour = footprintTint();
    const cocos2d::Color4B rangeColour = rangeTint(getTileMap()->getGame());
    ssize_t index = 0;
    for (const auto& entry : overlayTiles) {
        cocos2d::SpriteFrame* frame = nullptr;
        switch (entry.second.look) {
        case Look::Green:
            frame = frames[0];
            break;
        case Look::Red:
            frame = frames[1];
            break;
        case Look::White:
            frame = frames[2];
            break;
        case Look::None:
            break;
        }
        if (!frame) {
            continue;
        }
        const cocos2d::Color4B colour = entry.second.kind == KindFootprint ? footprintColour : rangeColour;
        // The frame is drawn at half its size with its right edge on the point: moved a quarter of
        // its width to the right it lies on the tile, as the coverage overlay's frames do.
        const cocos2d::Vec2 centring(frame->getOriginalSize().width / 4.0f, 0.0f);
        cocos2d::V3F_C4B_T2F_Quad quad;
        util::makeSpriteFrameQuad(frame, quad, 0.5f,
                                  previewNode->getPosition() +
                                      tileToLocal(entry.first.first, entry.first.second) + centring,
                                  colour);
        // The index advances for drawn tiles alone, which keeps the quads contiguous when tiles
        // are skipped.
        overlayAtlas->insertQuad(&quad, index++);
    }
}

void PlacementMarkerBuilding::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                                    uint32_t parentFlags)
{
    // Must come before the base visit, which calls draw; otherwise the overlay would lag a frame
    // behind the latest test.
    rebuildQuads();
    PlacementMarker::visit(renderer, parentTransform, parentFlags);
}

void PlacementMarkerBuilding::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t)
{
    if (!overlayAtlas || !program || overlayAtlas->getTotalQuads() == 0) {
        return;
    }
    // The command is a member because the renderer keeps its address and executes it after draw
    // has returned; a local one would be gone by then.
    batchCommand.init(getGlobalZOrder(), program, cocos2d::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                      overlayAtlas, transform, 0);
    renderer->addCommand(&batchCommand);
}

bool PlacementMarkerBuilding::isOnMarker(float dx, float dy)
{
    // The offset is measured from the node, but the preview hangs tileRaise below it, so the raise
    // is added back to get a point in the preview's terms.
    return previewDrawable && previewDrawable->hitTest(cocos2d::Vec2(dx, dy + tileRaise()));
}

int PlacementMarkerBuilding::getFootprintSize()
{
    return previewBuilding ? std::max(previewBuilding->getWidth(), previewBuilding->getHeight()) : 1;
}

void PlacementMarkerBuilding::onTileChanged(const TileCoord&, const TileCoord&)
{
    // Listeners are called before the new tile is tested here, so they shouldn't rely on a fresh
    // result for it.
    fireTileChanged();
    recomputePlaceable();
}

bool PlacementMarkerBuilding::refresh()
{
    recomputePlaceable();
    return true;
}

// Creates the object, copies the preview's state onto it and puts it on the map. The preview
// itself is not placed and stays with the marker, ready for another placement.
bool PlacementMarkerBuilding::place()
{
    game::map::TileMap* map = getTileMap();
    if (!previewBuilding || !map) {
        return false;
    }
    const int w = previewBuilding->getWidth();
    const int h = previewBuilding->getHeight();
    // The same origin rule as in isPlaceable: a 3 x 2 footprint ending on tile (10, 12) starts at
    // (8, 11).
    const TileCoord origin{tile.x - w + 1, tile.y - h + 1};
    game::GameInstance* game = map->getGame();
    const std::string name = previewBuilding->getObjectName();
    bool direct = false;
    game::map::Building* object = buildingClass->createConstructionSite(game, name);
    // A class that yields no construction site is built at once; direct remembers this, because
    // the two cases notify the game and hire differently below.
    if (!object) {
        object = buildingClass->createBuilding(game, name);
        direct = true;
    }
    if (!object) {
        return false;
    }
    object->setFlags(previewBuilding->getFlags());
    glimmerix::Properties properties = previewBuilding->getProperties();
    object->setProperties(std::move(properties));
    if (!map->placeBuilding(origin.x, origin.y, object)) {
        // The map refused the object, so it still belongs to this method and must be freed here.
        // The tile is tested again so the overlay shows the present state.
        delete object;
        recomputePlaceable();
        flicker();
        return false;
    }
    applyPageContext(object, map, origin.x, origin.y);
    // The object already stands on the map, so this counts as success; without a game there is
    // just nobody to notify or hire.
    if (!game) {
        return true;
    }
    if (direct) {
        game->notifyBuildingConstructed(object);
        game->addExperience(object->getBuildingClass()->getConstructionExperience(game), 0, object,
                            object->getBuildingClass()->getNameTextId());
        util::playBuildCloudEffect(object);
        const auto& jobs = object->getBuildingClass()->getJobs();
        if (!jobs.empty()) {
            if (game::map::Unit* worker = map->findFreeWorker(jobs.front())) {
                object->tryAssignWorker(worker);
            }
        }
    } else {
        game->notifyConstructionStarted(object, buildingClass);
        // Nothing else in the town hires builders for a new site: the free townsfolk take its
        // builders' places, as the first worker of a building placed at once is hired above.
        const game::map::BuildingClass* siteClass = object->getBuildingClass();
        for (game::map::UnitClass* job : siteClass->getJobs()) {
            // The limit counts workers across all jobs. With a maximum of 4 and three free workers
            // for the first job, the second job can fill one place.
            while (static_cast<std::int32_t>(object->getWorkers().size()) < siteClass->getMaxWorkers()) {
                game::map::Unit* worker = map->findFreeWorker(job);
                if (!worker || !object->tryAssignWorker(worker)) {
                    // Leaves the inner loop alone, so the next job is still tried. Stopping on a
                    // failed assignment matters: the worker count wouldn't grow and the loop could
                    // repeat forever.
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace game::scenes::mapscene
