/*
 * Puts moving overlays on the pictures of two production buildings. The warehouse adds its loop
 * once, when onBuildingChanged finds no child under AnimationTag on the main node. The well reacts
 * to slot status instead: onVisitorSlotChanged creates the drawing sprite when status 3 arrives
 * and drops it on another status, with m_drawing recording which of the two holds.
 */
#include "content/buildings/drawables/StorageAndWellDrawables.h"

#include "content/buildings/BuildingHelpers.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"

#include <cstdint>

namespace game::drawables {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;

// The pace varies in hundredths of a second: a draw of 3 gives 0.15 + 0.03 = 0.18 s per frame,
// kept for the drawable's lifetime.
WarehouseDrawable::WarehouseDrawable(map::Building* building)
    : ProductionBuildingDrawable(building, "_00.0.png"),
      m_frameDelay(0.15f + static_cast<float>(varnholt::randomIndex(6)) / 100.0f)
{
}

void WarehouseDrawable::onBuildingChanged()
{
    Node* main = getMainNode();
    // Looking on the main node itself, not at m_animation, means that a new main node gets a
    // sprite of its own.
    if (!main || !building || main->getChildByTag(AnimationTag)) {
        return;
    }
    std::vector<cocos2d::SpriteFrame*> frames;
    getAnimationFrames("ani_warehouse_00", frames);
    Sprite* sprite = createSpriteOfFrame("ani_warehouse_00.0.png");
    if (!sprite) {
        return;
    }
    m_animation = keep(sprite);
    m_animation->setAnchorPoint(Vec2(0.0f, 0.0f));
    // Without frames the first picture simply stays still.
    if (!frames.empty()) {
        m_animation->runAction(
            cocos2d::RepeatForever::create(cocos2d::Animate::create(createAnimation(frames, m_frameDelay))));
    }
    main->addChild(m_animation, 200, AnimationTag);
    // stopAllActions does not reach children, so sprite and main node are stopped one by one.
    if (isPreview()) {
        m_animation->stopAllActions();
        main->stopAllActions();
    }
}

SelectionShape* WarehouseDrawable::getSelectionShape()
{
    static PolygonShape shape(
        {{4.5f, 26},   {-39, 45.5f},    {-33.5f, 48.5f}, {-32, 72},    {-39, 74},      {-35.5f, 85.5f},
         {-39, 90.5f}, {-23.5f, 113},   {-11, 108.5f},   {-3, 116.5f}, {0.5f, 113.5f}, {0.5f, 110},
         {9, 109.5f},  {11.5f, 110.5f}, {14.5f, 103.5f}, {15, 97.5f},  {20, 87.5f},    {17, 85},
         {16, 73},     {19.5f, 61.5f},  {24.5f, 51.5f},  {36.5f, 44},  {24, 32}});
    return &shape;
}

WellDrawable::WellDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_00.0.png") {}

void WellDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    Node* main = getMainNode();
    if (!main || slotName(slot) != "well") {
        return;
    }
    if (status != 3) {
        drop(m_drawing);
        return;
    }
    // A repeated status 3 keeps the sprite that is already running.
    if (m_drawing) {
        return;
    }
    m_drawing = makeAnimated("ani_well_00.0.png", "ani_well_00", 0.05f, Vec2(0.5f, 0.0f));
    if (!m_drawing) {
        return;
    }
    main->addChild(m_drawing, 200);
    // The visitor's own way of drawing water, where the script knows its look.
    util::AnimationScript* script = util::AnimationScriptCache::get("ani_well_00");
    // No unit, no script or an appearance the script lacks all end without a sequence, and the
    // sprite then keeps the plain loop from makeAnimated.
    const std::string appearance = unit ? BuildingSlots::get().getUnitAppearance(unit) : std::string();
    util::AnimationScriptSequence* sequence =
        script && !appearance.empty() ? script->getSequence(appearance) : nullptr;
    if (sequence) {
        // The sprite's address serves as a number here; on 64-bit platforms the cast drops the
        // upper half, so it cannot be turned back into a pointer.
        m_drawing->runAction(
            bindActionToOwner(this, sequence->createRunner(),
                              static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_drawing))));
    }
}

SelectionShape* WellDrawable::getSelectionShape()
{
    static PolygonShape shape({{4.75f, 25.3f},
                               {-6, 26},
                               {-12.5f, 31},
                               {-11.5f, 36},
                               {-8, 43},
                               {-8, 47},
                               {-13, 50.5f},
                               {5.5f, 59.15f},
                               {11.5f, 51},
                               {8.5f, 48},
                               {8.5f, 43},
                               {10.5f, 34},
                               {12, 30}});
    return &shape;
}

} // namespace game::drawables
