/*
 * Supplies the outlines, animated layers and smoke of the military buildings. The three visible
 * ones are service building drawables: addLayers() hangs their extra sprites on the node being
 * created, and onBuildingChanged() brings smoke or guards in line with the building's present
 * condition. The battle ground builds on the plain building drawable instead and creates an empty
 * node, so its selection shape is what makes it reachable. The selection shapes are function-local
 * statics, shared by all drawables of a class.
 */
#include "content/buildings/drawables/MilitaryBuildingDrawables.h"

#include "content/buildings/StaticBuildings.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

BarracksDrawable::BarracksDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              // The lambda runs before the base constructor, so the shape exists by the time its
              // address is passed on. Being static, it outlives every drawable that points to it.
              static PolygonShape shape(
                  {{7.5, 20},    {-33, 39.5},   {-56.5, 51.5}, {-56.5, 58},  {-61.5, 63.5},  {-62, 72},
                   {-56, 77.5},  {-45.5, 77.5}, {-44.5, 75},   {-20, 87},    {-20.5, 105.5}, {-23.5, 108},
                   {-17, 112},   {-7.5, 129},   {2.5, 123.5},  {16, 120},    {26.5, 105.5},  {33, 101},
                   {29.5, 99},   {29.5, 91},    {27.5, 86},    {28.5, 82},   {34, 79.5},     {37, 82.5},
                   {43.5, 94.5}, {55, 96.5},    {61.5, 85.5},  {66.5, 81.5}, {63.5, 79},     {63.5, 48.5},
                   {41, 36.5}});
              return &shape;
          }(),
          1)
{
}

void BarracksDrawable::addLayers(Node* created)
{
    // The last argument falls from 200 to 198, giving each of the three layers its own place in
    // the order.
    addAnimation(created, "ani_barracks_00", 0.2f, 200);
    addAnimation(created, "ani_barracks_01", 0.2f, 199);
    addAnimation(created, "ani_barracks_02", 0.2f, 198);
}

void BarracksDrawable::onBuildingChanged()
{
    // A preview gets no smoke; only a building that is really placed does.
    if (!isPreview()) {
        smokeAt(0.45f, 0.94f, 1.0f);
    }
}

bool BarracksDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    // The null test comes first, so a call without a class answers false instead of reaching
    // isA().
    return buildingClass && buildingClass->isA(&getStaticBuildings().guardtowers[0]);
}

BanditcampDrawable::BanditcampDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              static PolygonShape shape({{0, 19.5},
                                         {-26, 27},
                                         {-46, 39.5},
                                         {-46.5, 52},
                                         {-38, 58.5},
                                         {-34.5, 55.5},
                                         {-34, 49.5},
                                         {-14.5, 62.5},
                                         {-3, 82},
                                         {7, 74},
                                         {18, 73},
                                         {28, 81},
                                         {45, 73.5},
                                         {46, 41.5},
                                         {29.5, 33}});
              return &shape;
          }(),
          1)
{
}

void BanditcampDrawable::addLayers(Node* created)
{
    // A missing frame only leaves out the fire; the rest of the camp is still built.
    if (Sprite* fire = game::drawables::createSpriteOfFrame("ani_banditcamp_00.0.png")) {
        // Anchored at the bottom middle, so the frame stands on the node's origin and extends
        // evenly to both sides.
        fire->setAnchorPoint(Vec2(0.5f, 0.0f));
        game::drawables::prepareNode(game::drawables::createFrameAnimation("ani_banditcamp_00", true, 0.2f),
                                     fire, this);
        created->addChild(fire, 10);
    }
}

void BanditcampDrawable::onBuildingChanged()
{
    if (!isPreview()) {
        smokeAt(0.6f, 0.37f, 0.75f);
    }
}

GuardtowerDrawable::GuardtowerDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              static PolygonShape shape({{-6, 25},
                                         {-12, 28},
                                         {-16, 33},
                                         {-15, 53},
                                         {-19, 60},
                                         {-18, 70},
                                         {-21, 74},
                                         {-21, 78},
                                         {-12, 86},
                                         {-1, 106},
                                         {11, 86},
                                         {21, 75},
                                         {19, 72},
                                         {19, 61},
                                         {14, 54},
                                         {14, 36},
                                         {15, 33},
                                         {13, 29},
                                         {5, 26}});
              return &shape;
          }(),
          1)
{
}

void GuardtowerDrawable::addLayers(Node* created)
{
    // The tower's animation and the guards are separate sprites at the same depth, 10. Because the
    // guards are added second, they are drawn over the animation.
    if (Sprite* watch = game::drawables::createSpriteOfFrame("ani_watchtower_00.0.png")) {
        watch->setAnchorPoint(Vec2(0.5f, 0.0f));
        game::drawables::prepareNode(game::drawables::createFrameAnimation("ani_watchtower_00", true, 0.2f),
                                     watch, this);
        created->addChild(watch, 10);
    }
    // The member takes no reference of its own, unlike the sprites in the mine drawables: the
    // parent node's child list keeps this sprite alive.
    m_guards = game::drawables::createSpriteOfFrame("ani_watchtower_01.0.png");
    if (m_guards) {
        m_guards->setAnchorPoint(Vec2(0.5f, 0.0f));
        // Starts hidden, since the layer may be created before anybody serves here;
        // onBuildingChanged() decides from then on.
        m_guards->setVisible(false);
        created->addChild(m_guards, 10);
    }
}

void GuardtowerDrawable::onBuildingChanged()
{
    // Null before addLayers() has run, and also when the guards' frame could not be found.
    if (m_guards) {
        m_guards->setVisible(hasWorkers());
    }
}

BattleGroundDrawable::BattleGroundDrawable(game::map::Building* building) : BuildingDrawable(building)
{
    // Set in the body because this base constructor takes only the building, whereas the service
    // building base receives its shape as an argument.
    static game::drawables::RectangleShape shape(-10.0f, 15.0f, 20.0f, 60.0f);
    selectionShape = &shape;
}

Node* BattleGroundDrawable::createNode()
{
    Node* created = Node::create();
    onBuildingChanged();
    return created;
}

} // namespace varnholt
