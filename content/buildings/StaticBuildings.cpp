#include "content/buildings/StaticBuildings.h"

namespace varnholt {

StaticBuildings::StaticBuildings()
    : burnedGrounds{BurnedGround(1), BurnedGround(2), BurnedGround(3), BurnedGround(4), BurnedGround(5)}
{
    decoForests.push_back(std::make_unique<DecoForestSmall>());
    decoForests.push_back(std::make_unique<DecoForestBig>());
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
