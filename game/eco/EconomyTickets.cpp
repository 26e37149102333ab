/*
 * Supplies the notices about falling happiness, unsatisfied needs and full buildings. Each ticket
 * gives a title from the localized texts and reacts to its button by opening a page or menu
 * through the game's UI. The first two kinds are handed out by getInstance as shared objects, so
 * posting and withdrawing can refer to the same ticket, while a BuildingFullTicket is constructed
 * with its satisfaction and building classes. Satisfactions and classes are held as plain pointers
 * that the tickets do not own.
 */
#include "game/eco/EconomyTickets.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Economy.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"

#include <map>
#include <mutex>

namespace game::eco {

namespace {

// The need's place among the economy's needs, counted from 0; 0 when it is none of them.
int needIndex(GameInstance* game, const Satisfaction* need)
{
    const Economy* economy = game ? game->getEconomy() : nullptr;
    if (!economy || !need) {
        return 0;
    }
    // The needs are in a map sorted by name, so the place follows the alphabet and not the order
    // of adding: with "food" and "water", "water" is 1.
    int index = 0;
    for (const auto& entry : economy->getNeeds()) {
        if (entry.second.get() == need) {
            return index;
        }
        ++index;
    }
    return 0;
}

} // namespace

namespace {

constexpr int kSeverityInfo = 0;
constexpr int kSeverityHint = 2;

} // namespace

// The static is made on the first call and shared by all later ones; the language guarantees a
// single construction even with several threads.
std::shared_ptr<HappynessDownTicket> HappynessDownTicket::getInstance()
{
    static const std::shared_ptr<HappynessDownTicket> instance = std::make_shared<HappynessDownTicket>();
    return instance;
}

HappynessDownTicket::HappynessDownTicket()
{
    category = kSeverityHint;
}

std::string HappynessDownTicket::getTitle() const
{
    return qvutil::Localization::getTextRef("T_NOTIFICATION_GLOBAL_HAPPYNESSDOWN");
}

int HappynessDownTicket::onButtonPressed(IGameUi* ui)
{
    if (ui) {
        ui->openHappinessStatistics(0);
    }
    return 0;
}

// One ticket is kept per satisfaction address, and the mutex guards the look-up together with the
// creation.
std::shared_ptr<NeedUnsatisfiedTicket> NeedUnsatisfiedTicket::getInstance(const Satisfaction* satisfaction)
{
    static std::mutex mutex;
    static std::map<const Satisfaction*, std::shared_ptr<NeedUnsatisfiedTicket>> tickets;
    std::lock_guard<std::mutex> lock(mutex);
    // The look-up inserts an empty pointer for a new satisfaction, and the reference lets the line
    // below fill that entry in place.
    std::shared_ptr<NeedUnsatisfiedTicket>& ticket = tickets[satisfaction];
    if (!ticket) {
        ticket = std::make_shared<NeedUnsatisfiedTicket>(satisfaction);
    }
    return ticket;
}

NeedUnsatisfiedTicket::NeedUnsatisfiedTicket(const Satisfaction* reason) : m_reason(reason)
{
    category = kSeverityHint;
}

std::string NeedUnsatisfiedTicket::getKey() const
{
    // The key uses the name and not the display name of the title: "food" gives
    // "need_unsatisfied_food".
    return "need_unsatisfied_" + (m_reason ? m_reason->getName() : std::string());
}

std::string NeedUnsatisfiedTicket::getTitle() const
{
    // The text is held in a local so that the pointer from c_str() stays valid during the call
    // below.
    const std::string name = m_reason ? m_reason->getDisplayName() : std::string();
    return qvutil::Localization::getText("T_NOTIFICATION_GLOBAL_NEEDUNSATISFIED", "NEED", name.c_str(),
                                         nullptr);
}

int NeedUnsatisfiedTicket::onButtonPressed(IGameUi* ui)
{
    if (ui) {
        // A reason that is not among the needs gives index 0, so the page still opens, at its
        // first place.
        ui->openHappinessStatistics(needIndex(ui->getGameInstance(), m_reason));
    }
    return 0;
}

BuildingFullTicket::BuildingFullTicket(const Satisfaction* satisfaction,
                                       std::vector<map::BuildingClass*> buildingClasses)
    : m_satisfaction(satisfaction), m_buildingClasses(std::move(buildingClasses))
{
    category = kSeverityInfo;
}

// The set holds each building once even if a class is listed twice. Without a game or a map it is
// empty.
std::set<ITicketSender*> BuildingFullTicket::getAffectedObjects(GameInstance* game) const
{
    std::set<ITicketSender*> objects;
    map::TileMap* tileMap = game ? game->getMap() : nullptr;
    if (!tileMap) {
        return objects;
    }
    for (const map::BuildingClass* buildingClass : m_buildingClasses) {
        for (map::Building* building : tileMap->getBuildingsPerClass().getBuildings(buildingClass)) {
            objects.insert(building);
        }
    }
    return objects;
}

std::string BuildingFullTicket::getKey() const
{
    return (m_satisfaction ? m_satisfaction->getName() : std::string()) + "_capacity_full";
}

std::string BuildingFullTicket::getTitle() const
{
    const std::string name = m_satisfaction ? m_satisfaction->getDisplayName() : std::string();
    return qvutil::Localization::getText("T_GAME_HINT_CAPACITY", "NAME", name.c_str(), nullptr);
}

std::string BuildingFullTicket::getButtonIcon() const
{
    // The icon depends on the same condition as the button's action: with no class to build there
    // is no icon, and a press does nothing.
    return m_buildingClasses.empty() ? std::string() : "but_build_2.png";
}

int BuildingFullTicket::onButtonPressed(IGameUi* ui)
{
    // The emptiness test must come before front(), which is undefined on an empty vector. The menu
    // opens for the first class of the list, so the order given to the constructor matters.
    if (ui && !m_buildingClasses.empty()) {
        ui->openBuildMenuFor(m_buildingClasses.front(), vhui::window::BuildRequest());
    }
    return 0;
}

} // namespace game::eco
