/*
 * Draws four workshops through one shared class; they differ in their Look record and their
 * selection shape. createNode makes the base sprite once and hands over to onBuildingChanged,
 * which adds the overlay, stills a preview and switches the smoke; worker changes run through the
 * same method. onVisitorSlotChanged works apart from that and keeps one work animation per named
 * slot in m_work. The base and the work animations are retained here and released in the
 * destructor, while the overlay is held only as a child of the base.
 */
#include "content/buildings/drawables/ProducerDrawables.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/BuildingClass.h"

namespace game::drawables {

using cocos2d::Sprite;
using cocos2d::Vec2;

// Only a reference to the look is stored, so the look must outlive the drawable; the ones passed
// in below are constants that last as long as the program.
WorkshopDrawable::WorkshopDrawable(map::Building* building, const Look& look)
    : AbstractBuildingDrawable(building), m_look(look)
{
}

WorkshopDrawable::~WorkshopDrawable()
{
    // Each sprite in m_work was retained once when it was put in, so it gets exactly one release
    // here.
    for (auto& [name, sprite] : m_work) {
        sprite->release();
    }
    if (m_base) {
        m_base->release();
    }
}

cocos2d::Node* WorkshopDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    // A null building gives an empty node, and a base sprite that already exists is not made
    // again.
    if (building && !m_base) {
        m_base = createSpriteOfFrame(building->getBuildingClass()->getBaseId() + m_look.baseFrameSuffix);
        if (m_base) {
            // This reference keeps the base alive whatever happens to its parent node; the
            // destructor gives it back.
            m_base->retain();
            m_base->setAnchorPoint(Vec2(0.5f, 0.0f));
        }
    }
    if (m_base) {
        created->addChild(m_base);
    }
    // Has to follow the creation of the base, since the method returns at once without one.
    onBuildingChanged();
    return created;
}

void WorkshopDrawable::onBuildingChanged()
{
    if (!m_base || !building) {
        return;
    }
    // The overlay is found again by its tag, so repeated calls add it only once.
    Sprite* overlay = static_cast<Sprite*>(m_base->getChildByTag(OverlayTag));
    if (!overlay && m_look.overlay) {
        overlay = createSpriteOfFrame(std::string(m_look.overlay) + ".0.png");
        if (overlay) {
            overlay->setAnchorPoint(Vec2(0.0f, 0.0f));
            prepareNode(createFrameAnimation(m_look.overlay, true, 0.13f), overlay, this);
            m_base->addChild(overlay, m_look.overlayZOrder, OverlayTag);
        }
    }
    if (building->getState() == map::Building::StatePreview) {
        // The building being placed stands still.
        if (overlay) {
            overlay->stopAllActions();
        }
        m_base->stopAllActions();
        // Leaving here also means that a preview never reaches the smoke code below.
        return;
    }
    if (m_look.smokeAlways || !building->getWorkers().empty()) {
        const cocos2d::Size size = m_base->getContentSize();
        // The place scales with the picture: on a base of 100 by 200 the bakery's shares 0.5 and
        // 0.9 give (50, 180).
        startSmoke(m_base, size.width * m_look.smokeX, size.height * m_look.smokeY, m_look.smokeScale);
    } else if (Sprite* smoke = getSmokeSprite()) {
        smoke->removeFromParent();
    }
}

void WorkshopDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    const std::string name = BuildingSlots::get().getVisitorSlotName(slot);
    // Slots without an entry in the look are ignored, for example a "stove2" in a bakery.
    const auto look = m_look.workAnimations.find(name);
    if (look == m_look.workAnimations.end() || !m_base) {
        return;
    }
    const auto shown = m_work.find(name);
    // Status 3 is the only one that shows the animation; any other value takes it away.
    if (status != 3) {
        if (shown != m_work.end()) {
            // The retained reference keeps the sprite valid while it is detached. Its map entry
            // goes too, so that a later status 3 builds a new one.
            shown->second->removeFromParentAndCleanup(true);
            shown->second->release();
            m_work.erase(shown);
        }
        return;
    }
    // A repeated status 3 leaves the running animation alone instead of stacking a second one on
    // it.
    if (shown != m_work.end()) {
        return;
    }
    Sprite* animation = createSpriteOfFrame(look->second + ".0.png");
    if (!animation) {
        return;
    }
    animation->retain();
    animation->setAnchorPoint(m_look.workOnNode ? Vec2(0.5f, 0.0f) : Vec2(0.0f, 0.0f));
    prepareNode(createFrameAnimation(look->second, true, 0.05f), animation, this);
    // Falls back to the base sprite when the drawable has no node.
    cocos2d::Node* parent = m_look.workOnNode && node ? node : m_base;
    // The blacksmith's two animations share tag 302, so they are told apart by their slot name in
    // m_work, not by the tag.
    parent->addChild(animation, 200, m_look.workTag);
    m_work[name] = animation;
}

void WorkshopDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    // The smoke depends on the list of workers, so it is decided afresh after the base class has
    // done its part.
    onBuildingChanged();
}

void WorkshopDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

cocos2d::Node* WorkshopDrawable::getBaseSprite()
{
    return m_base;
}

Sprite* WorkshopDrawable::getWorkAnimation(const std::string& slotName) const
{
    const auto shown = m_work.find(slotName);
    return shown == m_work.end() ? nullptr : shown->second;
}

namespace {

// The values follow the order of the fields in Look. A work tag used on the base sprite must
// differ from OverlayTag (300), or the overlay lookup could return the worker instead.
const WorkshopDrawable::Look BakeryLook = {
    "_00.0.png", "ani_bakery_00", 1, 0.5f, 0.9f, 0.8f, false, {{"stove", "ani_bakery_01"}}, 301, false};
const WorkshopDrawable::Look BlacksmithLook = {
    "_01.0.png", "ani_blacksmith_01",
    200,         0.4f,
    0.95f,       0.8f,
    false,       {{"stove", "ani_blacksmith_02"}, {"stove2", "ani_blacksmith_03"}},
    302,         false};
// Without an overlay the z-order 0 has no effect. The work animation goes on the drawable's node,
// so its tag 300 does not meet the overlay tag on the base.
const WorkshopDrawable::Look ButcherLook = {
    "_00.0.png", nullptr, 0, 0.44f, 0.93f, 0.5f, true, {{"butcherslot", "ani_butcher_00"}}, 300, true};
const WorkshopDrawable::Look CoalerLook = {
    "_00.0.png", nullptr, 0, 0.3f, 0.68f, 0.55f, true, {{"coaler1", "ani_coaler_00"}}, 301, false};

} // namespace

BakeryDrawable::BakeryDrawable(map::Building* building) : WorkshopDrawable(building, BakeryLook) {}

SelectionShape* BakeryDrawable::getSelectionShape()
{
    // Built at the first call and shared by all bakeries; being static, it stays valid after the
    // method returns.
    static PolygonShape shape({{3.5f, 38},
                               {-16.5f, 32.5f},
                               {-34, 40.5f},
                               {-34, 68},
                               {-27.5f, 85},
                               {-6.5f, 92},
                               {-8, 95},
                               {-4, 102},
                               {3, 95.5f},
                               {2.5f, 89.5f},
                               {13, 86.5f},
                               {18, 73.5f},
                               {15.5f, 72},
                               {16, 64},
                               {22.5f, 57},
                               {22.5f, 44},
                               {10.5f, 38}});
    return &shape;
}

BlacksmithDrawable::BlacksmithDrawable(map::Building* building) : WorkshopDrawable(building, BlacksmithLook)
{
    // One static shape serves every blacksmith, so changing it through one drawable would change
    // it for all.
    static PolygonShape shape(
        {{33.5f, 39.5f},  {16.5f, 31.5f}, {-4.5f, 25.5f}, {-31, 38.5f},    {-30, 44.5f}, {-21.5f, 49},
         {-30.5f, 54.5f}, {-21.5f, 59},   {-22, 64.5f},   {-17.5f, 68.5f}, {-14.5f, 84}, {-14.5f, 104},
         {-17.5f, 107},   {-13, 113.5f},  {-6, 109.5f},   {-6, 90},        {-2, 95},     {8, 86.5f},
         {27.5f, 80.5f},  {36, 60.5f},    {33, 59}});
    selectionShape = &shape;
}

ButcherDrawable::ButcherDrawable(map::Building* building) : WorkshopDrawable(building, ButcherLook) {}

SelectionShape* ButcherDrawable::getSelectionShape()
{
    static PolygonShape shape({{-3.5f, 22.5f}, {-37, 42},      {-37, 56.5f},   {-21.5f, 64},   {-14, 82.5f},
                               {-8, 86},       {4, 79.5f},     {7, 86},        {18, 80.5f},    {30, 78},
                               {38, 75},       {37, 68.5f},    {42.5f, 68.5f}, {43.5f, 66.5f}, {36.5f, 63},
                               {37, 60},       {39.5f, 54.5f}, {35, 48.5f},    {35, 40.5f},    {17, 31}});
    return &shape;
}

CoalerDrawable::CoalerDrawable(map::Building* building) : WorkshopDrawable(building, CoalerLook)
{
    static PolygonShape shape({{36.5f, 35},
                               {20, 30.5f},
                               {-28.5f, 31.5f},
                               {-46, 41.5f},
                               {-47, 55.5f},
                               {-42, 65},
                               {-28, 69.5f},
                               {-18.5f, 75.5f},
                               {-7, 58},
                               {6, 63},
                               {20, 69.5f},
                               {33, 59.5f},
                               {41.5f, 44}});
    selectionShape = &shape;
}

} // namespace game::drawables
