#include "content/buildings/StaticBuildings.h"

namespace varnholt {

StaticBuildings::StaticBuildings()
    : burnedGrounds{BurnedGround(1), BurnedGround(2), BurnedGround(3), BurnedGround(4), BurnedGround(5)}
{
    decoForests.push_back(std::make_unique<DecoForestSmall>());
    decoForests.push_back(std::make_unique<DecoForestBig>());

    // --- Town services and public buildings ---
    linkUpgradeTargets(carpenters[0], carpenters[1], carpenters[2]);
    linkUpgradeTargets(collectors[0], collectors[1], collectors[2]);
    linkUpgradeTargets(firestations[0], firestations[1], firestations[2]);
    linkUpgradeTargets(barracks[0], barracks[1], barracks[2]);
    linkUpgradeTargets(banditcamps[0], banditcamps[1], banditcamps[2]);
    linkUpgradeTargets(guardtowers[0], guardtowers[1], guardtowers[2]);
    linkUpgradeTargets(markets[0], markets[1], markets[2]);
    linkUpgradeTargets(medicalCenters[0], medicalCenters[1], medicalCenters[2]);
    linkUpgradeTargets(churches[0], churches[1], churches[2]);
    linkUpgradeTargets(fairgrounds[0], fairgrounds[1], fairgrounds[2]);
    for (Guardtower& tower : guardtowers) {
        tower.addRequiredInfluence(&barracks[0], Guardtower::MissingBarracksKey);
    }
    // --- end of the town services and public buildings ---
}

std::vector<game::map::BuildingClass*> StaticBuildings::all() const
{
    auto* self = const_cast<StaticBuildings*>(this);
    std::vector<game::map::BuildingClass*> classes{&self->ruin};
    for (BurnedGround& ground : self->burnedGrounds) {
        classes.push_back(&ground);
    }
    classes.push_back(&self->constructionSite);
    classes.push_back(&self->constructionPlaceholder);
    classes.push_back(&self->dixi);
    for (const auto& forest : decoForests) {
        classes.push_back(forest.get());
    }
    // --- Town services and public buildings ---
    for (game::map::BuildingClass* level : std::initializer_list<game::map::BuildingClass*>{
             &self->carpenters[0], &self->carpenters[1], &self->carpenters[2], &self->collectors[0],
             &self->collectors[1], &self->collectors[2], &self->firestations[0], &self->firestations[1],
             &self->firestations[2], &self->barracks[0], &self->barracks[1], &self->barracks[2],
             &self->banditcamps[0], &self->banditcamps[1], &self->banditcamps[2], &self->battleGround,
             &self->guardtowers[0], &self->guardtowers[1], &self->guardtowers[2]}) {
        classes.push_back(level);
    }
    // --- end of the town services and public buildings ---
    return classes;
}

StaticBuildings& getStaticBuildings()
{
    static StaticBuildings* instance = [] {
        registerDecoBuildingClass();
        registerDecoFameBuildingClass();
        return new StaticBuildings();
    }();
    return *instance;
}

} // namespace varnholt
