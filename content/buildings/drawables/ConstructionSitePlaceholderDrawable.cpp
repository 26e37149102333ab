#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"

#include "content/buildings/ConstructionSite.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"
#include "scenes/mapscene/render/TileFrameList.h"

#include <algorithm>

namespace varnholt {

using cocos2d::Vec2;

ConstructionSitePlaceholderDrawable::ConstructionSitePlaceholderDrawable(game::map::Building* placeholder)
    : VarnholtBuildingDrawable(placeholder)
{
    const int w = placeholder->getWidth();
    const int h = placeholder->getHeight();
    const float width = 16.0f * static_cast<float>(std::max(w, h));
    m_shape = std::make_unique<game::drawables::DiamondShape>(-width / 2.0f, 16.0f, width,
                                                              8.0f * static_cast<float>(w + h));
    selectionShape = m_shape.get();
}

ConstructionSitePlaceholderDrawable::~ConstructionSitePlaceholderDrawable()
{
    if (m_ground) {
        m_ground->release();
    }
    selectionShape = nullptr;
}

cocos2d::Node* ConstructionSitePlaceholderDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    onBuildingChanged();
    if (!m_ground) {
        m_ground = createGroundNode();
        if (m_ground) {
            m_ground->retain();
            created->addChild(m_ground);
        }
    }
    return created;
}

cocos2d::Vec2 ConstructionSitePlaceholderDrawable::getTopCenter()
{
    return VarnholtBuildingDrawable::getTopCenter() + Vec2(0.0f, 16.0f);
}

cocos2d::Node* ConstructionSitePlaceholderDrawable::createGroundNode()
{
    if (!building) {
        return nullptr;
    }
    cocos2d::Node* ground = cocos2d::Node::create();
    const int w = building->getWidth();
    const int h = building->getHeight();
    const game::drawables::ThemeMetrics m =
        getThemeMetrics().value_or(game::drawables::ThemeMetrics{64.0f, 32.0f, 32.0f, 16.0f});
    const int tw = static_cast<int>(m.sx);
    const int th = static_cast<int>(m.sy);
    const game::map::GroundType marked('p', "placement_node", game::map::GroundType::Unregistered, 1.0f,
                                       1.0f);
    game::map::TileMap patch(w, h, nullptr);
    patch.setCornerHeights(w, h, 0.0f);
    patch.resetGroundArea(w, h);
    if (w > 1 && h > 1) {
        patch.getGround().setVertexGround(1, 1, w - 1, h - 1, &marked, 1);
    }
    using game::scenes::mapscene::TileFrameList;
    using game::scenes::mapscene::TileLayoutEntry;
    for (const TileLayoutEntry& placement : TileFrameList::getInstance().createTileLayout(patch, true)) {
        cocos2d::SpriteFrame* frame = placement.frame->getFrame(0);
        cocos2d::Sprite* tile = frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!tile) {
            continue;
        }
        const int tx = placement.x + placement.frame->width - 1;
        const int ty = placement.y + placement.frame->height - 1;
        game::drawables::prepareNode(nullptr, tile, this);
        tile->setAnchorPoint(Vec2(0.5f, 0.0f));
        tile->setPosition(Vec2(static_cast<float>((tx - ty) * tw / 4),
                               static_cast<float>((w + h - 2) * th / 4 - (tx + ty) * th / 4)));
        ground->addChild(tile, tx + ty);
    }
    return ground;
}

bool ConstructionSitePlaceholderDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    const game::map::BuildingClass* target = building ? ConstructionSite::getTargetClass(building) : nullptr;
    if (buildingClass && buildingClass == target) {
        if (!hasIcon(PlacementIcon)) {
            if (cocos2d::Sprite* marker = game::drawables::createSpriteOfFrame("map_marker.png")) {
                marker->setAnchorPoint(Vec2(0.5f, 0.5f));
                showIcon(PlacementIcon, -10, marker, IconBob);
            }
        }
        return true;
    }
    if (!buildingClass && hasIcon(PlacementIcon)) {
        removeIcon(PlacementIcon);
    }
    return false;
}

void ConstructionSitePlaceholderDrawable::onThemeUnloading(const game::Theme* theme)
{
    clearThemeNodes();
    if (m_ground) {
        m_ground->removeFromParent();
        m_ground->release();
        m_ground = nullptr;
    }
}

void ConstructionSitePlaceholderDrawable::onThemeLoaded(const game::Theme* theme)
{
    refresh();
    applyTheme(theme);
    if (!m_ground && node) {
        m_ground = createGroundNode();
        if (m_ground) {
            m_ground->retain();
            node->addChild(m_ground);
        }
    }
    refreshVisitorSlots();
}

} // namespace varnholt
