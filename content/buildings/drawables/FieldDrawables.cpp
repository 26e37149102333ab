/*
 * Draws crop fields, a herb garden and a sheep walk, and shows work animations while a unit
 * occupies the matching visitor slot. The slot callbacks compare the slot's name with their own
 * and take status 3 as the start of work and other values as its end. The garden and the sheep
 * walk also hide the working unit's drawable and remember the unit, so that the end of work can
 * show it again. Children of the node are looked up by tag, so the tags double as the record of
 * what is on display. Sprites kept in members are retained by the drawable and must be released by
 * it.
 */
#include "content/buildings/drawables/FieldDrawables.h"

#include "content/buildings/HarvestFields.h"
#include "engine/2d/Sprite.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <random>

namespace varnholt {

// Replaces the stage names only when the building's class says it cannot regrow; otherwise the
// base class chooses them. With the base name "corn_", stage 0 becomes "corn_0_rotten".
bool AbstractHarvestResourceDrawable::getStageFrameNames(const std::string& baseName,
                                                         const game::Theme* theme, std::string* stage0,
                                                         std::string* stage1, std::string* stage2,
                                                         std::string* stage3)
{
    game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    // A missing building or class ends the test before canRegrow is called on a null pointer.
    if (!type || type->canRegrow(building)) {
        return ResourceObjectDrawable::getStageFrameNames(baseName, theme, stage0, stage1, stage2, stage3);
    }
    // The cast gives null for a class that is not a harvest resource; disallowed then stays false
    // and stage 2 keeps its own picture.
    const auto* field = dynamic_cast<const AbstractHarvestResourceBuilding*>(type);
    const bool disallowed = field && field->isGrowthDisallowed(building);
    // Each output pointer may be null, so a caller can ask for just the stages it needs.
    if (stage0) {
        *stage0 = baseName + "0_rotten";
    }
    if (stage1) {
        *stage1 = baseName + "1_rotten";
    }
    // Where growth is disallowed, stages 2 and 3 share one picture: "corn_" gives "corn_3_rotten"
    // for both instead of "corn_2_rotten" for stage 2.
    if (stage2) {
        *stage2 = baseName + (disallowed ? "3_rotten" : "2_rotten");
    }
    if (stage3) {
        *stage3 = baseName + "3_rotten";
    }
    return true;
}

} // namespace varnholt

namespace game::drawables {

using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

bool isPreview(const map::Building* building)
{
    // A missing building counts as a preview, so callers may pass null.
    return !building || building->getState() == map::Building::StatePreview;
}

// Shows or hides the unit's own drawable, when it has one.
void showUnit(map::Unit* unit, bool visible)
{
    IDrawable* drawable = unit ? unit->peekDrawable() : nullptr;
    // A missing unit, drawable or node leaves everything as it is; peeking creates nothing to show
    // or hide.
    if (cocos2d::Node* shown = drawable ? drawable->peekNode() : nullptr) {
        shown->setVisible(visible);
    }
}

// The first appearance entry of the unit, made by its controller's skin.
map::UnitAppearance appearanceOf(map::Unit* unit)
{
    map::UnitController* controller = unit ? unit->getController() : nullptr;
    const UnitSkin* skin = controller ? controller->getSkin() : nullptr;
    // Without a unit, controller or skin the result is a default-constructed appearance. A skin
    // implies a unit, so the attributes can be read without another test.
    return skin ? skin->createAppearance(unit->getAttributes()) : map::UnitAppearance();
}

// A looping animation of the frames of the name at the delay, anchored at the bottom centre.
Sprite* loopingSprite(const std::string& firstFrame, const std::string& animation, float delay,
                      IDrawable* owner)
{
    // The caller gives both names because the frame numbering differs between sets:
    // "ani_sheepwalk_00" starts at ".0.png", "ani_sheepwalk_01" at ".00.png". The result is null
    // when the first frame gives no sprite, and callers must test for that.
    Sprite* sprite = createSpriteOfFrame(firstFrame);
    if (sprite) {
        sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
        prepareNode(createFrameAnimation(animation, true, delay), sprite, owner);
    }
    return sprite;
}

} // namespace

CornfieldDrawable::CornfieldDrawable(map::Building* building) : AbstractHarvestResourceDrawable(building)
{
    // The shape is static because selectionShape keeps only its address; all cornfields share it
    // and it outlives each of them.
    static PolygonShape shape(
        {{-0.5f, 16}, {-16, 23.5f}, {-16, 34.5f}, {-0.5f, 42.5f}, {15.5f, 34}, {16, 24}});
    selectionShape = &shape;
}

// Only the pointer to the place name is stored, so the text must outlive the drawable; the
// subclasses pass string literals.
WorkedFieldDrawable::WorkedFieldDrawable(map::Building* building, const char* placeName, bool mirrored)
    : AbstractHarvestResourceDrawable(building), m_placeName(placeName), m_mirrored(mirrored)
{
    setFlat(false);
}

// Gives back the reference taken when the work sprite was made. If the work has already ended, the
// pointer is null and there is nothing to release.
WorkedFieldDrawable::~WorkedFieldDrawable()
{
    if (m_work) {
        m_work->release();
    }
}

void WorkedFieldDrawable::onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount)
{
    AbstractHarvestResourceDrawable::onResourceSlotChanged(slot, oldAmount, newAmount);
    // Set again after the base class has handled the change and before the draw order is updated,
    // so that the update finds the field not flat whatever the base class did.
    setFlat(false);
    updateDrawOrder();
}

// Status 3 creates the work sprite once, from the unit's appearance; another status removes it.
// Slots with a different name are ignored.
void WorkedFieldDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    if (BuildingSlots::get().getVisitorSlotName(slot) != m_placeName) {
        return;
    }
    if (status != 3) {
        // The sprite leaves its parent before the drawable's own reference is released, and the
        // pointer is cleared so that the next status 3 can build a new one.
        if (m_work) {
            m_work->removeFromParentAndCleanup(true);
            m_work->release();
            m_work = nullptr;
        }
        return;
    }
    // A repeated status 3 keeps the running animation, and without a node there is nothing to
    // attach a sprite to.
    if (m_work || !node) {
        return;
    }
    const map::UnitAppearance look = appearanceOf(unit);
    // This is the animation's base name; adding ".0.png" gives the frame that the sprite starts
    // with.
    const std::string name = look.front().frameBaseName("work_1");
    m_work = createSpriteOfFrame(name + ".0.png");
    if (!m_work) {
        return;
    }
    // The extra reference keeps m_work valid even if the node tree drops the sprite first.
    m_work->retain();
    m_work->setAnchorPoint(Vec2(0.5f, 0.0f));
    m_work->setPosition(Vec2(0.0f, 0.0f));
    prepareNode(createFrameAnimation(name, true, 0.05f), m_work, this);
    // A negative horizontal scale flips the picture around its anchor, which lies at the middle of
    // its width, so the sprite stays in place.
    if (m_mirrored) {
        m_work->setScaleX(-1.0f);
    } else if (cocos2d::GLProgramState* state = getShaderState(m_work)) {
        m_work->setGLProgramState(state);
    }
    node->addChild(m_work);
}

HopsfieldDrawable::HopsfieldDrawable(map::Building* building) : WorkedFieldDrawable(building, "hops", true)
{
    static PolygonShape shape({{2.5f, 31.5f},
                               {7, 28},
                               {14, 23},
                               {6, 19.5f},
                               {-1.5f, 18},
                               {-8.5f, 20},
                               {-14.5f, 24.5f},
                               {-6.5f, 28.5f}});
    selectionShape = &shape;
}

VinefieldDrawable::VinefieldDrawable(map::Building* building) : WorkedFieldDrawable(building, "grapes", false)
{
    static PolygonShape shape({{-1.5f, 31.5f},
                               {6.5f, 28.5f},
                               {13.5f, 25.5f},
                               {13.5f, 21.5f},
                               {1.5f, 16.5f},
                               {-5.5f, 20},
                               {-13.5f, 23},
                               {-7.5f, 27.5f}});
    selectionShape = &shape;
}

// ---- Herb garden ----

HerbgardenDrawable::HerbgardenDrawable(map::Building* building) : AbstractBuildingDrawable(building)
{
    static PolygonShape shape({{-0.5f, 18.5f},
                               {-42, 40},
                               {-42, 60.5f},
                               {-11, 73},
                               {-10, 61},
                               {-0.5f, 61},
                               {19.5f, 55},
                               {41.5f, 45},
                               {41.5f, 40}});
    selectionShape = &shape;
}

HerbgardenDrawable::~HerbgardenDrawable()
{
    // Balances the retain in createNode.
    if (m_base) {
        m_base->release();
    }
}

cocos2d::Node* HerbgardenDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (!m_base) {
        // The base is made once and kept for later calls. cocos2d accepts a child only while it
        // has no parent, so the base must have left an earlier node before it is added to another.
        m_base = createSpriteOfFrame("building_herbgarden_00.0.png");
        if (m_base) {
            m_base->retain();
            m_base->setAnchorPoint(Vec2(0.5f, 0.0f));
        }
    }
    if (m_base) {
        created->addChild(m_base);
    }
    // This works on m_base and not on node, so it can run before the new node has been returned.
    onBuildingChanged();
    return created;
}

void HerbgardenDrawable::onBuildingChanged()
{
    if (!m_base || !building) {
        return;
    }
    // Only the regrow state has its own picture; every other state shows the "_00" one.
    const bool regrowing = building->getState() == map::Building::StateRegrow;
    m_base->setSpriteFrame(regrowing ? std::string("building_herbgarden_02.0.png")
                                     : std::string("building_herbgarden_00.0.png"));
}

// Swaps the visiting unit for a gardener animation at status 3 and swaps back at any other status.
// The gardener is found by its tag, so no member points to it.
void HerbgardenDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    if (!node || BuildingSlots::get().getVisitorSlotName(slot) != "herbgarden1") {
        return;
    }
    cocos2d::Node* gardener = node->getChildByTag(GardenerTag);
    if (status != 3) {
        if (gardener) {
            gardener->removeFromParentAndCleanup(true);
        }
        // The remembered unit goes before the argument, so the one that was hidden is shown again;
        // the argument serves only when none is remembered.
        showUnit(m_hidden ? m_hidden : unit, true);
        m_hidden = nullptr;
        return;
    }
    showUnit(unit, false);
    m_hidden = unit;
    if (gardener) {
        return;
    }
    Sprite* sprite = createSpriteOfFrame("ani_herbgarden_00.0.png");
    if (!sprite) {
        return;
    }
    sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    cocos2d::Action* work = nullptr;
    // Without a script or a matching sequence the action stays null, and the gardener is still
    // added, showing its first frame.
    if (util::AnimationScript* script = util::AnimationScriptCache::get("ani_herbgarden_00")) {
        if (util::AnimationScriptSequence* sequence =
                script->getSequence(unit ? unit->getAppearance() : "")) {
            work = sequence->createRunner(true);
        }
    }
    prepareNode(work, sprite, this);
    // The literal 200 is the draw order; GardenerTag has the same value but is a separate setting.
    node->addChild(sprite, 200, GardenerTag);
}

void HerbgardenDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                                          const Theme* theme)
{
    // Snow is added for the winter theme alone; other themes, or none, leave the list untouched.
    if (!theme || theme->getId() != "winter") {
        return;
    }
    if (Sprite* snow =
            loopingSprite("building_herbgarden_snow_00.0.png", "building_herbgarden_snow_00", 0.05f, this)) {
        snow->setPosition(Vec2(0.0f, 0.0f));
        out.emplace_back(snow, 5);
    }
}

cocos2d::Node* HerbgardenDrawable::getBaseSprite()
{
    return m_base;
}

// ---- Sheep walk ----

namespace {

// One looping picture of the sheep walk, with the tag it is found by and its draw order among the
// node's children.
struct SheepLayer {
    int tag;
    int order;
    const char* firstFrame;
    const char* animation;
    // Not made while a child with this tag is shown (0: always made).
    int blockedBy;
};

// The blocking tags must match the shearing table: 100 gives way to 105, 101 to 106 and 102 to
// 107. Layers 103 and 104 have no shearing counterpart.
const SheepLayer SheepLayers[] = {
    {101, 106, "ani_sheepwalk_01.00.png", "ani_sheepwalk_01", 106},
    {100, 107, "ani_sheepwalk_00.0.png", "ani_sheepwalk_00", 105},
    {103, 108, "ani_sheepwalk_03.00.png", "ani_sheepwalk_03", 0},
    {102, 109, "ani_sheepwalk_02.00.png", "ani_sheepwalk_02", 107},
    {104, 110, "building_sheepwalk_01.0.png", "building_sheepwalk_01", 0},
};

// An animation that takes the place of one sheep layer: "removes" is that layer's tag, "tag" is
// the animation's own.
struct Shearing {
    int removes;
    const char* animation;
    const char* firstFrame;
    int order;
    int tag;
};

// Indexed by variant. Each entry repeats the draw order of the layer it removes, so variant 0
// takes out layer 100 and is drawn at the same 107.
const Shearing Shearings[] = {
    {100, "ani_sheepwalk_10", "ani_sheepwalk_10.00.png", 107, 105},
    {101, "ani_sheepwalk_11", "ani_sheepwalk_11.00.png", 106, 106},
    {102, "ani_sheepwalk_12", "ani_sheepwalk_12.00.png", 109, 107},
};

} // namespace

// Before C++17 a static constexpr array needs this definition outside the class once it is used by
// reference, as the range loops below do.
constexpr int SheepwalkDrawable::ShearingTags[3];

SheepwalkDrawable::SheepwalkDrawable(map::Building* building) : AbstractBuildingDrawable(building)
{
    static PolygonShape shape({{5.5f, 18.5f},
                               {-47, 41},
                               {-49, 48.5f},
                               {-12.5f, 66},
                               {-13.5f, 75.5f},
                               {-2.5f, 75.5f},
                               {18.5f, 66},
                               {18.5f, 62.5f},
                               {48, 48.5f},
                               {48, 40.5f}});
    selectionShape = &shape;
}

cocos2d::Node* SheepwalkDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    // Set before the call because onBuildingChanged attaches the layers to node and returns at
    // once when it is null.
    node = created;
    onBuildingChanged();
    return created;
}

// Adds only the layers that are absent, so repeated calls neither double nor restart the sheep,
// and a layer removed for shearing returns once its blocker is gone.
void SheepwalkDrawable::onBuildingChanged()
{
    if (!node || !building) {
        return;
    }
    for (const SheepLayer& layer : SheepLayers) {
        // While variant 0 runs, tag 105 is present, so a state change in the meantime does not
        // bring layer 100 back.
        if (node->getChildByTag(layer.tag) || (layer.blockedBy && node->getChildByTag(layer.blockedBy))) {
            continue;
        }
        if (Sprite* sprite = loopingSprite(layer.firstFrame, layer.animation, 0.05f, this)) {
            node->addChild(sprite, layer.order, layer.tag);
        }
    }
    // A preview gets the same layers, but standing still.
    if (isPreview(building)) {
        for (const SheepLayer& layer : SheepLayers) {
            if (cocos2d::Node* child = node->getChildByTag(layer.tag)) {
                child->stopAllActions();
            }
        }
    }
}

void SheepwalkDrawable::startShearing(int variant, map::Unit* unit)
{
    // The variant indexes a table of three entries, so values outside 0 to 2 must be turned away
    // here.
    if (!node || variant < 0 || variant > 2) {
        return;
    }
    const Shearing& shearing = Shearings[variant];
    if (cocos2d::Node* sheep = node->getChildByTag(shearing.removes)) {
        sheep->removeFromParentAndCleanup(true);
    }
    showUnit(unit, false);
    m_hidden = unit;
    // The delay is twice that of the grazing layers.
    if (Sprite* sprite = loopingSprite(shearing.firstFrame, shearing.animation, 0.1f, this)) {
        node->addChild(sprite, shearing.order, shearing.tag);
    }
}

void SheepwalkDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    if (!node || BuildingSlots::get().getVisitorSlotName(slot) != "sheep1") {
        return;
    }
    if (status == 3) {
        for (int tag : ShearingTags) {
            if (node->getChildByTag(tag)) {
                // Already shearing.
                return;
            }
        }
        // The generator is seeded once and shared by all sheep walks. Both bounds of the
        // distribution are included, so it yields exactly the valid variants.
        static std::mt19937 draw(std::random_device{}());
        startShearing(static_cast<int>(std::uniform_int_distribution<int>(0, 2)(draw)), unit);
        return;
    }
    for (int tag : ShearingTags) {
        if (cocos2d::Node* shearing = node->getChildByTag(tag)) {
            showUnit(m_hidden ? m_hidden : unit, true);
            // The shearing sprite must go before onBuildingChanged runs, since its tag would
            // otherwise still block the sheep layer from being made again.
            shearing->removeFromParentAndCleanup(true);
            onBuildingChanged();
        }
    }
    m_hidden = nullptr;
}

void SheepwalkDrawable::createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const Theme* theme)
{
    if (!theme || theme->getId() != "winter") {
        return;
    }
    if (Sprite* snow =
            loopingSprite("building_sheepwalk_snow.0.png", "building_sheepwalk_snow", 0.05f, this)) {
        out.emplace_back(snow, 5);
    }
    if (Sprite* snow =
            loopingSprite("building_sheepwalk_01_snow.0.png", "building_sheepwalk_01_snow", 0.05f, this)) {
        // This second layer is placed relative to the effect order, while the first has the fixed
        // order 5.
        out.emplace_back(snow, getEffectZOrder() + 15);
    }
}

} // namespace game::drawables
