// The medical centre: the patient being treated lies on the bed, and the medicus's animation runs
// while a medicus works at one of the medicus places.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

class MedicalCenterDrawable : public ServiceBuildingDrawable {
public:
    explicit MedicalCenterDrawable(game::map::Building* building);
    ~MedicalCenterDrawable() override;

    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;

    // The patient on the bed: one sprite per layer of the patient's look; null when nobody lies there.
    cocos2d::Node* getPatient() const { return m_patient; }
    cocos2d::Sprite* getMedicus() const { return m_medicus; }

private:
    void showPatient(game::map::Unit* unit);
    void updateMedicus();

    cocos2d::Node* m_patient = nullptr;
    cocos2d::Sprite* m_medicus = nullptr;
};

} // namespace varnholt
