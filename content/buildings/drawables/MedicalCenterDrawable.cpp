/*
 * Shows the treatment going on inside the medical centre, driven by visitor slot changes. A change
 * on the patient's slot builds or drops a layered figure of the visiting unit, while a change on a
 * medicus slot makes the code look at all the building's slots again and start or stop one shared
 * animation. Both nodes hang on the main node and are also retained here, so they must be let go
 * through dropNode().
 */
#include "content/buildings/drawables/MedicalCenterDrawable.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/UnitSkin.h"
#include "game/world/Building.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

namespace {

// Detaches the node, which also stops its actions, then gives back the reference taken by
// retain(). Clearing the pointer allows a later rebuild.
template <typename T> void dropNode(T*& node)
{
    if (node) {
        node->removeFromParentAndCleanup(true);
        node->release();
        node = nullptr;
    }
}

} // namespace

MedicalCenterDrawable::MedicalCenterDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          // Static, so the pointer handed to the base class stays valid and all medical centres
          // share one outline.
          static PolygonShape shape({{-0.5, 16.5},
                                     {-28, 32.5},
                                     {-27.5, 46.5},
                                     {-32, 56.5},
                                     {-35.5, 55.5},
                                     {-26, 75},
                                     {-24.5, 91.5},
                                     {-21, 76},
                                     {2, 96},
                                     {9.5, 80.5},
                                     {13.5, 79.5},
                                     {16, 73.5},
                                     {15, 64},
                                     {17.5, 60.5},
                                     {11.5, 54.5},
                                     {9, 50.5},
                                     {10, 42.5},
                                     {28, 32.5}});
          return &shape;
      }())
{
}

MedicalCenterDrawable::~MedicalCenterDrawable()
{
    dropNode(m_patient);
    dropNode(m_medicus);
}

void MedicalCenterDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                                 game::map::Unit* unit)
{
    if (!slot || !mainNode()) {
        return;
    }
    const std::string& name = slot->getDefinition()->name;
    if (name == "infected1") {
        if (status == game::map::VisitorSlot::StatusWorking && unit) {
            showPatient(unit);
        } else {
            dropNode(m_patient);
        }
    } else if (name == "medicus1" || name == "medicus2" || name == "medicus3") {
        updateMedicus();
    }
}

void MedicalCenterDrawable::showPatient(game::map::Unit* unit)
{
    // Repeated working notices keep the figure already lying there; a new one is built only after
    // the slot has left the working status.
    if (m_patient) {
        return;
    }
    m_patient = Node::create();
    m_patient->retain();
    m_patient->setPosition(Vec2(8.0f, 32.0f));
    game::map::UnitController* controller = unit->getController();
    if (const game::drawables::UnitSkin* skin = controller ? controller->getSkin() : nullptr) {
        // Without a controller or skin no layers are added, yet the empty node is still attached
        // and counts as the patient.
        const game::map::UnitAppearance look = skin->createAppearance(unit->getAttributes());
        for (const game::map::UnitAppearanceEntry& entry : look.getEntries()) {
            Sprite* layer = game::drawables::createSpriteOfFrame(entry.frameName("stand_3", 0));
            if (!layer) {
                continue;
            }
            // Lying on the bed: turned onto the side, a little smaller, facing the other way.
            const float height = layer->getContentSize().height;
            // Puts the pivot for rotation and scale 24 units below the layer's top edge: a height
            // of 96 gives 1 - 24/96 = 0.75. The check avoids dividing by zero for an empty frame.
            layer->setAnchorPoint(Vec2(0.5f, height > 0.0f ? 1.0f - 24.0f / height : 0.0f));
            layer->setRotation(55.0f);
            layer->setScale(0.75f);
            layer->setFlippedX(true);
            m_patient->addChild(layer);
            game::drawables::prepareNode(nullptr, layer, this);
        }
    }
    mainNode()->addChild(m_patient, 200);
}

// Asks every slot instead of relying on the one that changed, so the animation goes on when one
// medicus leaves while another is still working.
void MedicalCenterDrawable::updateMedicus()
{
    bool working = false;
    if (building) {
        for (game::map::VisitorSlot* slot : building->getVisitorSlots()) {
            const std::string& name = slot->getDefinition()->name;
            const game::map::Unit* visitor = slot->getVisitor();
            // Here the unit's own state decides, not the slot status: 8, 9 and 10 count as
            // working.
            if ((name == "medicus1" || name == "medicus2" || name == "medicus3") && visitor &&
                visitor->getState() >= 8 && visitor->getState() <= 10) {
                working = true;
            }
        }
    }
    if (!working) {
        dropNode(m_medicus);
        return;
    }
    if (m_medicus) {
        return;
    }
    m_medicus = addAnimation(mainNode(), "ani_medicus_00", 0.05f, 200);
    if (m_medicus) {
        m_medicus->retain();
    }
}

} // namespace varnholt
