// The economy's notification tickets: happiness has fallen to half or below (one shared ticket,
// posted without a sender), a need is half met or worse (one ticket per need, posted by the
// economy), and every building that serves a desire is full (made and posted by the game).
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <vector>

namespace game {
namespace map {
class BuildingClass;
}
} // namespace game

namespace game::eco {

class Satisfaction;

class HappynessDownTicket : public TicketInfo {
public:
    // The one shared ticket, made on first use.
    static std::shared_ptr<HappynessDownTicket> getInstance();

    HappynessDownTicket();
    const void* getSubject() const override { return nullptr; }
    std::string getKey() const override { return "global_happiness_down"; }
    std::string getTitle() const override;
    std::string getButtonIcon() const override { return "but_statistics.png"; }
    // Shows the happiness overview.
    int onButtonPressed(IGameUi* ui) override;
};

class NeedUnsatisfiedTicket : public TicketInfo {
public:
    // The ticket of the satisfaction, made on first request and kept for the rest of the run.
    static std::shared_ptr<NeedUnsatisfiedTicket> getInstance(const Satisfaction* satisfaction);

    explicit NeedUnsatisfiedTicket(const Satisfaction* reason);
    const void* getSubject() const override { return m_reason; }
    const Satisfaction* getReason() const { return m_reason; }
    std::string getKey() const override;
    std::string getTitle() const override;
    std::string getButtonIcon() const override { return "but_statistics.png"; }
    // Shows the statistics of the need.
    int onButtonPressed(IGameUi* ui) override;

private:
    const Satisfaction* m_reason;
};

class BuildingFullTicket : public TicketInfo {
public:
    BuildingFullTicket(const Satisfaction* satisfaction, std::vector<map::BuildingClass*> buildingClasses);
    const void* getSubject() const override { return m_satisfaction; }
    // Every building on the map of the ticket's classes.
    std::set<ITicketSender*> getAffectedObjects(GameInstance* game) const override;
    std::string getKey() const override;
    std::string getTitle() const override;
    // "but_build_2.png" when the ticket names building classes, else none.
    std::string getButtonIcon() const override;
    // Opens the build menu at the first class, when there is one.
    int onButtonPressed(IGameUi* ui) override;

    const std::vector<map::BuildingClass*>& getBuildingClasses() const { return m_buildingClasses; }

private:
    const Satisfaction* m_satisfaction;
    std::vector<map::BuildingClass*> m_buildingClasses;
};

} // namespace game::eco
