/*
 * Draws the castle and the flat ground it stands on. For the castle, addLayers places the front
 * part in a newly created node and onBuildingChanged fills in whichever of the four overlays are
 * missing, finding them by tag; in a preview it then freezes one and drops the rest. The tag minus
 * CastleOverlayTag is the index into both the overlay table and m_overlays. The ground drawable
 * keeps a single retained sprite and moves it from node to node.
 */
#include "content/buildings/drawables/HeadquartersDrawables.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/BuildingClass.h"

#include <cmath>
#include <string>
#include <vector>

namespace game::drawables {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

const Vec2 BottomCentre(0.5f, 0.0f);

// An animation's name, which also yields the first frame's name with ".0.png" added, and the delay
// passed along with it.
struct Overlay {
    const char* animation;
    float delay;
};

// Tags 301 to 304 in order.
const Overlay Overlays[4] = {
    {"ani_hq_00", 0.05f}, {"ani_hq_01", 0.12f}, {"ani_hq_02", 0.13f}, {"ani_hq_03", 0.10f}};

// The castle's outline: 104 points around it, from x -73.3 to 82.0 and y 27.5 to 187.25 over the
// anchor.
std::vector<Vec2> castleOutline()
{
    // Has to stay divisible by four, or the quarter cases below would no longer fall on the true
    // extremes of the curve.
    constexpr int Count = 104;
    const float left = -73.3f;
    const float right = 82.0f;
    const float bottom = 27.5f;
    const float top = 187.25f;
    // The bounds give the centre (4.35, 107.375) and the radii 77.65 and 79.875.
    const float cx = (left + right) / 2.0f;
    const float cy = (bottom + top) / 2.0f;
    const float rx = (right - left) / 2.0f;
    const float ry = (top - bottom) / 2.0f;
    std::vector<Vec2> points;
    points.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        // The quarter points are set exactly, so the outline meets its bounds.
        switch (i) {
        case 0:
            // Starts at the right and runs counterclockwise; the fixed points are 0, 26, 52 and
            // 78. The continue belongs to the for loop, so the formula below is skipped for them.
            points.emplace_back(right, cy);
            continue;
        case Count / 4:
            points.emplace_back(cx, top);
            continue;
        case Count / 2:
            points.emplace_back(left, cy);
            continue;
        case 3 * Count / 4:
            points.emplace_back(cx, bottom);
            continue;
        default:
            break;
        }
        const double angle = 2.0 * M_PI * i / Count;
        // A squarer outline than an ellipse, closer to the walls and towers.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // A power below one pushes values outward, and copysign restores the sign that abs
        // removed, as pow cannot take a negative base with a fractional exponent. Point 13, at 45
        // degrees, has a cosine of about 0.707, which becomes 0.812, so x is about 67.4 instead of
        // the ellipse's 59.3.
        const double x = std::copysign(std::pow(std::abs(c), 0.6), c);
        const double y = std::copysign(std::pow(std::abs(s), 0.6), s);
        points.emplace_back(cx + rx * static_cast<float>(x), cy + ry * static_cast<float>(y));
    }
    return points;
}

} // namespace

// ---- Headquarters ----

HeadquartersDrawable::HeadquartersDrawable(map::Building* building)
    : ProductionBuildingDrawable(building, "_00.0.png")
{
}

// Creates the front part on the first call and reuses it afterwards. It has to leave its old
// parent before it is added, because a cocos2d node can have only one.
void HeadquartersDrawable::addLayers(Node* created)
{
    if (!m_front && building) {
        m_front = keep(createSpriteOfFrame(building->getBuildingClass()->getBaseId() + "_02.0.png"));
        if (m_front) {
            m_front->setAnchorPoint(BottomCentre);
        }
    }
    if (m_front) {
        m_front->removeFromParent();
        created->addChild(m_front, FrontZOrder);
    }
}

Sprite* HeadquartersDrawable::getOverlay(int tag) const
{
    // The check keeps the index inside the array: 303 gives slot 2, and a tag outside 301 to 304
    // gives null.
    if (tag < CastleOverlayTag || tag > LastNodeOverlayTag) {
        return nullptr;
    }
    return m_overlays[tag - CastleOverlayTag];
}

void HeadquartersDrawable::onBuildingChanged()
{
    Node* main = getMainNode();
    Sprite* castle = getPicture();
    if (!main || !building) {
        return;
    }
    for (int tag = CastleOverlayTag; tag <= LastNodeOverlayTag; ++tag) {
        const bool onCastle = tag == CastleOverlayTag;
        Node* parent = onCastle ? static_cast<Node*>(castle) : main;
        // The parent is asked, not m_overlays: after a new node or picture the array may still
        // hold a sprite from the old one, which is dropped below before its slot is filled again.
        if (!parent || parent->getChildByTag(tag)) {
            continue;
        }
        Sprite*& overlay = m_overlays[tag - CastleOverlayTag];
        drop(overlay);
        const Overlay& info = Overlays[tag - CastleOverlayTag];
        overlay = makeAnimated(std::string(info.animation) + ".0.png", info.animation, info.delay,
                               onCastle ? Vec2(0.0f, 0.0f) : BottomCentre);
        if (overlay) {
            parent->addChild(overlay, FrontZOrder, tag);
        }
    }
    // Runs after the loop, so a preview creates the three node overlays and drops them again
    // within the same call.
    if (isPreview()) {
        if (Sprite* overlay = m_overlays[0]) {
            overlay->stopAllActions();
        }
        if (castle) {
            castle->stopAllActions();
        }
        for (int tag = FirstNodeOverlayTag; tag <= LastNodeOverlayTag; ++tag) {
            drop(m_overlays[tag - CastleOverlayTag]);
        }
    }
}

SelectionShape* HeadquartersDrawable::getSelectionShape()
{
    static PolygonShape shape(castleOutline());
    return &shape;
}

// ---- Headquarters place ----

HeadquartersPlaceDrawable::HeadquartersPlaceDrawable(map::Building* building)
    : AbstractBuildingDrawable(building)
{
    setFlat(true);
}

// Gives back the reference taken in createNode, after the sprite has left its parent.
HeadquartersPlaceDrawable::~HeadquartersPlaceDrawable()
{
    if (m_ground) {
        m_ground->stopAllActions();
        m_ground->removeFromParent();
        m_ground->release();
    }
}

Node* HeadquartersPlaceDrawable::createNode()
{
    Node* created = Node::create();
    if (!m_ground) {
        m_ground = createSpriteOfFrame("building_hq_01.0.png");
        if (m_ground) {
            m_ground->retain();
            m_ground->setAnchorPoint(BottomCentre);
        }
    }
    if (m_ground) {
        m_ground->removeFromParent();
        created->addChild(m_ground);
    }
    // Called only now, when the ground sprite exists and already hangs in the new node.
    onBuildingChanged();
    return created;
}

Node* HeadquartersPlaceDrawable::getBaseSprite()
{
    return m_ground;
}

SelectionShape* HeadquartersPlaceDrawable::getSelectionShape()
{
    return NonSelectableShape::getShared();
}

} // namespace game::drawables
