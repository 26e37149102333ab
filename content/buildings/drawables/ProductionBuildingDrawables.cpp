/*
 * Draws six production buildings on top of a common base class that owns the main picture.
 * createNode builds the node, lets the subclass add its fixed sprites in addLayers and then calls
 * onBuildingChanged to bring smoke, visibility and animations in line with the building.
 * onVisitorSlotChanged adds or drops the worker sprites, with status 3 meaning that the worker is
 * shown. Sprites are retained through keep and given up through drop, and the destructor releases
 * whatever is still in m_kept.
 */
#include "content/buildings/drawables/ProductionBuildingDrawables.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Stock.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"

#include <algorithm>

namespace game::drawables {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

const Vec2 ProductionBottomCentre(0.5f, 0.0f);
const Vec2 Corner(0.0f, 0.0f);

} // namespace

ProductionBuildingDrawable::ProductionBuildingDrawable(map::Building* building, const char* pictureSuffix)
    : AbstractBuildingDrawable(building), m_pictureSuffix(pictureSuffix)
{
}

ProductionBuildingDrawable::~ProductionBuildingDrawable()
{
    // The picture is detached before the loop because m_kept holds it too, and the release there
    // may free it.
    if (m_picture) {
        m_picture->stopAllActions();
        m_picture->removeFromParent();
    }
    for (Sprite* sprite : m_kept) {
        sprite->release();
    }
}

Node* ProductionBuildingDrawable::createNode()
{
    Node* created = Node::create();
    // Set before the two hooks below run, so that they can already work on the new node.
    m_main = created;
    if (building && !m_picture) {
        // keep passes null through, so a missing frame leaves m_picture null and the building
        // simply has no picture.
        m_picture = keep(createSpriteOfFrame(building->getBuildingClass()->getBaseId() + m_pictureSuffix));
        if (m_picture) {
            m_picture->setAnchorPoint(ProductionBottomCentre);
        }
    }
    if (m_picture) {
        // A cocos2d node can have only one parent, so on a second call the picture must leave the
        // old node before it joins the new one.
        m_picture->removeFromParent();
        created->addChild(m_picture);
    }
    // The layers come first because onBuildingChanged acts on them: it stops the saw, shows or
    // hides the manned monastery and stills the pigs of a preview.
    addLayers(created);
    onBuildingChanged();
    return created;
}

Node* ProductionBuildingDrawable::getBaseSprite()
{
    return m_picture;
}

bool ProductionBuildingDrawable::isPreview() const
{
    return building && building->getState() == map::Building::StatePreview;
}

bool ProductionBuildingDrawable::hasWorkers() const
{
    return building && !building->getWorkers().empty();
}

std::string ProductionBuildingDrawable::slotName(map::VisitorSlot* slot) const
{
    // A null slot gives an empty name, which matches none of the slot names the handlers compare
    // with, so they ignore it.
    return slot ? BuildingSlots::get().getVisitorSlotName(slot) : std::string();
}

// Every sprite kept here is owed one release, made either by drop or by the destructor. Returning
// the sprite, null included, lets calls be nested.
Sprite* ProductionBuildingDrawable::keep(Sprite* sprite)
{
    if (sprite) {
        sprite->retain();
        m_kept.push_back(sprite);
    }
    return sprite;
}

// Takes the pointer by reference so that the caller's member becomes null and can be tested or
// filled again. Calling it on null does nothing.
void ProductionBuildingDrawable::drop(Sprite*& sprite)
{
    if (!sprite) {
        return;
    }
    // Detaching comes before the release, while the reference from keep still holds the sprite;
    // the release may be the last one.
    sprite->removeFromParent();
    const auto kept = std::find(m_kept.begin(), m_kept.end(), sprite);
    if (kept != m_kept.end()) {
        m_kept.erase(kept);
        sprite->release();
    }
    sprite = nullptr;
}

// Returns null when the frame is missing, so callers check before adding it. The sprite is already
// kept but has no parent yet; placing it is up to the caller.
Sprite* ProductionBuildingDrawable::makeAnimated(const std::string& frame, const std::string& animation,
                                                 float delay, const Vec2& anchor)
{
    Sprite* sprite = createSpriteOfFrame(frame);
    if (!sprite) {
        return nullptr;
    }
    sprite->setAnchorPoint(anchor);
    prepareNode(createFrameAnimation(animation, true, delay), sprite, this);
    return keep(sprite);
}

void ProductionBuildingDrawable::smokeAt(float x, float y, float scale)
{
    if (!m_picture) {
        return;
    }
    // The arguments are shares of the picture's size: for a picture of 200 by 100 the mint's 0.6
    // and 0.8 give the point (120, 80).
    const cocos2d::Size size = m_picture->getContentSize();
    startSmoke(m_picture, size.width * x, size.height * y, scale);
}

// ---- Sawmill ----

SawmillDrawable::SawmillDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_01.0.png")
{
}

// Overwrites m_saw without looking at the old value, so callers drop the previous saw first;
// otherwise it would stay on its parent and in m_kept.
void SawmillDrawable::addSaw(Node* parent)
{
    m_saw = createSprite("ani_sawmill_01");
    if (!m_saw) {
        return;
    }
    keep(m_saw);
    m_saw->setAnchorPoint(ProductionBottomCentre);
    prepareNode(createFrameAnimation("ani_sawmill_01", true, 0.2f), m_saw, this);
    parent->addChild(m_saw, 200, SawTag);
}

void SawmillDrawable::addLayers(Node* created)
{
    // Clears the saw left from an earlier createNode, so that only the new node carries one.
    drop(m_saw);
    addSaw(created);
}

void SawmillDrawable::onBuildingChanged()
{
    Node* main = getMainNode();
    if (!main || !building) {
        return;
    }
    // The tag is looked up on the current main node, so a node freshly made by createNode gets its
    // own sprite and the one from the old node is dropped.
    if (!main->getChildByTag(IdleTag)) {
        drop(m_idle);
        m_idle = makeAnimated("ani_sawmill_00.0.png", "ani_sawmill_00", 0.05f, Corner);
        if (m_idle) {
            main->addChild(m_idle, 200, IdleTag);
        }
    }
    if (!isPreview() && m_idle) {
        m_idle->pause();
    }
    // Hidden after every building change, preview or not; only a status 3 at the "saw" slot makes
    // it visible.
    if (m_idle) {
        m_idle->setVisible(false);
    }
    // The saw stays in view but stands still until a worker starts.
    if (m_saw) {
        m_saw->stopAllActions();
    }
}

void SawmillDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    Node* main = getMainNode();
    if (!main || slotName(slot) != "saw") {
        return;
    }
    // In spite of its name, m_idle is what appears while the worker is at the saw.
    if (status == 3) {
        if (m_idle) {
            m_idle->setVisible(true);
            m_idle->resume();
        }
        // stopAllActions has removed the saw's animation for good, so resume could not bring it
        // back. The saw is built anew instead, whereas m_idle was only paused and can go on.
        drop(m_saw);
        addSaw(main);
        return;
    }
    if (m_idle) {
        m_idle->pause();
        m_idle->setVisible(false);
    }
    if (m_saw) {
        m_saw->stopAllActions();
    }
}

SelectionShape* SawmillDrawable::getSelectionShape()
{
    // Static, so all sawmills share it and the returned pointer stays valid.
    static PolygonShape shape(
        {{3, 20}, {-62, 52}, {-62, 84}, {-40, 104}, {-8, 118}, {22, 112}, {50, 92}, {62, 70}, {62, 52}});
    return &shape;
}

// ---- Mint ----

MintDrawable::MintDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_00.0.png")
{
    static PolygonShape shape(
        {{2, 18}, {-60, 50}, {-58, 88}, {-30, 112}, {-6, 110}, {10, 128}, {26, 120}, {58, 86}, {60, 50}});
    selectionShape = &shape;
}

void MintDrawable::onBuildingChanged()
{
    Node* main = getMainNode();
    if (!main || !building) {
        return;
    }
    // As in the sawmill, the tag ties the furnace to the current node: repeated calls keep it, a
    // new node gets a new one.
    if (!main->getChildByTag(FurnaceTag)) {
        drop(m_furnace);
        m_furnace = makeAnimated("ani_mint_01.0.png", "ani_mint_01", 0.13f, Corner);
        if (m_furnace) {
            main->addChild(m_furnace, 200, FurnaceTag);
        }
    }
    if (isPreview()) {
        // Stopping the main node's actions does not reach its children, so the furnace is stopped
        // on its own.
        if (m_furnace) {
            m_furnace->stopAllActions();
        }
        main->stopAllActions();
        // Returns before the smoke is decided, so a preview does not start any.
        return;
    }
    if (hasWorkers()) {
        smokeAt(0.6f, 0.8f, 0.8f);
    } else {
        stopSmoke();
    }
}

void MintDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    const std::string name = slotName(slot);
    // Maps the slot to a place in m_workers; -1 stands for a slot that shows nothing here.
    const int index = name == "gold" ? 0 : name == "gold2" ? 1 : -1;
    Node* main = getMainNode();
    if (index < 0 || !main) {
        return;
    }
    // A reference to the array entry, so that both drop and the assignment below change m_workers
    // itself.
    Sprite*& worker = m_workers[index];
    if (status != 3) {
        drop(worker);
        return;
    }
    if (!worker) {
        // For "gold2" the index is 1, which gives the animation "ani_mint_03", its first frame
        // "ani_mint_03.0.png" and the tag 302.
        const std::string animation = index == 0 ? "ani_mint_02" : "ani_mint_03";
        worker = makeAnimated(animation + ".0.png", animation, 0.05f, ProductionBottomCentre);
        if (worker) {
            main->addChild(worker, 200, 301 + index);
        }
    }
}

void MintDrawable::onWorkerAdded()
{
    ProductionBuildingDrawable::onWorkerAdded();
    // Run again because the smoke follows the number of workers.
    onBuildingChanged();
}

void MintDrawable::onWorkerRemoved()
{
    ProductionBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

// ---- Monastery ----

MonasteryDrawable::MonasteryDrawable(map::Building* building)
    : ProductionBuildingDrawable(building, "_00.0.png")
{
    // getSelectionShape below returns a polygon instead, so the diamond matters only where the
    // field itself is read.
    static DiamondShape diamond(-50, 15, 100, 95);
    selectionShape = &diamond;
}

void MonasteryDrawable::addLayers(Node* created)
{
    // The manned picture is made once and moved from node to node. It starts hidden, and the
    // onBuildingChanged that createNode calls next shows it if there are workers.
    if (!m_manned) {
        m_manned = keep(createSpriteOfFrame("ani_monestary_00.0.png"));
    }
    if (m_manned) {
        m_manned->removeFromParent();
        m_manned->setAnchorPoint(ProductionBottomCentre);
        m_manned->setVisible(false);
        created->addChild(m_manned, 10);
    }
}

void MonasteryDrawable::onBuildingChanged()
{
    if (m_manned) {
        m_manned->setVisible(hasWorkers());
    }
}

void MonasteryDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    const std::string name = slotName(slot);
    // Here 0 means no match, because 1 and 2 also number the animations. m_workers is indexed with
    // these values directly, so it needs room for index 2.
    const int index = name == "stove" ? 1 : name == "stove2" ? 2 : 0;
    Node* main = getMainNode();
    if (index == 0 || !main) {
        return;
    }
    Sprite*& worker = m_workers[index];
    if (status != 3) {
        drop(worker);
        return;
    }
    if (!worker) {
        // For "stove2" the index 2 picks the animation "ani_monestary_02" and the z-order 203,
        // which draws it above the worker of "stove" at 202.
        worker = makeAnimated("ani_monestary_01.0.png", "ani_monestary_0" + std::to_string(index), 0.05f,
                              ProductionBottomCentre);
        if (worker) {
            main->addChild(worker, 201 + index);
        }
    }
}

void MonasteryDrawable::onWorkerAdded()
{
    ProductionBuildingDrawable::onWorkerAdded();
    // The manned picture is shown or hidden by whether workers remain, so it is checked after each
    // change.
    onBuildingChanged();
}

void MonasteryDrawable::onWorkerRemoved()
{
    ProductionBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

SelectionShape* MonasteryDrawable::getSelectionShape()
{
    static PolygonShape shape(
        {{3, 16}, {-52, 44}, {-52, 80}, {-30, 100}, {-12, 132}, {4, 104}, {30, 98}, {52, 78}, {52, 44}});
    return &shape;
}

// ---- Pig farm ----

PigfarmDrawable::PigfarmDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_00.0.png")
{
}

void PigfarmDrawable::addLayers(Node* created)
{
    // Sprites from an earlier createNode are dropped before the list is cleared; clearing alone
    // would lose the pointers but leave the sprites on the old node.
    for (Sprite*& pig : m_pigs) {
        drop(pig);
    }
    m_pigs.clear();
    for (int i = 0; i <= 4; ++i) {
        const std::string name = "ani_pigfarm_0" + std::to_string(i);
        // A pig whose frame is missing is left out, so m_pigs may hold fewer than five but never a
        // null, which the loop in onBuildingChanged relies on.
        if (Sprite* pig = makeAnimated(name + ".0.png", name, 0.05f, ProductionBottomCentre)) {
            created->addChild(pig, 200);
            m_pigs.push_back(pig);
        }
    }
}

void PigfarmDrawable::onBuildingChanged()
{
    if (!getMainNode() || !building) {
        return;
    }
    if (isPreview()) {
        for (Sprite* pig : m_pigs) {
            pig->stopAllActions();
        }
        return;
    }
    // Unlike the mint and the tailor, the farm smokes with or without workers.
    smokeAt(0.55f, 0.98f, 1.0f);
}

void PigfarmDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    Node* main = getMainNode();
    if (!main || slotName(slot) != "swineherdslot") {
        return;
    }
    if (status != 3) {
        drop(m_worker);
        return;
    }
    // A second status 3 in a row finds the worker already there and adds nothing.
    if (!m_worker) {
        m_worker = makeAnimated("ani_pigfarm_05.0.png", "ani_pigfarm_05", 0.05f, ProductionBottomCentre);
        if (m_worker) {
            main->addChild(m_worker, 200);
        }
    }
}

SelectionShape* PigfarmDrawable::getSelectionShape()
{
    static PolygonShape shape(
        {{3, 18}, {-64, 50}, {-62, 76}, {-24, 98}, {8, 104}, {44, 84}, {64, 62}, {62, 48}});
    return &shape;
}

// ---- Tailor ----

TailorDrawable::TailorDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_00.0.png")
{
    static PolygonShape shape({{2, 10}, {-32, 28}, {-30, 62}, {-12, 78}, {10, 82}, {30, 60}, {32, 28}});
    selectionShape = &shape;
}

void TailorDrawable::onBuildingChanged()
{
    // A preview needs no stopping here, since the tailor has no running layer of its own; it only
    // has to be kept from smoking.
    if (!getMainNode() || !building || isPreview()) {
        return;
    }
    if (hasWorkers()) {
        smokeAt(0.5f, 0.95f, 0.8f);
    } else {
        stopSmoke();
    }
}

void TailorDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    const std::string name = slotName(slot);
    // "tailor1" uses entry 0 and "tailor2" entry 1, so both can work at once and leave
    // independently.
    const int index = name == "tailor1" ? 0 : name == "tailor2" ? 1 : -1;
    Node* main = getMainNode();
    if (index < 0 || !main) {
        return;
    }
    Sprite*& worker = m_workers[index];
    if (status != 3) {
        drop(worker);
        return;
    }
    if (worker) {
        return;
    }
    // No picture of its own: the tailor is all animation ("ani_tailor_01.png" is its name).
    cocos2d::Action* animation =
        createFrameAnimation(index == 0 ? "ani_tailor_00" : "ani_tailor_01.png", true, 0.05f);
    // Checked before the sprite is made, so that without an animation the entry stays null and the
    // next status 3 tries again.
    if (!animation) {
        return;
    }
    // Starts as an empty sprite and gets its pictures from the animation; keep holds it until drop
    // or the destructor.
    worker = keep(Sprite::create());
    worker->setAnchorPoint(ProductionBottomCentre);
    prepareNode(animation, worker, this);
    main->addChild(worker, 200);
}

void TailorDrawable::onWorkerAdded()
{
    ProductionBuildingDrawable::onWorkerAdded();
    onBuildingChanged();
}

void TailorDrawable::onWorkerRemoved()
{
    ProductionBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

// ---- Tannery ----

TanneryDrawable::TanneryDrawable(map::Building* building) : ProductionBuildingDrawable(building, "_00.0.png")
{
}

// The worker is all that changes in the tannery: it comes with status 3 and is dropped with any
// other status, and there is no smoke to update.
void TanneryDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    Node* main = getMainNode();
    if (!main || slotName(slot) != "tannerslot") {
        return;
    }
    if (status != 3) {
        drop(m_worker);
        return;
    }
    if (!m_worker) {
        m_worker = makeAnimated("ani_tanner_00.0.png", "ani_tanner_00", 0.05f, ProductionBottomCentre);
        if (m_worker) {
            main->addChild(m_worker, 200, WorkerTag);
        }
    }
}

SelectionShape* TanneryDrawable::getSelectionShape()
{
    // Shared by all tanneries and built at the first call.
    static PolygonShape shape(
        {{3, 14}, {-48, 38}, {-46, 70}, {-20, 90}, {6, 96}, {34, 80}, {48, 58}, {48, 38}});
    return &shape;
}

} // namespace game::drawables
