#include "game/world/Unit.h"

#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TransportManager.h"
#include "game/world/VisitorSlot.h"

namespace game::map {

Unit::Unit() : MapObject("unit", 1, 1) {}

Unit::~Unit()
{
    setCarried({});
    if (TransportReservation* reservation = m_reservation) {
        m_reservation = nullptr;
        reservation->getManager()->release(reservation);
        delete reservation;
    }
    setVisitorSlot(nullptr);
}

bool Unit::setState(int newState)
{
    if (newState == m_state) {
        return true;
    }
    const std::vector<UnitListener*> listeners = m_listeners;
    for (UnitListener* listener : listeners) {
        if (!listener->canChangeState(this, m_state, newState)) {
            return false;
        }
    }
    const int oldState = m_state;
    m_state = newState;
    for (UnitListener* listener : std::vector<UnitListener*>(m_listeners)) {
        listener->onStateChanged(this, newState, oldState);
    }
    return true;
}

void Unit::setVisitorSlot(VisitorSlot* slot)
{
    if (slot == m_visitorSlot) {
        return;
    }
    VisitorSlot* old = m_visitorSlot;
    m_visitorSlot = slot;
    if (old) {
        old->leave(this);
    }
    if (slot) {
        slot->enqueue(this);
    }
}

void Unit::setReservation(TransportReservation* reservation)
{
    if (reservation == m_reservation) {
        return;
    }
    TransportReservation* old = m_reservation;
    m_reservation = reservation;
    if (old) {
        old->getManager()->release(old);
        delete old;
    }
}

void Unit::setCarried(const eco::ResourceAmount& carried)
{
    if (carried.resource == m_carried.resource && carried.amount == m_carried.amount) {
        return;
    }
    const eco::ResourceAmount old = m_carried;
    m_carried = carried;
    for (UnitListener* listener : std::vector<UnitListener*>(m_listeners)) {
        listener->onCarriedChanged(this, old, carried);
    }
}

void Unit::onObjectReleased(MapObject* other)
{
    if (TransportReservation* reservation = m_reservation) {
        const ResourceSlot* source = reservation->getSource();
        const ResourceSlot* target = reservation->getTarget();
        if ((source && source->getBuilding() == other) || (target && target->getBuilding() == other)) {
            m_reservation = nullptr;
            reservation->getManager()->release(reservation);
            delete reservation;
        }
    }
    if (m_visitorSlot && m_visitorSlot->getBuilding() == other) {
        setVisitorSlot(nullptr);
    }
}

} // namespace game::map
