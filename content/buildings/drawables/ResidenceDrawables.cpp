/*
 * Draws a residence as one picture with chimney smoke and shows bubbles when a slot's stock
 * changes. The abstract class does the work: createNode asks the subclass for a frame name, hangs
 * that picture on a new node and then calls onBuildingChanged, which starts the smoke. A slot
 * change may show a bubble and then runs the same refresh. The two subclasses supply the outline,
 * the smoke's place and the frame name, and the second adds decay overlays. The picture is shared
 * state: without it the refresh does nothing.
 */
#include "content/buildings/drawables/ResidenceDrawables.h"

#include "content/buildings/ResidenceBase.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"

#include <cmath>

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;
using game::map::ResourceSlotInfo;

namespace {

constexpr float BubbleDuration = 1.0f;
// Tested with != 0 below, so a coin slot carrying either of the two flags counts.
constexpr std::uint32_t CoinSlotFlags = ResidenceBase::TaxPayoutFlag | ResidenceBase::TreasuryFlag;

PolygonShape* townhouseShape()
{
    // Built on the first call and shared by every townhouse drawable, which keeps only the
    // pointer. The outline runs from -23 to 24 across and from 26.5 to 92 in height.
    static PolygonShape shape({{4, 27},
                               {0.5, 29.5},
                               {-6, 26.5},
                               {-23, 36.5},
                               {-21.5, 45},
                               {-15.5, 48.5},
                               {-15.5, 60.5},
                               {-23, 65},
                               {-14, 81},
                               {-14, 90.5},
                               {-5.5, 92},
                               {8.5, 83.5},
                               {14, 83.5},
                               {18, 79},
                               {24, 66.5},
                               {21, 65},
                               {19.5, 47.5},
                               {22.5, 44},
                               {21.5, 35.5}});
    return &shape;
}

PolygonShape* countryHomeShape()
{
    // Shared in the same way; this outline is larger, from -42 to 43 across and from 24 to 115 in
    // height.
    static PolygonShape shape(
        {{0, 24},      {-16, 31.5}, {-28, 35},  {-28, 42},      {-38, 46.5},   {-38, 50.5}, {-39.5, 79},
         {-42, 80.5},  {-28, 105},  {-13, 99},  {-14.5, 107.5}, {-9.5, 103.5}, {-10, 99},   {0, 107.5},
         {2.5, 103.5}, {4, 111.5},  {10, 115},  {13, 111},      {13, 101.5},   {21, 106.5}, {25, 103},
         {33.5, 106},  {43, 89.5},  {41, 60.5}, {40, 59.5},     {40, 41.5},    {27, 35},    {23.5, 36.5}});
    return &shape;
}

} // namespace

AbstractResidenceDrawable::AbstractResidenceDrawable(game::map::Building* building,
                                                     game::drawables::SelectionShape* shape, float smokeX,
                                                     float smokeY)
    : AbstractBuildingDrawable(building), m_smokeX(smokeX), m_smokeY(smokeY)
{
    selectionShape = shape;
}

AbstractResidenceDrawable::~AbstractResidenceDrawable()
{
    // Gives back the reference taken in createNode. A node that still has the picture as its child
    // holds its own.
    if (m_main) {
        m_main->release();
    }
}

Node* AbstractResidenceDrawable::createNode()
{
    Node* created = Node::create();
    // A repeated call lets go of the previous picture before the pointer is overwritten, otherwise
    // that reference would leak.
    if (m_main) {
        m_main->release();
    }
    m_main = game::drawables::createSpriteOfFrame(getPictureFrame());
    if (m_main) {
        // The drawable's own reference keeps m_main valid for later refreshes even after the
        // created node is gone.
        m_main->retain();
        m_main->setAnchorPoint(Vec2(0.5f, 0.0f));
        created->addChild(m_main);
    }
    // Must come after the picture is made, because the smoke is placed by the picture's size and
    // hangs on it.
    onBuildingChanged();
    return created;
}

Node* AbstractResidenceDrawable::getBaseSprite()
{
    return m_main;
}

void AbstractResidenceDrawable::onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount,
                                                      float newAmount)
{
    if (!slot) {
        return;
    }
    // Only a slot with the output flag and without the input flag passes; one that has both shows
    // no bubble for arriving goods. The bubble carries the increase, so going from 3 to 5 shows 2.
    const ResourceSlotInfo* definition = slot->getDefinition();
    if ((definition->flags & (ResourceSlotInfo::Input | ResourceSlotInfo::Output)) ==
            ResourceSlotInfo::Output &&
        newAmount > oldAmount) {
        util::showResourceBubble({definition->resource, newAmount - oldAmount}, building, BubbleDuration);
    }
    if (definition->resource == &game::eco::Resources::coins && (definition->flags & CoinSlotFlags) != 0) {
        // The loss is rounded to whole coins: going from 12 to 9.6 loses 2.4 and shows 2, while a
        // loss of 0.4 rounds to 0 and shows nothing. A rising amount gives zero or less, so this
        // bubble and the one above cannot both appear in one call.
        const int paid = static_cast<int>(std::lround(oldAmount - newAmount));
        if (paid > 0) {
            util::showResourceBubble({definition->resource, static_cast<float>(paid)}, building,
                                     BubbleDuration);
        }
    }
    onBuildingChanged();
}

void AbstractResidenceDrawable::onBuildingChanged()
{
    if (!building || building->getState() == game::map::Building::StatePreview || !m_main) {
        return;
    }
    // The shares become a point on the picture: with 0.39 and 1.0, a picture 100 wide and 200 high
    // smokes at (39, 200), its upper edge.
    const cocos2d::Size size = m_main->getContentSize();
    startSmoke(m_main, size.width * m_smokeX, size.height * m_smokeY, 1.0f);
}

ResidenceDrawable::ResidenceDrawable(game::map::Building* building)
    : AbstractResidenceDrawable(building, townhouseShape(), 0.39f, 1.0f)
{
}

std::string ResidenceDrawable::pictureName(const std::string& buildingName, int level)
{
    const std::size_t length = buildingName.size();
    // The last five characters must be "_x", the level's digit and two more, with at least one
    // character before them. For "building_residence_00_x2_1" at level 2 the cut leaves
    // "building_residence_00" and adds "_1". At level 3 the digit does not match and the name
    // stays whole, as it does at levels other than 2 and 3.
    if ((level == 2 || level == 3) && length >= 6 && buildingName.compare(length - 5, 2, "_x") == 0 &&
        buildingName[length - 3] == static_cast<char>('0' + level)) {
        return buildingName.substr(0, length - 5) + buildingName.substr(length - 2);
    }
    return buildingName;
}

std::string ResidenceDrawable::getPictureFrame() const
{
    if (!building) {
        return {};
    }
    return pictureName(building->getObjectName(), building->getBuildingClass()->getLevel()) + ".0.png";
}

Residence01Drawable::Residence01Drawable(game::map::Building* building)
    : AbstractResidenceDrawable(building, countryHomeShape(), 0.58f, 0.94f)
{
}

std::string Residence01Drawable::getPictureFrame() const
{
    return building ? building->getBuildingClass()->getBaseId() + ".0.png" : std::string();
}

void Residence01Drawable::onNodeCreated(Node* created)
{
    AbstractResidenceDrawable::onNodeCreated(created);
    if (!building) {
        return;
    }
    if (game::map::ResourceSlot* payout =
            building->findResourceSlot(&game::eco::Resources::coins, ResidenceBase::TaxPayoutFlag)) {
        const float amount = payout->getStock()->getAmount();
        // Old and new amount are the same, so neither bubble condition holds and the call only
        // runs the refresh.
        onResourceSlotChanged(payout, amount, amount);
    }
}

Sprite* Residence01Drawable::getDecaySprite(int level)
{
    if (!building || (level != 0 && level != 2)) {
        return nullptr;
    }
    // The numbers run against the levels: level 2 takes "_decay_00" and level 0 takes "_decay_01".
    // Other levels have returned null above.
    const std::string name =
        building->getBuildingClass()->getBaseId() + (level == 2 ? "_decay_00" : "_decay_01");
    return game::drawables::createAnimatedSprite(name, true, 0.05f);
}

} // namespace varnholt
