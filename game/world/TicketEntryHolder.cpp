/*
 * Keeps one posted ticket entry per holder, with assign and the destructor both going through
 * withdraw, and adds two free helpers for texts and animation sounds.
 */
#include "game/world/TicketEntryHolder.h"

#include "game/instance/GameInstance.h"
#include "game/instance/SoundComponent.h"
#include "game/world/MapObject.h"

namespace game::map {

TicketEntryHolder::~TicketEntryHolder()
{
    withdraw();
}

void TicketEntryHolder::withdraw()
{
    // An entry without a centre is just dropped.
    if (m_entry && m_entry->centre) {
        m_entry->centre->removeEntry(*m_entry);
    }
    m_entry.reset();
}

void TicketEntryHolder::assign(const TicketEntry& entry)
{
    // The entry may be the held copy itself.
    auto copy = std::make_unique<TicketEntry>(entry);
    withdraw();
    m_entry = std::move(copy);
}

bool parseBool(const std::string& text)
{
    return text == "true";
}

void onAnimationEvent(MapObject* object, const std::string& event, const std::string& parameter)
{
    if (event != "playsound" || !object) {
        return;
    }
    std::string name = parameter;
    // Cuts from the end until no line break is left, so "horn\nloop\nx" becomes "horn".
    while (name.find('\n') != std::string::npos) {
        name.pop_back();
    }
    GameInstance* game = object->getGame();
    if (!game) {
        return;
    }
    if (SoundComponent* sound = game->getSoundComponent()) {
        sound->playSound(name, object);
    }
}

} // namespace game::map
